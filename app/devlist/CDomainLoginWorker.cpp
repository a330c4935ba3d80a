#include "CDomainLoginWorker.h"

#include <QCoreApplication>
#include <QThread>

#include <exception>

CDomainLoginWorker::CDomainLoginWorker(const DIRECTORY_LOGIN_SETTINGS& stSettings)
    : QObject(nullptr)
    , m_login(stSettings)
{
}

bool CDomainLoginWorker::LoginDomain(const QString& user, const QString& password, int* pResult)
{
    int nResult = CDirectoryLogin::LOGIN_BIND_FAILED;
    try
    {
        nResult = m_login.Bind(user, password);
    }
    catch (const std::exception&)
    {
        nResult = CDirectoryLogin::LOGIN_BIND_FAILED;
    }
    if (pResult)
        *pResult = nResult;
    return nResult == CDirectoryLogin::LOGIN_OK;
}

void CDomainLoginWorker::SlotStartLogin(int nSeq, QString userId, QString password)
{
    // A request the dialog has already replaced is dropped without a word.
    if (nSeq != m_nExpectedSeq.load())
        return;
    emit SgLoginStarted(nSeq);
    int nResult = CDirectoryLogin::LOGIN_BIND_FAILED;
    LoginDomain(userId, password, &nResult);
    // Our reference to the password goes as soon as it is used (the bytes sent were wiped by the bind).
    password.clear();
    emit SgLoginFinished(nSeq, nResult);
}

void CDomainLoginWorker::SlotShutdown()
{
    QThread* pThread = QThread::currentThread();
    QThread* pMain = QCoreApplication::instance() ? QCoreApplication::instance()->thread() : pThread;
    // Back to the main thread first, so the dialog can delete the worker once this thread has ended.
    moveToThread(pMain);
    if (pThread != pMain)
        pThread->quit();
}
