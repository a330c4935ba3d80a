#pragma once

#include "UninstallFeedbackInfo.h"

#include <QObject>
#include <QString>

// The service object the pages talk to through signals. It fetches and sends nothing; pages must never
// wait for it. GUI thread.
class SetupManager : public QObject
{
    Q_OBJECT

public:
    explicit SetupManager(QObject* parent = nullptr);

    // The instance of the running frame, or nullptr.
    static SetupManager* GetInstance();
    static void SetInstance(SetupManager* pManager);

    void Init(const QString& strLanguage, const QString& strEnv);
    void Shutdown();

signals:
    void SignalGetURL(QString strType);
    void SignalGetURLResponse(QString strUrl);
    void SignalUninstallFeedback(UninstallFeedbackInfo stUninstallFeedbackInfo);

public slots:
    void OnGetURL(QString strType);
    void OnUninstallFeedback(UninstallFeedbackInfo stUninstallFeedbackInfo);
};
