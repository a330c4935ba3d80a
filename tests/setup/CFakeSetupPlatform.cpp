/*
 * Stands in for the machine in installer tests: answers come from public fields the test sets, and
 * calls that would start programs, open files or probe folders are recorded in lists the test
 * reads back.
 */
#include "CFakeSetupPlatform.h"

#include "CSetupPlatform.h"

qint64 CFakeSetupPlatform::FreeBytes(const QString& /*strFolder*/)
{
    return m_nFreeBytes;
}

bool CFakeSetupPlatform::ProbeWrite(const QString& strFile)
{
    // Recorded before the refusal check, so refused probes are listed too.
    m_lstProbed.append(strFile);
    if (m_bRefuseProbe)
        return false;
    CSetupPlatform real;
    return real.ProbeWrite(strFile);
}

bool CFakeSetupPlatform::StartDetached(const QString& strProgram, const QStringList& lstArgs,
                                       const QString& /*strDir*/)
{
    // Kept as one space-joined line: program "a" with arguments {"-x", "y"} becomes "a -x y".
    m_lstStarted.append((QStringList{strProgram} + lstArgs).join(' '));
    return true;
}

bool CFakeSetupPlatform::OpenFile(const QString& strFile)
{
    m_lstOpened.append(strFile);
    return true;
}

QString CFakeSetupPlatform::ChooseFolder(QWidget* /*pParent*/, const QString& /*strTitle*/,
                                         const QString& /*strStart*/)
{
    // Each choice uses up one queued answer; an empty queue gives an empty string, as a cancelled
    // dialog would.
    return m_lstFolderAnswers.isEmpty() ? QString() : m_lstFolderAnswers.takeFirst();
}
