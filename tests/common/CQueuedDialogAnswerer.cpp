/*
 * Hands out queued answers first in, first out under one mutex, and keeps every dialog request in
 * arrival order for the test to inspect.
 */
#include "CQueuedDialogAnswerer.h"

#include <gtest/gtest.h>

void CQueuedDialogAnswerer::Queue(const QString& strAnswer)
{
    std::lock_guard<std::mutex> lock(m_mtx);
    m_lstAnswers.append(strAnswer);
}

bool CQueuedDialogAnswerer::Answer(const DIALOG_REQUEST& stRequest, QString& strAnswer)
{
    std::lock_guard<std::mutex> lock(m_mtx);
    m_lstRequests.append(stRequest);
    // A dialog with nothing queued still gets true and an empty answer after a non-fatal failure
    // is recorded, so the code under test carries on and the test reports the dialog.
    if (m_lstAnswers.isEmpty())
    {
        ADD_FAILURE() << "unexpected dialog: " << stRequest.strText.toStdString();
        strAnswer.clear();
        return true;
    }
    strAnswer = m_lstAnswers.takeFirst();
    return true;
}

QList<DIALOG_REQUEST> CQueuedDialogAnswerer::Requests() const
{
    std::lock_guard<std::mutex> lock(m_mtx);
    return m_lstRequests;
}

QStringList CQueuedDialogAnswerer::ShownTexts() const
{
    std::lock_guard<std::mutex> lock(m_mtx);
    QStringList lst;
    for (const DIALOG_REQUEST& st : m_lstRequests)
        lst.append(st.strText);
    return lst;
}

int CQueuedDialogAnswerer::Pending() const
{
    std::lock_guard<std::mutex> lock(m_mtx);
    return m_lstAnswers.size();
}

void CQueuedDialogAnswerer::Clear()
{
    std::lock_guard<std::mutex> lock(m_mtx);
    m_lstAnswers.clear();
    m_lstRequests.clear();
}
