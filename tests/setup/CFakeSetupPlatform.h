#pragma once

#include "ISetupPlatform.h"

#include <QList>
#include <QStringList>

// The machine as a test arranges it: free space and the probe's answer set by hand, programs and files
// recorded instead of started or opened, folder choices from a queue.
class CFakeSetupPlatform final : public ISetupPlatform
{
public:
    qint64 FreeBytes(const QString& strFolder) override;
    bool ProbeWrite(const QString& strFile) override;
    QLocale SystemLocale() override { return m_locale; }
    bool StartDetached(const QString& strProgram, const QStringList& lstArgs, const QString& strDir) override;
    bool OpenFile(const QString& strFile) override;
    QString ChooseFolder(QWidget* pParent, const QString& strTitle, const QString& strStart) override;

    // Below 0: unknown, as a volume that gives no answer.
    qint64 m_nFreeBytes = qint64(1) << 40;
    // When set, the probe fails without touching the disk; otherwise it really creates and removes the file.
    bool m_bRefuseProbe = false;
    QLocale m_locale = QLocale(QLocale::English, QLocale::UnitedStates);
    QStringList m_lstProbed;
    QStringList m_lstStarted;
    QStringList m_lstOpened;
    QStringList m_lstFolderAnswers;
};
