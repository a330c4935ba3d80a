/*
 * Declares the install progress page. It owns its worker and keeps the queue of results, along
 * with the pause and finish flags that decide when they are handled.
 */
#pragma once

#include "InstallResultInfo.h"
#include "PageBase.h"

#include <QList>

#include <memory>

class InstallThread;
class IntroductionView;
class QLabel;
class QParallelAnimationGroup;
class QProgressBar;
class QPropertyAnimation;
class QTimer;

// Install progress: drives the worker one file at a time, asks on failures, plays the slides. GUI thread.
class PageInstalling : public PageBase
{
    Q_OBJECT

public:
    explicit PageInstalling(QWidget* parent = nullptr);
    ~PageInstalling() override;

    void SetPageParam(QString strParam) override;
    int CurrentFileIndex() const { return m_nFileIndex; }
    bool IsPaused() const { return m_bPaused; }

public slots:
    void OnStartAnimation();
    void OnAnimationFinished();
    void OnResultTimeout();
    void OnInstallRes(InstallResultInfo stuInfo);
    void OnStartInstallRes(int iFileCount);
    void OnInstallFileRes(int iRet, QString strFile);
    void OnInstallProcess(int iProcess);
    void OnPageClose() override;

private:
    QWidget* m_pIntroduction = nullptr;
    QLabel* m_pProcessLabel = nullptr;
    QProgressBar* m_pProgress = nullptr;
    QList<IntroductionView*> m_lstViews;
    QParallelAnimationGroup* m_pAnimation = nullptr;
    QPropertyAnimation* m_pOutgoing = nullptr;
    QPropertyAnimation* m_pIncoming = nullptr;
    // Index into m_lstViews of the view being shown, advanced when a slide starts.
    int m_nShownView = 0;
    std::unique_ptr<InstallThread> m_pWorker;
    QList<InstallResultInfo> m_lstResults;
    QTimer* m_pResultTimer = nullptr;
    // Set while a dialog is open; results stay queued until it is cleared.
    bool m_bPaused = false;
    bool m_bFinished = false;
    // The file index last requested from the worker; -1 until the start result arrives.
    int m_nFileIndex = -1;
    QString m_strInstallPath;
};
