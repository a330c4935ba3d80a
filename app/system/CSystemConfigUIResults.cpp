/*
 * Turns each device's reported outcome into the page's state. HandleDeviceMessage and
 * HandleDeviceOffline both go through CountResult, which lowers m_nRunningOps and
 * m_nRunningThreads once per pending device and ends the start wait when a worker slot frees. Each
 * device's result is stored in its tree item as "key|operation|result" text with a success or
 * error icon, which SlotItemClicked splits for the details dialog. Export results collect backup
 * rows in m_stSettings.mapBackupFiles until the last outstanding device has reported or dropped;
 * then WriteExportIndexFile writes the index once and empties the collection.
 */
#include "CSystemConfigUI.h"

#include "SystemOperationRecords.h"

#include "device/CDeviceManager.h"
#include "device/IDevice.h"
#include "foundation/ResultCodes.h"
#include "foundation/ResultTexts.h"
#include "foundation/TextChecks.h"
#include "widgets/CNotifyDlg.h"
#include "widgets/CResultDetailsDlg.h"
#include "widgets/QPasswordEdit.h"
#include "widgets/WaitingWidget.h"

#include <QEventLoop>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

// The results of the page's reads and operations, offline devices, and the export index workbook.

namespace {

const char SUCCESS_ICON[] = ":/VdProvix/Resources/Skin/ok.png";
const char ERROR_ICON[] = ":/VdProvix/Resources/Skin/error.png";
// Set when a drop was already counted as the device's outcome, so the device's later message only
// clears it instead of counting a second time.
const int RESULT_FLAG_ROLE = Qt::UserRole + 1;
// Set at dispatch or a read's start, cleared when the device's outcome was counted: only a pending device
// counts, and only once.
const int PENDING_ROLE = Qt::UserRole + 2;
// Set when the device's worker was started, so a drop lowers the running counter only for a started worker.
const int STARTED_ROLE = Qt::UserRole + 3;
// Workers allowed at once; CountResult ends the start wait as soon as fewer than this many run.
const int MAX_RUNNING_THREADS = 5;
const int DEFAULT_RULE_MAX = 32;
const int DEFAULT_RULE_MIN = 8;

// Copies a fixed char field that may lack a NUL: strnlen stops at nSize, so a full field yields
// all nSize bytes and nothing beyond it is read.
std::string FieldText(const char* szField, size_t nSize)
{
    return std::string(szField, strnlen(szField, nSize));
}

} // namespace

// Returns false and changes nothing for an item no longer pending, so repeated reports of one
// device cannot lower the counters twice. A null item always counts and lowers both counters;
// std::max keeps them from going below 0.
bool CSystemConfigUI::CountResult(QTreeWidgetItem* pItem)
{
    if (pItem && !pItem->data(1, PENDING_ROLE).toBool())
        return false;
    m_nRunningOps = std::max(0, m_nRunningOps - 1);
    if (!pItem || pItem->data(1, STARTED_ROLE).toBool())
        m_nRunningThreads = std::max(0, m_nRunningThreads - 1);
    if (pItem) {
        pItem->setData(1, PENDING_ROLE, false);
        pItem->setData(1, STARTED_ROLE, false);
    }
    if (m_pStartWait && m_nRunningThreads < MAX_RUNNING_THREADS)
        m_pStartWait->quit();
    return true;
}

void CSystemConfigUI::HandleDeviceMessage(const STMESSAGE& stMsg)
{
    m_stLastMsg = stMsg;
    ++m_nMessageCount;
    if (!stMsg.pDevice)
        return;
    QTreeWidgetItem* pItem = FindItem(stMsg.pDevice);
    // The else branch also runs for a null item, which CountResult counts as a finished worker.
    if (pItem && pItem->data(1, RESULT_FLAG_ROLE).toBool())
        pItem->setData(1, RESULT_FLAG_ROLE, false);
    else
        CountResult(pItem);
    const QString strKey = QString::fromStdString(stMsg.pDevice->m_strKey);
    const QString strOperation = GetOperateTypeText(static_cast<EMUN_OPERATE_TYPE>(stMsg.emOperate));
    QString strResult = GetErrorText(static_cast<uint32_t>(stMsg.nErrCode));
    // Status and error code are reconciled: a failure without a code shows the text of ERR_FAILED,
    // and a success that still carries a code shows the text of code 0.
    if (stMsg.nStatus != 0 && stMsg.nErrCode == 0)
        strResult = GetErrorText(ERR_FAILED);
    else if (stMsg.nStatus == 0 && stMsg.nErrCode != 0)
        strResult = GetErrorText(0);

    switch (stMsg.emOperate) {
    case OPERATE_GET_SYSTEM_SETTINGS: ShowReadResult(stMsg); break;
    case OPERATE_EXPORT_PACK_CONFIG:
        if (stMsg.nStatus == 0)
            AddBackupEntry(stMsg.pDevice);
        break;
    // Returns before the export check and the icon update, so the row of a password-rule read
    // keeps its previous result text.
    case OPERATE_GET_PASSWORD_RULES: ShowPasswordRules(stMsg); return;
    case OPERATE_MODIFY_PASSWORD:
        // The edits are disabled only once the last outstanding operation has reported.
        if (m_nRunningOps == 0)
            EnablePasswordEdits(false);
        break;
    default: break;
    }
    // Placed after the switch so this device's export entry is already in the map when the index
    // is written.
    if (m_nRunningOps == 0 && m_bExportPending)
        WriteExportIndexFile();
    if (pItem) {
        pItem->setData(1, Qt::UserRole, QString("%1|%2|%3").arg(strKey, strOperation, strResult));
        pItem->setIcon(1, QIcon(stMsg.nStatus == 0 ? SUCCESS_ICON : ERROR_ICON));
    }
}

void CSystemConfigUI::AddBackupEntry(IDevice* pDevice)
{
    std::string strModel;
    std::string strVersion;
    std::string strIP;
    {
        std::lock_guard<std::mutex> lock(CDeviceManager::GlobalLock());
        strModel = FieldText(pDevice->m_stSearchInfo.szDetailType, sizeof(pDevice->m_stSearchInfo.szDetailType));
        strVersion = FieldText(pDevice->m_stSearchInfo.szVersion, sizeof(pDevice->m_stSearchInfo.szVersion));
        strIP = FieldText(pDevice->m_stSearchInfo.szIP, sizeof(pDevice->m_stSearchInfo.szIP));
    }
    const QString strKey = QString("%1:%2:%3")
                               .arg(QString::fromStdString(pDevice->m_strDevType), QString::fromStdString(strModel),
                                    FormatVersionText(pDevice->m_nBuildDate.load(), strVersion.c_str()));
    // The same helper names the file as the device layer does; an address that is no IPv4 gives no row.
    const std::string strPath = BackupFilePath(m_strLastWorkbookPath, strIP);
    if (strPath.empty())
        return;
    const std::string strEntryKey = strKey.toLocal8Bit().toStdString();
    // Rows are keyed by type, model and formatted version; emplace keeps the first path for a key,
    // so a later device with the same three adds nothing and m_mapBackupDevices names only the
    // device whose path was kept.
    if (m_stSettings.mapBackupFiles.emplace(strEntryKey, strPath).second)
        m_mapBackupDevices[strEntryKey] = QString::fromStdString(pDevice->m_strKey);
}

void CSystemConfigUI::WriteExportIndexFile()
{
    // The flag and path are cleared before writing, so one export produces at most one index
    // attempt, even when writing fails.
    m_bExportPending = false;
    const QString strPath = m_strExportIndexPath;
    m_strExportIndexPath.clear();
    const QStringList lstHeaders = {tr("Type"), tr("Model"), tr("Version"), tr("Config File Storage Path")};
    std::vector<std::string> vecRefused;
    if (!WriteExportIndex(strPath, lstHeaders, m_stSettings.mapBackupFiles, vecRefused)) {
        ShowNotice(tr("Failed to save the export index %1.").arg(strPath));
    } else if (!vecRefused.empty()) {
        QStringList lstDevices;
        for (const std::string& strKey : vecRefused) {
            const auto it = m_mapBackupDevices.find(strKey);
            lstDevices << (it != m_mapBackupDevices.end() ? it->second : QString::fromLocal8Bit(strKey.c_str()));
        }
        ShowNotice(tr("The export index %1 was saved without the row of %2: its text is longer than a workbook "
                      "cell can hold.")
                       .arg(strPath, lstDevices.join(", ")));
    }
    // Both maps are emptied on every outcome, so the next export starts without rows of this one.
    m_stSettings.mapBackupFiles.clear();
    m_mapBackupDevices.clear();
}

void CSystemConfigUI::ShowPasswordRules(const STMESSAGE& stMsg)
{
    int nMax = 0;
    {
        // m_pPasswordRule is shared under m_pPasswordRuleLock; only nMax leaves the lock, and the
        // widgets are changed after it is released.
        std::lock_guard<std::mutex> lock(*m_pPasswordRuleLock);
        PasswordRuleRecord& stRule = *m_pPasswordRule;
        // A failure after another device's rules arrived keeps those rules and what the page shows of them.
        const bool bKeepRules = stMsg.nStatus != 0 && m_bPasswordRuleFilled;
        if (!bKeepRules) {
            labPsdRule->setText(tr("The password should include 8 to 32 characters containing at least 2 types of "
                                   "letters, numbers and common symbols (except for ' \" : ; &)."));
            m_bDigitsOnlyRule = false;
            m_bDefaultRule = false;
        }
        if (stMsg.nStatus == 0) {
            if (stRule.nMinLength > stRule.nMaxLength)
                ShowNotice(tr("Failed to get password rules."));
            // A maximum of 0 means the device gave no limits: 32 and 8 are written into the record
            // and the rule is marked default.
            if (stRule.nMaxLength == 0) {
                stRule.nMaxLength = DEFAULT_RULE_MAX;
                stRule.nMinLength = DEFAULT_RULE_MIN;
                m_bDefaultRule = true;
            } else {
                const QString strKinds = QString::fromUtf8(
                    stRule.szCharTypes, static_cast<int>(strnlen(stRule.szCharTypes, sizeof(stRule.szCharTypes))));
                // A type list naming neither "Lower" nor "Upper", an empty one included, switches
                // to the digits-only text and flag.
                if (!strKinds.contains("Lower") && !strKinds.contains("Upper")) {
                    m_bDigitsOnlyRule = true;
                    labPsdRule->setText(tr("Please enter 6 numbers."));
                }
            }
        } else if (!bKeepRules) {
            // A failure with no earlier rules leaves a zeroed record carrying its nSize and the
            // default 8 to 32 limits.
            std::memset(&stRule, 0, sizeof(stRule));
            stRule.nSize = sizeof(stRule);
            stRule.nMaxLength = DEFAULT_RULE_MAX;
            stRule.nMinLength = DEFAULT_RULE_MIN;
        }
        nMax = stRule.nMaxLength;
    }
    editPsdNew->setMaxLength(nMax);
    editPsdConfirm->setMaxLength(nMax);
    editPsdNew->setEnabled(true);
    editPsdConfirm->setEnabled(true);
    btnModifyPsd->setEnabled(true);
}

void CSystemConfigUI::HandleDeviceOffline(IDevice* pDevice)
{
    m_pLastOffline = pDevice;
    if (!pDevice)
        return;
    // A device dropping during a read ends the waiting widget even when no operation is counted.
    if (pDevice == m_pReadingDevice)
        m_pWaiting->StopWaiting(true);
    if (m_nRunningOps <= 0)
        return;
    QTreeWidgetItem* pItem = FindItem(pDevice);
    // Only a device whose read or operation is outstanding counts; a device that already reported is left alone.
    if (!pItem || pItem->data(1, RESULT_FLAG_ROLE).toBool() || !pItem->data(1, PENDING_ROLE).toBool())
        return;
    CountResult(pItem);
    pItem->setData(1, RESULT_FLAG_ROLE, true);
    // Uses the same key|operation|result layout that SlotItemClicked splits.
    pItem->setData(1, Qt::UserRole, QString("%1|%2|%3")
                                        .arg(QString::fromStdString(pDevice->m_strKey), tr("Disconnect"),
                                             tr("Device is offline.")));
    pItem->setIcon(1, QIcon(ERROR_ICON));
    if (m_nRunningOps == 0) {
        EnablePasswordEdits(false);
        // The last outstanding device dropped: the index is complete now.
        if (m_bExportPending)
            WriteExportIndexFile();
    }
}

void CSystemConfigUI::SlotItemClicked(QTreeWidgetItem* item, int column)
{
    if (!item || column != 1)
        return;
    // Only column 1 holds the result; text with fewer than three parts, as on an item without a
    // result yet, opens nothing.
    const QStringList lstParts = item->data(1, Qt::UserRole).toString().split('|');
    if (lstParts.size() >= 3)
        CResultDetailsDlg::ShowResult(lstParts.at(0), lstParts.at(1), lstParts.at(2));
}
