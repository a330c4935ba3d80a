/*
 * Declares the uninstall progress page. It owns its worker and keeps the two lists it handed over,
 * readable through DataItems and ProgramFolders. It also collects the paths the worker reported as
 * kept.
 */
#pragma once

#include "PageBase.h"

#include <QStringList>

#include <memory>

class QLabel;
class QProgressBar;
class UnInstallThread;

// Uninstall progress: lists what the installer made and has the worker remove it. GUI thread.
class PageUnInstalling : public PageBase
{
    Q_OBJECT

public:
    explicit PageUnInstalling(QWidget* parent = nullptr);
    ~PageUnInstalling() override;

    const QStringList& DataItems() const { return m_lstConfigFiles; }
    const QStringList& ProgramFolders() const { return m_lstRegeditFiles; }

public slots:
    void updateWidget(double dUpdateInfo);
    void OnUnInstallEnd();

private slots:
    void OnRemoveError(QString strPath);

private:
    QLabel* m_pSpeed = nullptr;
    QProgressBar* m_pProgress = nullptr;
    std::unique_ptr<UnInstallThread> m_pWorker;
    QStringList m_lstConfigFiles;
    QStringList m_lstRegeditFiles;
    // Filled by OnRemoveError and read once, when the worker reports the end.
    QStringList m_lstKept;
};
