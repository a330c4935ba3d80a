/*
 * Lets dialogs be answered without a person. An answerer installed through SetDialogAnswerer takes
 * precedence. Without one, a built-in answerer reads its answers and log file from the
 * environment. AnswerDialog is the single entry point and returns false when the real dialog
 * should run.
 */
#include "DialogSeam.h"

#include <QFile>
#include <QTextStream>

#include <atomic>
#include <mutex>

namespace {

// The atomic pointer lets a test install or remove its answerer from any thread while dialogs are
// being asked.
std::atomic<IDialogAnswerer*> g_pAnswerer{nullptr};

// Answers from the environment, one per dialog, for tests that start the program as a child process.
class CEnvDialogAnswerer final : public IDialogAnswerer
{
public:
    // The mutex guards both the one-time read of the environment and the shared answer queue,
    // since dialogs may be asked from several threads.
    bool Answer(const DIALOG_REQUEST& stRequest, QString& strAnswer) override
    {
        std::lock_guard<std::mutex> lock(m_mtx);
        // The environment is read on the first call only, so changing the variables later has no
        // effect inside the process.
        if (!m_bLoaded)
        {
            m_lstAnswers = qEnvironmentVariable("VDPROVIX_DIALOG_ANSWERS").split(';', Qt::SkipEmptyParts);
            m_strLog = qEnvironmentVariable("VDPROVIX_DIALOG_LOG");
            // The answerer counts as active once the variable is set, even when it is empty, and
            // then every dialog is answered, with empty answers.
            m_bActive = qEnvironmentVariableIsSet("VDPROVIX_DIALOG_ANSWERS");
            m_bLoaded = true;
        }
        if (!m_bActive)
            return false;
        // Each dialog's text is appended as one line whenever a log file is named, so a test can
        // check what would have been shown.
        if (!m_strLog.isEmpty())
        {
            QFile file(m_strLog);
            if (file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
                QTextStream(&file) << stRequest.strText << '\n';
        }
        // Answers are used in order, one per dialog. Once they run out, every further answer is
        // empty, which a file dialog reads as cancelled.
        strAnswer = m_lstAnswers.isEmpty() ? QString() : m_lstAnswers.takeFirst();
        return true;
    }

private:
    std::mutex m_mtx;
    bool m_bLoaded = false;
    bool m_bActive = false;
    QStringList m_lstAnswers;
    QString m_strLog;
};

// This instance lives for the whole program and answers only while no answerer is installed.
CEnvDialogAnswerer g_envAnswerer;

} // namespace

IDialogAnswerer* GetDialogAnswerer()
{
    return g_pAnswerer.load();
}

void SetDialogAnswerer(IDialogAnswerer* pAnswerer)
{
    g_pAnswerer.store(pAnswerer);
}

bool AnswerDialog(const DIALOG_REQUEST& stRequest, QString& strAnswer)
{
    if (IDialogAnswerer* pAnswerer = g_pAnswerer.load())
        return pAnswerer->Answer(stRequest, strAnswer);
    // Without an installed answerer, the environment answerer decides. It returns false when its
    // variable is unset, so the real dialog appears.
    return g_envAnswerer.Answer(stRequest, strAnswer);
}
