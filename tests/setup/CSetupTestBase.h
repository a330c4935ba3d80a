#pragma once

#include "CFakeSetupPlatform.h"
#include "CVdTestBase.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// Base of the installer's tests. Everything the installer may touch (home, XDG folders, desktop, registry,
// the drive root) lies inside one temporary folder, and the main program's process names are unique to the
// run, so no test can reach the real machine or stop a program it did not start.
class CSetupTestBase : public CVdTestBase
{
protected:
    void SetUp() override;
    void TearDown() override;

    QString Root() const { return m_dirRoot.path(); }
    // The two process names standing in for the main program in this run.
    const QStringList& ProgramNames() const { return m_lstNames; }
    // The environment a child VdSetup gets: the same isolation as this process.
    QProcessEnvironment ChildEnvironment() const;

    // Starts a harmless program (a copy of sleep) under the given executable name; owned by the fixture.
    QProcess* StartNamedProcess(const QString& strName);
    bool IsInside(const QString& strPath) const;
    // Sets a variable for this test; TearDown puts back what was there before the first change.
    void SetEnv(const char* szName, const QString& strValue);

    QTemporaryDir m_dirRoot;
    CFakeSetupPlatform m_platform;

private:
    QStringList m_lstNames;
    QMap<QByteArray, QByteArray> m_mapSavedEnv;
    QList<QByteArray> m_lstUnsetEnv;
    std::vector<std::unique_ptr<QProcess>> m_vecProcesses;
};
