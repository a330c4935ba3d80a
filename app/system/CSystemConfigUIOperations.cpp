/*
 * Runs an operation press in a fixed order: SlotBtnSysConfigClicked guards the press,
 * PrepareOperation fills the operation's fields of the page's SystemSettings record, and
 * DispatchOperation starts the work. DispatchOperation marks the checked device rows with item
 * roles and sets the busy counter to their number. It then starts each device's worker with its
 * own copy of the record, waiting while five workers are running. A start that fails goes through
 * HandleDeviceMessage as a failed result, so it is counted like a reported one. Each run first
 * clears every row's roles and result icon.
 */
#include "CSystemConfigUI.h"

#include "GB28181Workbook.h"
#include "SystemOperationRecords.h"

#include "device/CDeviceManager.h"
#include "device/IDevice.h"
#include "foundation/DialogSeam.h"
#include "foundation/PathChecks.h"
#include "foundation/ResultCodes.h"
#include "widgets/CNotifyDlg.h"
#include "widgets/QPasswordEdit.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QIcon>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <QTreeWidgetItemIterator>

#include <memory>
#include <utility>
#include <vector>

// The system operations on the checked devices: each button's checks and fields, the confirmation and file
// dialogs, and the start of one worker per device, at most five at a time.

namespace {

// Item data roles kept in column 1 for each run; column 1's Qt::UserRole holds the row's result
// text, and column 0's Qt::UserRole holds the device pointer.
const int RESULT_FLAG_ROLE = Qt::UserRole + 1;
const int PENDING_ROLE = Qt::UserRole + 2;
const int STARTED_ROLE = Qt::UserRole + 3;
// The limit on workers running at once and the length of one wait round in the start loop.
const int MAX_RUNNING_THREADS = 5;
const int START_WAIT_MS = 100;
// The account whose password the change operation sets.
const char DEFAULT_ADMIN_ACCOUNT[] = "admin";

IDevice* ItemDevice(const QTreeWidgetItem* pItem)
{
    // Rows without a device, such as group rows, give null here.
    return static_cast<IDevice*>(pItem->data(0, Qt::UserRole).value<void*>());
}

SystemTimeRecord TimeRecord(const QDate& date, const QTime& time)
{
    // Zero-initialised first, so any field not set below stays 0.
    SystemTimeRecord stTime = {};
    stTime.nYear = date.year();
    stTime.nMonth = date.month();
    stTime.nDay = date.day();
    stTime.nHour = time.hour();
    stTime.nMinute = time.minute();
    stTime.nSecond = time.second();
    return stTime;
}

DstPointInput DstInput(const QComboBox* pMonth, const QComboBox* pWeek, const QComboBox* pDay, const QTimeEdit* pTime)
{
    DstPointInput stPoint;
    // Combo indexes are stored rather than texts; BuildLocalesRecord turns them into the DST rule.
    stPoint.nMonthIndex = pMonth->currentIndex();
    stPoint.nWeekIndex = pWeek->currentIndex();
    stPoint.nDayIndex = pDay->currentIndex();
    stPoint.nHour = pTime->time().hour();
    stPoint.nMinute = pTime->time().minute();
    return stPoint;
}

} // namespace

void CSystemConfigUI::SlotBtnSysConfigClicked()
{
    // The press comes from one of the buttons in m_mapOperations; any other sender is ignored.
    auto* pButton = qobject_cast<QPushButton*>(sender());
    if (!pButton)
        return;
    // A press while devices of an earlier run have not reported only shows a notice.
    if (m_nRunningOps != 0) {
        ShowNotice(tr("Setting up. Please wait..."));
        return;
    }
    if (m_nCheckedDevices <= 0) {
        ShowNotice(tr("Please select at least one device."));
        return;
    }
    // Only buttons registered in the operation table start anything.
    if (!m_mapOperations.contains(pButton))
        return;
    const EMUN_OPERATE_TYPE eOp = m_mapOperations.value(pButton);
    if (!PrepareOperation(pButton, eOp))
        return;
    DispatchOperation(eOp);
}

bool CSystemConfigUI::PrepareOperation(QPushButton* pButton, EMUN_OPERATE_TYPE eOp)
{
    SystemSettings& st = m_stSettings;
    switch (eOp) {
    case OPERATE_SET_DEVICE_NAME:
        if (CheckParameterSet(editDevName))
            return false;
        // The name is sent in the local 8-bit encoding; the language goes as UTF-8 of the item's
        // data rather than its shown text.
        st.strDeviceName = editDevName->text().toLocal8Bit().toStdString();
        return true;
    case OPERATE_SET_LANGUAGE:
        if (CheckParameterSet(combLanguage))
            return false;
        st.strLanguage = combLanguage->currentData().toString().toUtf8().toStdString();
        return true;
    case OPERATE_SET_TIME_CALIBRATION:
        // The period is required only when sync is enabled.
        if (chkTimeSyncEnable->isChecked() && CheckParameterSet(editTimeSyncPeriod))
            return false;
        st.bRemoteTimeSync = chkTimeSyncEnable->isChecked();
        // Minutes become seconds, so 30 gives 1800; a disabled sync sends 0.
        st.nRemoteTimeSyncPeriod = st.bRemoteTimeSync ? editTimeSyncPeriod->text().toInt() * 60 : 0;
        return true;
    case OPERATE_SAVE_VIDEO_STANDARD:
        if (CheckParameterSet(combVideoStandard))
            return false;
        st.nVideoStandard = combVideoStandard->currentData().toInt();
        return true;
    case OPERATE_SYNC_PC:
        // Each worker takes the time again as it starts: a device started later gets a later time.
        st.stTime = TimeRecord(QDate::currentDate(), QTime::currentTime());
        return true;
    case OPERATE_MANUAL_SYNC:
        st.stTime = TimeRecord(dateManual->date(), timeManual->time());
        return true;
    case OPERATE_AUTO_REBOOT:
        // The reboot day is required only when automatic reboot is on, but the record is built
        // from the controls either way.
        if (chkAutoReboot->isChecked() && CheckParameterSet(combRebootDay))
            return false;
        st.stAutoMaintain = BuildAutoMaintainRecord(chkAutoReboot->isChecked(), combRebootDay->currentData().toInt(),
                                                    timeReboot->time().hour(), timeReboot->time().minute());
        return true;
    // These operations carry no fields; a cancelled confirmation ends the press.
    case OPERATE_MANUAL_REBOOT: return AskConfirmation(tr("Are you sure you want to reboot?"));
    case OPERATE_RESTORE_FACTORY:
        return AskConfirmation(tr("Are you sure you want to restore to the factory setting?"));
    case OPERATE_RESTORE_DEFAULT:
        return AskConfirmation(tr("Are you sure you want to restore to the factory default settings?"));
    case OPERATE_DST_SAVE: {
        // The formats are always required, and the six DST combos only when DST is enabled.
        if (CheckParameterSet(combDateFormat) || CheckParameterSet(combTimeFormat))
            return false;
        const bool bDst = chkDstEnable->isChecked();
        if (bDst) {
            for (QWidget* pControl : {combDstStartMonth, combDstStartWeek, combDstStartDay, combDstEndMonth,
                                      combDstEndWeek, combDstEndDay}) {
                if (CheckParameterSet(pControl))
                    return false;
            }
        }
        const LocalesRecord stLocales = BuildLocalesRecord(
            combDateFormat->currentText(), combTimeFormat->currentIndex(), bDst, radioDstDate->isChecked(),
            DstInput(combDstStartMonth, combDstStartWeek, combDstStartDay, timeDstStart),
            DstInput(combDstEndMonth, combDstEndWeek, combDstEndDay, timeDstEnd));
        // The begin-before-end check runs only for an enabled DST rule.
        if (bDst && !DstBeginBeforeEnd(stLocales)) {
            ShowNotice(tr("Begin time can't exceed end time!"));
            return false;
        }
        st.stLocales = stLocales;
        return true;
    }
    case OPERATE_NTP_SAVE: {
        // Index 0 of the zone type uses the GMT offset combo, whose index is sent as the code; any
        // other index uses the zone list.
        const bool bUtc = combTimeZoneType->currentIndex() != 0;
        if (CheckParameterSet(bUtc ? combTimeZone : combGmtOffset) || CheckParameterSet(editNtpServer) ||
            CheckParameterSet(editNtpPort) || CheckParameterSet(editNtpPeriod))
            return false;
        int nCode = combGmtOffset->currentIndex();
        QString strKey;
        if (bUtc) {
            const int nIndex = combTimeZone->currentIndex();
            nCode = TimeZoneIndexToCode(nIndex);
            // The zone key is looked up only for indexes 0 to 132 and stays empty otherwise.
            if (nIndex >= 0 && nIndex <= 132)
                strKey = TimeZoneKey(nIndex);
        }
        st.stNtp = BuildNtpRecord(chkNtpEnable->isChecked(), editNtpServer->text(), editNtpPort->text(),
                                  editNtpPeriod->text(), nCode, strKey);
        return true;
    }
    case OPERATE_GET_PASSWORD_RULES:
        if (editPsdOld->text().isEmpty()) {
            ShowNotice(tr("The old password is empty."));
            return false;
        }
        st.strOldPassword = editPsdOld->text().toUtf8().toStdString();
        // The password edits are disabled once the rule query is accepted for sending.
        EnablePasswordEdits(false);
        return true;
    case OPERATE_MODIFY_PASSWORD: return PreparePasswordChange();
    case OPERATE_EXPORT_PACK_CONFIG: return PrepareExport();
    case OPERATE_IMPORT_PACK_CONFIG: return PrepareImport();
    case OPERATE_GB28181_CONFIG: {
        QString strError;
        // The workbook is read into the record's GB28181 map; any read error ends the press with
        // its text.
        if (!editGB28181Path || !ReadGB28181Workbook(editGB28181Path->text(), st.mapGB28181, strError)) {
            ShowNotice(editGB28181Path ? strError : tr("Path is null."));
            return false;
        }
        return true;
    }
    // An operation with no branch here ends the press.
    default: Q_UNUSED(pButton); return false;
    }
}

bool CSystemConfigUI::PreparePasswordChange()
{
    const QByteArray baOld = editPsdOld->text().toUtf8();
    const QByteArray baNew = editPsdNew->text().toUtf8();
    const QByteArray baConfirm = editPsdConfirm->text().toUtf8();
    int nMin = 0;
    {
        // The rule record is read under its lock because a device's rule query writes it from a
        // worker.
        std::lock_guard<std::mutex> lock(*m_pPasswordRuleLock);
        nMin = m_pPasswordRule->nMinLength;
    }
    // The two rule flags are combined into the single switch CheckNewPassword takes.
    switch (CheckNewPassword(baOld, baNew, baConfirm, nMin, m_bDigitsOnlyRule || m_bDefaultRule)) {
    case NEW_PASSWORD_TOO_SHORT:
        ShowNotice(tr("The new password should consist of at least %1 characters.").arg(nMin));
        return false;
    case NEW_PASSWORD_WEAK:
        ShowNotice(tr("Please include at least two types of numbers, letters, and common symbols. No illegal "
                      "characters are allowed."));
        return false;
    case NEW_PASSWORD_MISMATCH: ShowNotice(tr("Passwords do not match.")); return false;
    case NEW_PASSWORD_SAME_AS_OLD:
        ShowNotice(tr("The new password is not allowed to be the same as the old password."));
        return false;
    case NEW_PASSWORD_OK: break;
    }
    m_stSettings.strUser = DEFAULT_ADMIN_ACCOUNT;
    m_stSettings.strNewPassword = baNew.toStdString();
    // Only the new and confirm edits are disabled; the old password edit keeps its state.
    editPsdNew->setEnabled(false);
    editPsdConfirm->setEnabled(false);
    return true;
}

bool CSystemConfigUI::PrepareExport()
{
    const QString strPath = AskFilePath(true, tr("Export"), tr("Device Configuration") + ".xlsx",
                                        QStringLiteral("excel files (*.xlsx)"));
    if (strPath.isEmpty())
        return false;
    // Remembered even when the checks below reject the path.
    m_strLastWorkbookPath = strPath;
    QString strError;
    if (!CheckExportPath(strPath, strError) || !CheckExportDirWritable(strPath, strError)) {
        ShowNotice(strError);
        return false;
    }
    // Any existing file at the path is removed before the run starts.
    QFile::remove(strPath);
    // A new export drops a pending index without writing it.
    m_strExportIndexPath = strPath;
    m_bExportPending = true;
    // The backup maps are emptied so the index holds only this run's entries.
    m_stSettings.mapBackupFiles.clear();
    m_mapBackupDevices.clear();
    m_stSettings.strExportPath = strPath.toLocal8Bit().toStdString();
    return true;
}

bool CSystemConfigUI::PrepareImport()
{
    // Cleared before any prompt, so a cancelled or failed import leaves no index from an earlier
    // run.
    m_stSettings.mapBackupFiles.clear();
    if (!AskConfirmation(tr("Are you sure you want to send the configuration to all devices that are of the same "
                            "type? Some devices need to be manually rebooted to take effect.")))
        return false;
    const QString strPath =
        AskFilePath(false, tr("Import"), QString(), QStringLiteral("excel files (*.xlsx;*.csv)"));
    if (strPath.isEmpty())
        return false;
    m_strLastWorkbookPath = strPath;
    QString strError;
    if (!CheckExportPath(strPath, strError) || !CheckExportDirWritable(strPath, strError)) {
        ShowNotice(strError);
        return false;
    }
    BackupIndex mapIndex;
    // A ".csv" ending selects the CSV reader, and anything else is read as a workbook; an empty
    // index counts as a failure.
    const bool bRead = strPath.endsWith(".csv") ? ReadCsvIndex(strPath, mapIndex) : ReadWorkbookIndex(strPath, mapIndex);
    if (!bRead || mapIndex.empty()) {
        ShowNotice(tr("Failed to import the configuration files. Might be the template error."));
        return false;
    }
    m_stSettings.mapBackupFiles = std::move(mapIndex);
    return true;
}

bool CSystemConfigUI::AskConfirmation(const QString& strText)
{
    // The dialog returns 1 for OK.
    return m_pNotifyDlg->ShowMsg(strText, NOTIFY_OK_CANCEL, true) == 1;
}

QString CSystemConfigUI::AskFilePath(bool bSave, const QString& strTitle, const QString& strFileName,
                                     const QString& strFilter)
{
    DIALOG_REQUEST stRequest;
    stRequest.eKind = bSave ? DIALOG_SAVE_FILE : DIALOG_OPEN_FILE;
    stRequest.strTitle = strTitle;
    stRequest.strText = strFileName;
    stRequest.lstButtons = QStringList{strFilter};
    QString strAnswer;
    // A seam answer is used as it stands; otherwise the platform dialog opens, and the open dialog
    // ignores the file name.
    if (AnswerDialog(stRequest, strAnswer))
        return strAnswer;
    if (bSave)
        return QFileDialog::getSaveFileName(this, strTitle, strFileName, strFilter);
    return QFileDialog::getOpenFileName(this, strTitle, QString(), strFilter);
}

void CSystemConfigUI::DispatchOperation(EMUN_OPERATE_TYPE eOp)
{
    // The targets are taken once: unchecking or double-clicking while the start loop runs changes nothing.
    std::vector<std::pair<QTreeWidgetItem*, IDevice*>> vecTargets;
    // Signals are blocked so clearing every row's roles and icon does not fire the tree's
    // item-changed slot; the earlier blocking state is restored afterwards.
    const bool bBlocked = treeDevice->blockSignals(true);
    for (QTreeWidgetItemIterator it(treeDevice); *it; ++it) {
        QTreeWidgetItem* pItem = *it;
        pItem->setIcon(1, QIcon());
        pItem->setData(1, Qt::UserRole, QString());
        pItem->setData(1, RESULT_FLAG_ROLE, false);
        pItem->setData(1, PENDING_ROLE, false);
        pItem->setData(1, STARTED_ROLE, false);
        // Only checked leaf rows that carry a device become targets and are marked pending.
        if (pItem->childCount() == 0 && pItem->checkState(0) == Qt::Checked && ItemDevice(pItem)) {
            pItem->setData(1, PENDING_ROLE, true);
            vecTargets.emplace_back(pItem, ItemDevice(pItem));
        }
    }
    treeDevice->blockSignals(bBlocked);
    update();
    if (vecTargets.empty()) {
        ShowNotice(tr("Please select at least one device."));
        return;
    }
    // The busy counter starts at the target count before any worker starts, so a press during the
    // start loop is refused.
    m_nRunningOps = static_cast<int>(vecTargets.size());
    // The tree stays disabled while the loop runs and is enabled again after it, including after
    // an early break.
    treeDevice->setEnabled(false);
    CDeviceManager* pManager = CDeviceManager::GetExisting();
    for (const auto& target : vecTargets) {
        // Each round processes events for up to 100 ms so results can arrive. As soon as fewer
        // than five workers are running the loop goes on; with five running, a result that drops
        // the count to four starts the next device.
        while (m_nRunningOps > 0) {
            QElapsedTimer timer;
            timer.start();
            QCoreApplication::processEvents(QEventLoop::AllEvents, START_WAIT_MS);
            if (m_nRunningThreads < MAX_RUNNING_THREADS)
                break;
            // With nothing to process the call returns at once: wait out the rest of the round, or until a
            // result frees a place.
            const qint64 nLeft = START_WAIT_MS - timer.elapsed();
            if (nLeft > 0) {
                QEventLoop loop;
                QTimer::singleShot(static_cast<int>(nLeft), &loop, &QEventLoop::quit);
                // The pointer lets a result quit this wait before its timer does.
                m_pStartWait = &loop;
                loop.exec();
                m_pStartWait = nullptr;
            }
            if (m_nRunningThreads < MAX_RUNNING_THREADS)
                break;
        }
        // Nothing outstanding: every device left was counted as dropped, and an idle page may rebuild its tree.
        if (m_nRunningOps <= 0)
            break;
        QTreeWidgetItem* pItem = target.first;
        IDevice* pDevice = target.second;
        // A device that dropped before its turn has been counted already.
        if (!pItem->data(1, PENDING_ROLE).toBool())
            continue;
        // Each worker gets its own copy of the record, held by the shared pointer until the worker
        // ends, so later changes to the page's record do not reach it.
        auto pRecord = std::make_shared<SystemSettings>(m_stSettings);
        // Counted before the start so the limit check covers this worker, and the highest count is
        // recorded.
        ++m_nRunningThreads;
        m_nMaxRunningThreads = std::max(m_nMaxRunningThreads, m_nRunningThreads);
        pItem->setData(1, STARTED_ROLE, true);
        // A missing manager counts as a failed start, like a refused one.
        const bool bStarted = pManager && pManager->RunDeviceWorker(pDevice, [pDevice, pRecord, eOp] {
            if (eOp == OPERATE_SYNC_PC)
                pRecord->stTime = TimeRecord(QDate::currentDate(), QTime::currentTime());
            pDevice->OperateDevice(eOp, *pRecord);
        });
        if (!bStarted) {
            // The device is going away: its row says so and it counts as finished.
            STMESSAGE stMsg;
            stMsg.pDevice = pDevice;
            stMsg.nMsgType = MSG_SYSTEM;
            stMsg.emOperate = eOp;
            // A failed start is passed through the same handler as a reported result, so its row
            // and the counters change in the same way.
            stMsg.nStatus = 1;
            stMsg.nErrCode = static_cast<int>(ERR_FAILED);
            HandleDeviceMessage(stMsg);
        }
    }
    treeDevice->setEnabled(true);
}
