/*
 * Connects the device-list page to workbook export and import. Export runs synchronously on the
 * GUI thread after its path checks. Import is handed to a CDevListImportThread, with a notify box
 * of its own that shows progress and carries the stop. The worker's finish arrives queued in
 * OnImportFinished, which closes that box and reports the counts; when the save failed, it takes
 * the kept workbook and offers another file. m_bImportActive, the worker's running flag and the
 * shared manual-adding flag together keep a new import from overlapping a running one or a manual
 * add.
 */
#include "CDevListWorkbookUI.h"

#include "DevListWorkbook.h"
#include "WorkbookFileDialog.h"

#include "device/CDeviceManager.h"
#include "foundation/PathChecks.h"
#include "widgets/CNotifyDlg.h"

#include "xlsx/Document.h"

#include <QFileInfo>
#include <QWidget>

#include <memory>

CDevListWorkbookUI::CDevListWorkbookUI(QWidget* pPage, CNotifyDlg* pPageBox, std::atomic<bool>* pManualAdding)
    : QObject(pPage)
    , m_pPage(pPage)
    , m_pPageBox(pPageBox)
    , m_pManualAdding(pManualAdding)
{
    // Owned through its Qt parent, so it is deleted only after this object's destructor body; that
    // is why the destructor shuts it down first.
    m_pImport = new CDevListImportThread(pManualAdding, this);
    m_pImportBox = new CNotifyDlg(pPage);
    m_pImportBox->SetFadeEffect(false, true, 200, 200);
    // Only the import's own box stops it: the page's box serves every other message. Every way out of the box
    // stops the import: "Stop Import" at once (before its fade), the title-bar button and Esc when it closes.
    connect(m_pImportBox, &CNotifyDlg::sigBtnOKClicked, this, &CDevListWorkbookUI::OnImportBoxEnded);
    connect(m_pImportBox, &QDialog::finished, this, &CDevListWorkbookUI::OnImportBoxEnded);
    // The signal is emitted on the worker thread, so the slot must run on the GUI thread.
    connect(m_pImport, &CDevListImportThread::SigImportFinished, this, &CDevListWorkbookUI::OnImportFinished,
            Qt::QueuedConnection);
}

CDevListWorkbookUI::~CDevListWorkbookUI()
{
    // The worker goes before the boxes it reports to.
    m_pImport->Shutdown();
}

void CDevListWorkbookUI::ExportDevices(const QVector<IDevice*>& vecChecked)
{
    // An empty selection is refused before any file dialog opens.
    if (vecChecked.isEmpty()) {
        ShowPageMsg(tr("Please select device(s) to export."));
        return;
    }
    const QString strPath = AskWorkbookSavePath(m_pPage, tr("Export"), tr("Device Info") + QStringLiteral(".xlsx"));
    // An empty path means the user cancelled the dialog.
    if (strPath.isEmpty())
        return;
    QString strError;
    // The checks short-circuit, so strError holds the reason of the first one that fails.
    if (!CheckExportPath(strPath, strError) || !CheckExportDirWritable(strPath, strError)) {
        ShowPageMsg(strError);
        return;
    }
    qInfo("Device list export started: %d devices", vecChecked.size());
    // Writing happens on the GUI thread; the page does not respond until it returns.
    const bool bOk = ExportDevListWorkbook(strPath, vecChecked, strError);
    qInfo("Device list export ended: %s %s", bOk ? "saved" : "failed", qUtf8Printable(strError));
    ShowPageMsg(bOk ? tr("Export device list successfully.") : tr("Failed to export the device list."));
}

void CDevListWorkbookUI::ImportDevices()
{
    CDeviceManager* pManager = CDeviceManager::GetExisting();
    // m_bImportActive covers the gap between the worker's Finish, which clears IsRunning, and the
    // queued OnImportFinished. Without it, a new import could start before the previous result is
    // shown.
    if (m_bImportActive || m_pImport->IsRunning() || (m_pManualAdding && m_pManualAdding->load())) {
        ShowPageMsg(tr("Manual add is processing. Please wait..."));
        return;
    }
    if (pManager && pManager->IsSearching()) {
        ShowPageMsg(tr("Searching, please wait..."));
        return;
    }
    const QString strPath = AskWorkbookOpenPath(m_pPage, tr("Import"));
    if (strPath.isEmpty())
        return;
    // The import writes its results into the same file.
    QString strError;
    if (!CheckExportPath(strPath, strError) || !CheckExportDirWritable(strPath, strError)) {
        ShowPageMsg(strError);
        return;
    }
    // Start fails only when a run is already active, so the busy message fits.
    if (!m_pImport->Start(strPath)) {
        ShowPageMsg(tr("Manual add is processing. Please wait..."));
        return;
    }
    m_bImportActive = true;
    m_pImportBox->ShowMsg(tr("Import device..."), NOTIFY_STOP_IMPORT, false);
}

void CDevListWorkbookUI::OnImportBoxEnded()
{
    // A single Stop Import click can arrive both as the OK click and as finished after the fade;
    // RequestStop only sets a flag, so the second call changes nothing. When OnImportFinished
    // closes the box, the worker is no longer running, so no stop is asked for.
    if (m_pImport->IsRunning()) {
        qInfo("Device list import: stop requested by the user");
        m_pImport->RequestStop();
    }
}

void CDevListWorkbookUI::OnImportFinished(DEVLIST_IMPORT_RESULT stResult)
{
    m_bImportActive = false;
    if (m_pImportBox->isVisible())
        m_pImportBox->Exit();
    // Three outcomes: the list was not read, results were saved, or rows were handled but the save
    // failed.
    if (!stResult.bRead) {
        ShowPageMsg(stResult.strError.isEmpty() ? tr("Read file data failed.") : stResult.strError);
    } else if (stResult.bSaved) {
        ShowPageMsg(tr("The batch addition of devices (%1/%2) has been completed. Please confirm.")
                        .arg(stResult.nSucceeded)
                        .arg(stResult.nRows));
    } else {
        OfferSaveElsewhere(stResult);
    }
    // Emitted in every case, after the message.
    emit SigImportDone(stResult);
}

void CDevListWorkbookUI::OfferSaveElsewhere(const DEVLIST_IMPORT_RESULT& stResult)
{
    std::unique_ptr<QXlsx::Document> pBook = m_pImport->TakeUnsavedWorkbook();
    QString strText = tr("The batch addition of devices (%1/%2) has been completed, but the results could not be "
                         "saved to %3. Save them to another file?")
                          .arg(stResult.nSucceeded)
                          .arg(stResult.nRows)
                          .arg(QFileInfo(stResult.strPath).fileName());
    // Without a kept workbook, only the failure can be reported.
    if (!pBook) {
        ShowPageMsg(tr("The batch addition of devices (%1/%2) has been completed, but the results could not be "
                       "saved to %3.")
                        .arg(stResult.nSucceeded)
                        .arg(stResult.nRows)
                        .arg(QFileInfo(stResult.strPath).fileName()));
        return;
    }
    // Asked until the results are saved or the user lets them go; each refusal says why.
    while (CNotifyDlg::ShowMsgBox(strText, m_pPage, NOTIFY_OK_CANCEL, true) == 1) {
        const QString strPath =
            AskWorkbookSavePath(m_pPage, tr("Save Results"), QFileInfo(stResult.strPath).fileName());
        // Cancelling the file dialog ends without the final log line.
        if (strPath.isEmpty())
            return;
        QString strError;
        if (CheckExportPath(strPath, strError) && CheckExportDirWritable(strPath, strError) && pBook->saveAs(strPath)) {
            qInfo("Device list import: results saved to another file");
            return;
        }
        strText = tr("The results could not be saved to %1. Save them to another file?")
                      .arg(QFileInfo(strPath).fileName());
    }
    qInfo("Device list import: results not saved");
}

void CDevListWorkbookUI::ShowPageMsg(const QString& strText)
{
    // Without a page box, messages are dropped.
    if (m_pPageBox)
        m_pPageBox->ShowMsg(strText, NOTIFY_OK, false);
}
