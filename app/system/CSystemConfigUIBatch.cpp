/*
 * Handles the batch workbook actions. The template button copies the shipped template to a free
 * name in the user's documents folder, makes the copy writable and opens it. The operate button
 * checks that the shared batch engine (the CDevBatchConfig instance) is idle and that the combo
 * has an operation. It then takes a workbook path, collects the generation options for the
 * password operation, and starts a run. When a run ends, one queued call brings the page to
 * OnBatchRunEnded, which reads the engine's result code and may offer to save the kept results to
 * another file.
 */
#include "CSystemConfigUI.h"

#include "CCreatePwdDlg.h"
#include "CDevBatchConfig.h"

#include "foundation/AppPaths.h"
#include "foundation/PathChecks.h"
#include "foundation/UrlSeam.h"
#include "widgets/CNotifyDlg.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <QUrl>

namespace {

// The one filter used for the template, the run's workbook and the results file.
const char BATCH_FILTER[] = "excel files (*.xlsx)";
const char TEMPLATE_DIR[] = "/Resources/Template/";

// The operations of the combo's items, in item order.
const ENUM_BATCH_OPS COMBO_OPS[] = {BATCH_OP_MODIFY_IP,     BATCH_OP_GENERATE_PASSWORD, BATCH_OP_MODIFY_PASSWORD,
                                    BATCH_OP_ADD_ALLOWLIST, BATCH_OP_ADD_BLOCKLIST,     BATCH_OP_MODIFY_ENCODE};

// A copy's name in the folder that no file has yet: "name.xlsx", "name (2).xlsx", ...
QString FreeCopyPath(const QString& strDir, const QString& strBase)
{
    // Tries the plain name first and then numbered names from 2 up; with "name.xlsx" and "name
    // (2).xlsx" already present, the loop returns "name (3).xlsx".
    QString strPath = strDir + "/" + strBase + ".xlsx";
    for (int n = 2; QFileInfo::exists(strPath); ++n)
        strPath = strDir + "/" + strBase + QString(" (%1).xlsx").arg(n);
    return strPath;
}

} // namespace

int CSystemConfigUI::BatchOpFromComboIndex(int nIndex)
{
    // An empty combo (index -1) or an index past the six entries falls back to the first
    // operation; index 6, for example, gives BATCH_OP_MODIFY_IP.
    if (nIndex < 0 || nIndex >= static_cast<int>(sizeof(COMBO_OPS) / sizeof(COMBO_OPS[0])))
        return BATCH_OP_MODIFY_IP;
    return COMBO_OPS[nIndex];
}

void CSystemConfigUI::InitBatchControls()
{
    // Created once and parented to the page, so the same dialog, with the options last chosen, is
    // shown on every generation run.
    m_pCreatePwdDlg = new CCreatePwdDlg(this);
    connect(btnOpenTemplate, &QPushButton::clicked, this, &CSystemConfigUI::SlotBtnOpenXlsxModuleClicked);
    connect(btnOperateXlsx, &QPushButton::clicked, this, &CSystemConfigUI::SlotBtnOperateXlsxModuleClicked);
}

void CSystemConfigUI::ShowBatchMsg(const QString& strText, bool bModal)
{
    // The modal box blocks until it is closed; the modeless path reuses one child dialog, found by
    // its object name, so repeated messages do not create new dialogs.
    if (bModal) {
        CNotifyDlg::ShowMsgBox(strText, this, NOTIFY_OK, true);
        return;
    }
    auto* pDlg = findChild<CNotifyDlg*>("batchNotifyDlg");
    if (!pDlg) {
        pDlg = new CNotifyDlg(this);
        pDlg->setObjectName("batchNotifyDlg");
    }
    pDlg->ShowMsg(strText, NOTIFY_OK, false);
}

void CSystemConfigUI::SlotBtnOpenXlsxModuleClicked()
{
    const QString strName = tr("Batch Operate Template");
    const QString strTemplate = GetAppDir() + TEMPLATE_DIR + strName + ".xlsx";
    // The user fills a copy of their own; the shipped file is never handed out for editing.
    QString strDir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (strDir.isEmpty())
        strDir = QDir::homePath();
    // The documents folder may not exist yet, and the copy below would fail without it.
    QDir().mkpath(strDir);
    const QString strCopy = FreeCopyPath(strDir, strName);
    bool bOpened = false;
    // QFile::copy does not overwrite, so the free name from FreeCopyPath is needed; the owner read
    // and write bits let the user save the copy whatever the template's own permissions are.
    if (QFile::copy(strTemplate, strCopy)) {
        QFile::setPermissions(strCopy, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
        bOpened = OpenUrlOrDocument(QUrl::fromLocalFile(strCopy));
    }
    // A failed copy and a failed open give the same message.
    if (!bOpened)
        ShowBatchMsg(tr("Failed to open. Please confim you have installed Excel software."), false);
}

void CSystemConfigUI::SlotBtnOperateXlsxModuleClicked()
{
    CDevBatchConfig* pEngine = CDevBatchConfig::GetInstance();
    // Checked before any dialog, so a busy engine does not ask for a file it cannot use.
    if (pEngine->m_bBusy.load()) {
        ShowBatchMsg(tr("Batch operation is processing. Please wait..."), false);
        return;
    }
    QComboBox* pCombo = combOperationType;
    if (!pCombo || pCombo->currentIndex() < 0 || pCombo->currentText().trimmed().isEmpty()) {
        ShowBatchMsg(tr("Parameter is not set."), false);
        return;
    }
    const QString strPath = AskFilePath(false, tr("Import"), QString(), QString::fromLatin1(BATCH_FILTER));
    if (strPath.isEmpty())
        return;
    QString strError;
    // The chosen workbook must also pass the export checks, including a writable folder, before a
    // run starts.
    if (!CheckExportPath(strPath, strError) || !CheckExportDirWritable(strPath, strError)) {
        ShowBatchMsg(strError, false);
        return;
    }
    const int nOp = BatchOpFromComboIndex(pCombo->currentIndex());
    if (nOp == BATCH_OP_GENERATE_PASSWORD) {
        // Reset before exec so an acceptance from an earlier run does not count for this one.
        m_pCreatePwdDlg->m_nAccepted = 0;
        m_pCreatePwdDlg->exec();
        if (!m_pCreatePwdDlg->m_nAccepted)
            return;
        // A run may have started while the dialog was open.
        if (pEngine->m_bBusy.load()) {
            ShowBatchMsg(tr("Batch operation is processing. Please wait..."), false);
            return;
        }
        // The chosen options are copied into the engine before the start, which reads them for the
        // run.
        pEngine->m_nPasswordLength = m_pCreatePwdDlg->m_nLength;
        pEngine->m_nUpper = m_pCreatePwdDlg->m_nUpper;
        pEngine->m_nLower = m_pCreatePwdDlg->m_nLower;
        pEngine->m_nSymbols = m_pCreatePwdDlg->m_nSymbols;
        pEngine->m_nDigits = m_pCreatePwdDlg->m_nDigits;
    }
    // The run ends with one queued call, so nothing of the run reaches the page in the middle of another slot.
    QPointer<CSystemConfigUI> pPage(this);
    // The end callback may run off the GUI thread. It posts to the application object rather than
    // the page, and the QPointer turns the call into nothing if the page has been destroyed.
    const bool bStarted = pEngine->StartBatch(strPath, static_cast<ENUM_BATCH_OPS>(nOp), [pPage]() {
        QCoreApplication* pApp = QCoreApplication::instance();
        if (!pApp)
            return;
        QMetaObject::invokeMethod(
            pApp,
            [pPage]() {
                if (pPage)
                    pPage->OnBatchRunEnded();
            },
            Qt::QueuedConnection);
    });
    // StartBatch can still refuse when another run has begun since the busy check.
    if (!bStarted)
        ShowBatchMsg(tr("Batch operation is processing. Please wait..."), false);
}

void CSystemConfigUI::OnBatchRunEnded()
{
    CDevBatchConfig* pEngine = CDevBatchConfig::GetInstance();
    // The engine's result code is read here, after the run, from the same instance.
    switch (pEngine->m_nResultCode) {
    case BATCH_RESULT_OK:
        ShowBatchMsg(tr("Batch operation complete. Please check the config file."), true);
        break;
    case BATCH_RESULT_SAVE_FAILED: {
        // With nothing unsaved, the message is all there is to do.
        if (!pEngine->HasUnsavedResults()) {
            ShowBatchMsg(tr("This excel file has been opened. Please save it and close it."), true);
            break;
        }
        // The results are kept until they are saved elsewhere or the user lets them go.
        QString strText = tr("This excel file has been opened. Please save it and close it.") + "\n" +
                          tr("Save the results to another file?");
        // Each OK asks for a path. Cancelling the file dialog leaves the loop, and a failed check
        // or save asks again with the file's name in the text.
        while (CNotifyDlg::ShowMsgBox(strText, this, NOTIFY_OK_CANCEL, true) == 1) {
            const QString strPath =
                AskFilePath(true, tr("Save Results"), QString(), QString::fromLatin1(BATCH_FILTER));
            if (strPath.isEmpty())
                break;
            QString strError;
            if (CheckExportPath(strPath, strError) && CheckExportDirWritable(strPath, strError) &&
                pEngine->SaveResultsAs(strPath))
                return;
            strText = tr("The results could not be saved to %1. Save them to another file?")
                          .arg(QFileInfo(strPath).fileName());
        }
        pEngine->DropUnsavedResults();
        break;
    }
    case BATCH_RESULT_NO_DATA:
        ShowBatchMsg(tr("Read file data failed."), true);
        break;
    default:
        ShowBatchMsg(tr("Failed, unknown error."), true);
        break;
    }
}
