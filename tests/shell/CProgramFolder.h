#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

// A program folder of its own for tests that start the program itself: a copy of the built program whose
// settings search by broadcast, the build's resources, and an environment with its own lock folder and
// registry on the offscreen platform, so a program running on this machine is never in the way.
class CProgramFolder
{
public:
    // False (with the reason in strError) when the folder could not be laid out.
    bool Prepare(const QString& strFarm, QString& strError);

    QString Program() const { return m_dirProgram.path() + "/VdProvix"; }
    QString RunPath() const { return m_dirRun.path(); }
    QProcessEnvironment Environment() const { return m_env; }

private:
    QTemporaryDir m_dirRun;
    QTemporaryDir m_dirProgram;
    QProcessEnvironment m_env;
};
