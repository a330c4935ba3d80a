// The upgrade page's upgrades: single and batch starts, the stop, and the results.
#include "CDevUpgradeUI.h"

#include "CUpgradeFileUI.h"
#include "DevUpgradeColumns.h"

#include "device/CDeviceManager.h"
#include "device/IDevice.h"
#include "foundation/CInitInfoCfg.h"
#include "foundation/FirmwareCheck.h"
#include "foundation/ResultTexts.h"
#include "widgets/CNotifyDlg.h"
#include "widgets/CResultDetailsDlg.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>

#include <mutex>
#include <string>

namespace {

constexpr int START_LOOP_SLICE_MS = 1000;

const char MSG_RISK[] = QT_TRANSLATE_NOOP(
    "CDevUpgradeUI", "Be aware that an unstable network connection or power outage can lead to device malfunction.");

} // namespace

// Shows the text in the page's notice box with a single OK button and ignores which button closed
// it.
void CDevUpgradeUI::ShowMessage(const QString& strText)
{
    m_pNotice->ShowMsg(strText, NOTIFY_OK, false);
}

// Looks the row's device up in m_hashRows and lets EnsureRowWidgets make the cell widgets if the
// row has none yet. A row with no entry gives an all-null ROW_WIDGETS, so every caller checks each
// pointer before use. The pointers are returned by value and stay good only while the row keeps
// its widgets.
CDevUpgradeUI::ROW_WIDGETS CDevUpgradeUI::RowWidgets(int nRow)
{
    const auto it = m_hashRows.find(RowDevice(nRow));
    return it == m_hashRows.end() ? ROW_WIDGETS() : EnsureRowWidgets(nRow, *it);
}

// The device counts as running before its worker exists, so the slot limit sees it at once. If the
// manager refuses the worker, the device stays in m_setRunning. The posted status 6 (ERR_FAILED)
// result then frees the slot through HandleDeviceMessage, just like a finished upgrade.
bool CDevUpgradeUI::StartUpgrade(IDevice* pDevice, const QString& strPath)
{
    CDeviceManager* pManager = CDeviceManager::GetInstance();
    // The starter owns the stop flag: cleared here, a stop asked for from now on holds for the worker.
    pDevice->m_bStopUpgrade = false;
    m_setRunning.insert(pDevice);
    ++m_nRunningCount;
    // The path is captured as its own UTF-8 std::string, so the worker does not depend on strPath
    // living on after this call returns.
    const std::string strUtf8 = strPath.toUtf8().toStdString();
    if (pManager && pManager->RunWorker([pDevice, strUtf8]() { pDevice->UpgradeDevice(strUtf8); }))
        return true;
    // No worker: the row still gets its one result.
    if (pManager)
        pManager->PostDeviceMessage(pDevice, MSG_UPGRADE, OPERATE_DEVICE_UPGRADE, 6, static_cast<int>(ERR_FAILED));
    return false;
}

void CDevUpgradeUI::SlotBtnFilePathClicked()
{
    // Rows appended since the last placing are put in place first, so the row RowOfButton reports
    // is the row the user sees.
    EnsureRowOrder();
    const int nRow = RowOfButton(qobject_cast<QWidget*>(sender()));
    if (nRow < 0)
        return;
    m_pTable->selectRow(nRow);
    // Rows may move while the dialog is open (a search adds devices): the path goes to this device's row.
    const IDevice* pDevice = RowDevice(nRow);
    QString strPath;
    if (!CUpgradeFileUI::CheckFirmwareFile(this, m_strLastDir, strPath, m_pNotice))
        return;
    // The dialog's event loop may have moved the row or removed the device. A device gone
    // meanwhile gets no path, and a moved one gets it in its new row.
    const int nRowNow = FindRow(pDevice);
    if (nRowNow < 0)
        return;
    const ROW_WIDGETS st = RowWidgets(nRowNow);
    if (st.pLabFolder) {
        st.pLabFolder->setText(strPath);
        st.pLabFolder->setToolTip(QFileInfo(strPath).fileName());
    }
}

void CDevUpgradeUI::SlotBtnUpgradeClicked()
{
    EnsureRowOrder();
    // The parallel limit is checked before anything else. For example, with nUpdateParallel 4 and
    // four upgrades running, the fifth click only shows this notice and changes no row.
    if (m_nRunningCount >= g_InitInfoCfg.values.nUpdateParallel) {
        ShowMessage(tr("Up to %1 updates can be processed simultaneously. Please wait a minute.")
                        .arg(g_InitInfoCfg.values.nUpdateParallel));
        return;
    }
    const int nRow = RowOfButton(qobject_cast<QWidget*>(sender()));
    if (nRow < 0)
        return;
    m_pTable->selectRow(nRow);
    IDevice* pDevice = RowDevice(nRow);
    if (!pDevice)
        return;
    // One upgrade per device: a batch row waiting for its slot, or a running one, is not started again.
    if (m_setRunning.contains(pDevice) || m_setQueued.contains(pDevice)) {
        ShowMessage(tr("Upgrading. Please wait..."));
        return;
    }
    const ROW_WIDGETS st = RowWidgets(nRow);
    const QString strPath = st.pLabFolder ? st.pLabFolder->text().trimmed() : QString();
    if (strPath.isEmpty()) {
        ShowMessage(tr("Please select the path of upgrade files."));
        return;
    }
    if (strPath.size() > FIRMWARE_PATH_MAX) {
        ShowMessage(tr("Filename is too long."));
        return;
    }
    // The file may have changed since it was chosen.
    const FIRMWARE_CHECK eCheck = CheckFirmwareBytes(strPath);
    if (eCheck != FIRMWARE_ACCEPTED) {
        ShowMessage(CUpgradeFileUI::CheckText(eCheck, true));
        return;
    }
    // With OK and Cancel shown, only a return of 1 goes on. Every earlier check has passed by now,
    // so the row is switched to its upgrading state only after this confirmation.
    if (m_pNotice->ShowMsg(tr(MSG_RISK), NOTIFY_OK_CANCEL, true) != 1)
        return;
    if (st.pBtnUpgrade)
        st.pBtnUpgrade->hide();
    if (st.pBtnResult)
        st.pBtnResult->hide();
    if (st.pProgress) {
        st.pProgress->setValue(0);
        st.pProgress->show();
    }
    if (st.pLabResult) {
        st.pLabResult->setText(tr("Upgrading device..."));
        st.pLabResult->show();
    }
    // Paints the row's new state at once, before the worker is started.
    repaint();
    // The batch button becomes the stop button for single upgrades too, so its stop branch covers
    // them.
    m_pBtnBatch->setText(tr("Stop Upgrade"));
    // Counted before the start: when the start fails, the posted status 6 result takes this count
    // back down in HandleDeviceMessage, which is why StartUpgrade's return value is not needed
    // here.
    ++m_nUpgradingCount;
    StartUpgrade(pDevice, strPath);
}

void CDevUpgradeUI::SlotBtnBatchUpgradeClicked()
{
    // The button's text decides its role. While it reads "Stop Upgrade", a click asks to stop, and
    // a second click before the stop has finished only shows a notice.
    if (m_pBtnBatch->text() == tr("Stop Upgrade")) {
        if (m_bStopRequested) {
            ShowMessage(tr("Stop upgrading. Please wait..."));
            return;
        }
        if (m_pNotice->ShowMsg(tr("Are you sure you want to stop the upgrade?"), NOTIFY_OK, true) != 1)
            return;
        m_bStopRequested = true;
        StopAllUpgrades();
        return;
    }

    EnsureRowOrder();
    // Devices, not row numbers: rows may move while the dialogs below are open.
    QVector<IDevice*> vecChecked;
    QString strType;
    bool bSameType = true;
    // Only checked rows are collected, and all of them must have the same m_strDevType. For
    // example, checked types A, A, B set bSameType to false after the third row, and nothing
    // starts.
    for (int nRow = 0; nRow < m_pTable->rowCount(); ++nRow) {
        if (m_pTable->item(nRow, COL_CHECK)->checkState() != Qt::Checked)
            continue;
        const QString strRowType = QString::fromStdString(RowDevice(nRow)->m_strDevType);
        if (vecChecked.isEmpty())
            strType = strRowType;
        else if (strRowType != strType)
            bSameType = false;
        vecChecked.append(RowDevice(nRow));
    }
    if (vecChecked.isEmpty()) {
        ShowMessage(tr("Please select devices to upgrade in batches."));
        return;
    }
    if (!bSameType) {
        ShowMessage(tr("Please select devices that are of the same type."));
        return;
    }
    // Unlike the single upgrade, this confirmation shows only OK; any other return still cancels.
    if (m_pNotice->ShowMsg(tr(MSG_RISK), NOTIFY_OK, true) != 1)
        return;
    // The file dialog is told how many devices the batch holds. An empty path after exec means no
    // file was taken, and nothing changes.
    m_pFileUI->SetDeviceCount(QVariant(vecChecked.size()));
    m_pFileUI->exec();
    const QString strPath = m_pFileUI->GetFilePath();
    if (strPath.isEmpty())
        return;
    if (strPath.size() > FIRMWARE_PATH_MAX) {
        ShowMessage(tr("Filename is too long."));
        return;
    }
    // Checked again: the dialog's path stays editable, and the file may have changed.
    const FIRMWARE_CHECK eCheck = CheckFirmwareBytes(strPath);
    if (eCheck != FIRMWARE_ACCEPTED) {
        ShowMessage(CUpgradeFileUI::CheckText(eCheck, true));
        return;
    }

    // The button is switched before the start loop, so a click during the loop's waits reaches the
    // stop branch instead of starting another batch.
    m_bStopRequested = false;
    m_pBtnBatch->setText(tr("Stop Upgrade"));
    QVector<IDevice*> vecBatch;
    for (IDevice* pDevice : vecChecked) {
        const int nRow = FindRow(pDevice);
        // A device already upgrading keeps its upgrade; it is not started twice. One gone meanwhile is left.
        if (nRow < 0 || m_setRunning.contains(pDevice))
            continue;
        const ROW_WIDGETS st = RowWidgets(nRow);
        if (st.pProgress)
            st.pProgress->setValue(0);
        if (st.pLabResult)
            st.pLabResult->clear();
        if (st.pBtnResult)
            st.pBtnResult->hide();
        if (st.pLabFolder) {
            st.pLabFolder->setText(strPath);
            st.pLabFolder->setToolTip(QFileInfo(strPath).fileName());
        }
        // Its row button waits for the row's result.
        if (st.pBtnUpgrade)
            st.pBtnUpgrade->setEnabled(false);
        vecBatch.append(pDevice);
        // A queued device is refused by SlotBtnUpgradeClicked until the loop takes it out of
        // m_setQueued.
        m_setQueued.insert(pDevice);
    }
    // Each queued device gets exactly one final result: either its upgrade's own result, or the
    // status 11 that the loop posts when it is stopped or its row is gone. Each of those results
    // counts this total down by one.
    m_nUpgradingCount += vecBatch.size();

    // While m_bStartLoop is set, the results handled inside processEvents cannot let
    // FinishBatchUpgrade clear the counts and sets. It also keeps GetUpgradingCount at least 1.
    m_bStartLoop = true;
    const int nParallel = g_InitInfoCfg.values.nUpdateParallel;
    for (IDevice* pDevice : vecBatch) {
        // With every slot busy, the loop handles events until a result frees one. For example,
        // with nUpdateParallel 2 and five devices, the first two start at once and the third waits
        // until a result brings m_nRunningCount down to 1.
        while (m_nRunningCount >= nParallel && !m_bStopRequested) {
            // Results and the stop button arrive as events; the timer bounds each wait.
            QTimer slice;
            slice.setSingleShot(true);
            slice.start(START_LOOP_SLICE_MS);
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        }
        // The device leaves the queue before it is either started or cancelled. Its row is looked
        // up again because rows can move during the waits.
        m_setQueued.remove(pDevice);
        const int nRow = FindRow(pDevice);
        if (nRow >= 0) {
            const ROW_WIDGETS st = RowWidgets(nRow);
            if (st.pLabResult) {
                st.pLabResult->setText(tr("Upgrading device..."));
                st.pLabResult->show();
            }
        }
        // A stopped or removed device is never started. Its posted status 11 counts
        // m_nUpgradingCount down, but it never entered m_setRunning, so it frees no slot.
        if (m_bStopRequested || nRow < 0) {
            if (CDeviceManager* pManager = CDeviceManager::GetExisting())
                pManager->PostDeviceMessage(pDevice, MSG_UPGRADE, OPERATE_DEVICE_UPGRADE, 11, -1);
            continue;
        }
        StartUpgrade(pDevice, strPath);
    }
    m_bStartLoop = false;
    // The reset happens here only if no result is still outstanding; otherwise the last result
    // triggers it.
    FinishBatchUpgrade();
}

void CDevUpgradeUI::StopAllUpgrades()
{
    // Every device in the manager's list gets its stop flag, not only the ones upgrading. A batch
    // device started later has its flag cleared again by StartUpgrade.
    CDeviceManager* pManager = CDeviceManager::GetExisting();
    if (!pManager)
        return;
    std::vector<IDevice*> vecDevices;
    {
        std::lock_guard<std::mutex> lock(CDeviceManager::GlobalLock());
        for (IDevice* pDevice : pManager->DeviceListLocked()) {
            pDevice->m_bStopUpgrade = true;
            if (pDevice->m_bUpgrading.load())
                vecDevices.push_back(pDevice);
        }
    }
    // The SDK's stop waits for a running progress callback, which takes no lock of ours: called without it.
    for (IDevice* pDevice : vecDevices)
        pDevice->StopUpgrade();
}

void CDevUpgradeUI::HandleDeviceMessage(const STMESSAGE& stMsg)
{
    ++m_nMessageCount;
    if (!stMsg.pDevice || stMsg.nMsgType != MSG_UPGRADE)
        return;
    const int nRow = FindRow(stMsg.pDevice);
    // Status 4 is progress, and its nErrCode is the value set on the row's progress bar. Every
    // other status is a final result.
    const bool bFinal = stMsg.nStatus != 4;
    if (nRow >= 0) {
        const ROW_WIDGETS st = RowWidgets(nRow);
        if (!bFinal) {
            // Once a stop has been asked for, progress no longer redraws rows as upgrading.
            if (m_bStopRequested)
                return;
            if (st.pBtnUpgrade)
                st.pBtnUpgrade->hide();
            if (st.pBtnResult)
                st.pBtnResult->hide();
            if (st.pProgress) {
                st.pProgress->setValue(stMsg.nErrCode);
                st.pProgress->show();
            }
            if (st.pLabResult) {
                st.pLabResult->setText(tr("Upgrading device..."));
                st.pLabResult->show();
            }
            return;
        }
        QString strResult;
        // Status 5 takes its text from nErrCode. An unlisted status shows its number; for example,
        // status 12 gives "Unknown error, code: 12".
        switch (stMsg.nStatus) {
        case 0: strResult = tr("Succeed."); break;
        case 1: strResult = tr("Failed."); break;
        case 5: strResult = GetErrorText(static_cast<uint32_t>(stMsg.nErrCode)); break;
        case 6: strResult = tr("Failed to start the upgrade."); break;
        case 7: strResult = tr("Failed to send files."); break;
        case 8: strResult = tr("Failed to upgrade."); break;
        case 9: strResult = tr("Upgrade timed out."); break;
        case 10: strResult = tr("Device is offline."); break;
        case 11: strResult = tr("Upgrade is canceled."); break;
        default: strResult = tr("Unknown error, code: %1").arg(stMsg.nStatus); break;
        }
        if (st.pBtnUpgrade) {
            st.pBtnUpgrade->show();
            st.pBtnUpgrade->setEnabled(true);
        }
        if (st.pProgress)
            st.pProgress->hide();
        if (st.pBtnResult) {
            // The table's sheet picks the picture by this property; a changed property needs a new polish.
            st.pBtnResult->setProperty("result", stMsg.nStatus == 0 ? "ok" : "error");
            st.pBtnResult->style()->unpolish(st.pBtnResult);
            st.pBtnResult->style()->polish(st.pBtnResult);
            st.pBtnResult->show();
        }
        if (st.pLabResult) {
            st.pLabResult->setText(strResult);
            st.pLabResult->show();
        }
        // The result is kept on the check-column item as key|operate|result. SlotMsgDetailsClicked
        // splits this text at '|' to fill the details dialog.
        m_pTable->item(nRow, COL_CHECK)
            ->setData(Qt::UserRole, QString("%1|%2|%3")
                                        .arg(QString::fromStdString(stMsg.pDevice->m_strKey),
                                             GetOperateTypeText(static_cast<EMUN_OPERATE_TYPE>(stMsg.emOperate)),
                                             strResult));
    } else if (!bFinal) {
        return;
    }
    // Both counts are kept from going below zero.
    if (m_nUpgradingCount > 0)
        --m_nUpgradingCount;
    // Only a started upgrade frees a slot; a row cancelled before its start never took one.
    if (m_setRunning.remove(stMsg.pDevice) && m_nRunningCount > 0)
        --m_nRunningCount;
    FinishBatchUpgrade();
}

void CDevUpgradeUI::FinishBatchUpgrade()
{
    // Inside the batch start loop, the loop itself calls this once it ends.
    if (m_bStartLoop)
        return;
    // Outstanding counts alone do not keep the batch state. It survives only while some row that
    // has widgets shows a progress bar or the upgrading text; otherwise the counts, both sets and
    // the stop request are all reset.
    if (m_nUpgradingCount > 0 || m_nRunningCount > 0) {
        // A row without widgets has shown no upgrade.
        for (const IDevice* pDevice : m_vecWidgetRows) {
            const auto it = m_hashRows.constFind(pDevice);
            if (it == m_hashRows.constEnd())
                continue;
            const ROW_WIDGETS& st = it->stWidgets;
            // Hidden, not visible: the page itself may be out of sight.
            if ((st.pProgress && !st.pProgress->isHidden()) ||
                (st.pLabResult && st.pLabResult->text() == tr("Upgrading device...")))
                return;
        }
    }
    m_nUpgradingCount = 0;
    m_nRunningCount = 0;
    m_setRunning.clear();
    m_setQueued.clear();
    m_bStopRequested = false;
    m_pBtnBatch->setText(tr("Batch Upgrade"));
}

void CDevUpgradeUI::SlotMsgDetailsClicked()
{
    EnsureRowOrder();
    const int nRow = RowOfButton(qobject_cast<QWidget*>(sender()));
    if (nRow < 0)
        return;
    m_pTable->selectRow(nRow);
    // A row without a result holds no text here, and its split gives a single part, so no dialog
    // opens.
    const QStringList lstParts = m_pTable->item(nRow, COL_CHECK)->data(Qt::UserRole).toString().split('|');
    if (lstParts.size() >= 3)
        CResultDetailsDlg::ShowResult(lstParts.at(0), lstParts.at(1), lstParts.at(2));
}
