#pragma once

#include "foundation/IDialogAnswerer.h"

#include <QList>
#include <QStringList>

#include <mutex>

// Answers dialogs from a queue and records every request; a dialog with no queued answer fails the test.
class CQueuedDialogAnswerer final : public IDialogAnswerer
{
public:
    void Queue(const QString& strAnswer);
    bool Answer(const DIALOG_REQUEST& stRequest, QString& strAnswer) override;

    QList<DIALOG_REQUEST> Requests() const;
    QStringList ShownTexts() const;
    int Pending() const;
    void Clear();

private:
    mutable std::mutex m_mtx;
    QStringList m_lstAnswers;
    QList<DIALOG_REQUEST> m_lstRequests;
};
