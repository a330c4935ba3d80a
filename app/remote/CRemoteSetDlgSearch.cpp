/*
 * Runs the recorder's own camera search and keeps its results in the upper table, then turns the
 * rows the user checks into channel records, wizard entries or address changes. Result batches are
 * copied from the device under its remote-table lock and merged into the model through CRowIndex,
 * so rows already shown are updated in place rather than rebuilt. FillSearchResultRow stores raw
 * values in item roles, and the later steps read them back: mask and gateway on column 4, protocol
 * on 5, input count on 6, raw port on 8 and the initialised flag on 3. Table edits follow one
 * order: CopyTable, then AddSearchResult on the copy, then CommitTable, then SaveRemoteChannels
 * with the earlier copy. m_mapChangedAddress is shared state: ApplyModifyIP fills it,
 * IsStaleResult reads it and OnBtnClickedSearch clears it.
 */
#include "CRemoteSetDlg.h"

#include "CRemoteDevInitDlg.h"
#include "CRemoteIPModifyDlg.h"
#include "RemoteDialogRunner.h"

#include "device/CDevice.h"
#include "device/CDeviceManager.h"

#include "foundation/CInitInfoCfg.h"
#include "foundation/FoundationConstants.h"
#include "foundation/ProtocolTexts.h"

#include "widgets/CentredItem.h"
#include "widgets/CNotifyDlg.h"
#include "widgets/QCheckBoxHeader.h"

#include <QBrush>
#include <QColor>
#include <QIcon>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>

#include <cstring>
#include <map>
#include <set>
#include <vector>

// Search half of the page: the recorder's own search, merging its result batches, adding found cameras,
// re-addressing them and handing uninitialised ones to the wizard.

namespace {

// Held on the column 3 item and read by IsRowInitialized; it sits above Qt::UserRole and UserRole
// + 1, which the column 4 item uses for mask and gateway.
const int ROLE_INITIALIZED = Qt::UserRole + 2;
const char EDIT_ICON[] = ":/VdProvix/Resources/Skin/edit_n.png";
// Foreground for columns 0 through 9 of a row that is not initialised.
const QColor UNINITIALIZED_TEXT(127, 127, 127);

std::string Field(const char* szText, size_t nSize)
{
    return std::string(szText, strnlen(szText, nSize));
}

// A negative port becomes 0, and wAltPort replaces it only when byPortMarker is 4 and wAltPort is
// non-zero. nPort 80 with marker 4 and wAltPort 8000 gives 8000; with wAltPort 0 it gives 80;
// nPort -1 with marker 0 gives 0.
int ShownPort(const REMOTE_SEARCH_RESULT& st)
{
    const int nRaw = st.nPort < 0 ? 0 : st.nPort;
    return st.byPortMarker == 4 && st.wAltPort != 0 ? st.wAltPort : nRaw;
}

} // namespace

// A missing column 3 item counts as not initialised, so adding, re-addressing and the row edit
// button all refuse that row.
bool CRemoteSetDlg::IsRowInitialized(int nRow) const
{
    QStandardItem* pItem = m_pSearchModel->item(nRow, 3);
    return pItem && pItem->data(ROLE_INITIALIZED).toBool();
}

// Clears the re-addressed MAC list so that the new search is not filtered against earlier changes.
// The table and its header check are emptied before the device check, so the list is cleared even
// when no recorder is set.
void CRemoteSetDlg::OnBtnClickedSearch()
{
    m_mapChangedAddress.clear();
    CDevice* pDevice = GetDevice();
    if (pDevice)
        pDevice->GetRemoteCameras(false);
    m_pSearchModel->removeRows(0, m_pSearchModel->rowCount());
    UpdateSearchHeaderCheck();
    if (!pDevice)
        return;
    // The search may take seconds: a worker that holds the recorder, so deletion and exit wait for it.
    if (CDeviceManager* pManager = CDeviceManager::GetExisting())
        pManager->RunDeviceWorker(pDevice, [pDevice]() { pDevice->StartRemoteSearch(); });
}

bool CRemoteSetDlg::IsStaleResult(const QString& strMac, const QString& strIP) const
{
    if (strMac.isEmpty())
        return false;
    auto it = m_mapChangedAddress.find(strMac.toUpper());
    return it != m_mapChangedAddress.end() && it->second != strIP;
}

// All four conditions must hold: the model name contains "NVR" in any case, both trimmed serials
// are non-empty, and they match ignoring case. Requiring both to be non-empty stops two blank
// serials from counting as a match.
bool CRemoteSetDlg::IsRecorderItself(CDevice* pRecorder, const REMOTE_SEARCH_RESULT& st)
{
    if (!pRecorder)
        return false;
    const QString strModel = QString::fromUtf8(Field(st.szDevType, sizeof(st.szDevType)).c_str());
    const QString strSerial = QString::fromUtf8(Field(st.szSerialNo, sizeof(st.szSerialNo)).c_str()).trimmed();
    const QString strOwn = QString::fromUtf8(pRecorder->m_stSearchInfo.szSerialNo).trimmed();
    return strModel.contains("NVR", Qt::CaseInsensitive) && !strSerial.isEmpty() && !strOwn.isEmpty() &&
           strSerial.compare(strOwn, Qt::CaseInsensitive) == 0;
}

// Builds a new row or rebuilds an existing one. Columns: 0 check, 1 number, 2 edit button, 3
// state, 4 IP, 5 protocol, 6 model, 7 MAC, 8 port, 9 name, 10 serial. Keeping the old check state
// means a rebuild during a merge does not drop the user's selection.
void CRemoteSetDlg::FillSearchResultRow(int nRow, const REMOTE_SEARCH_RESULT& st)
{
    // Counts as initialised unless the two lowest bits equal 1: 0x5 & 3 = 1 gives not initialised,
    // and 0x2 & 3 = 2 gives initialised.
    const bool bInitialized = (st.dwInitState & 3u) != 1u;
    const int nProtocol = ProtocolTypeFromName(Field(st.szProtocol, sizeof(st.szProtocol)));
    const Qt::CheckState eCheck =
        m_pSearchModel->item(nRow, 0) ? m_pSearchModel->item(nRow, 0)->checkState() : Qt::Unchecked;
    // Not a signal blocker: the view must hear of new and rebuilt rows.
    m_bFilling = true;
    auto* pCheck = new QStandardItem();
    pCheck->setCheckable(true);
    pCheck->setCheckState(eCheck);
    m_pSearchModel->setItem(nRow, 0, pCheck);
    // The number shown is nRow + 1; FilterSearchResults renumbers the rows after it removes any.
    m_pSearchModel->setItem(nRow, 1, CreateCentredItem(QString::number(nRow + 1)));
    auto* pEdit = new QStandardItem();
    pEdit->setEditable(false);
    m_pSearchModel->setItem(nRow, 2, pEdit);
    QStandardItem* pState = CreateCentredItem(bInitialized ? tr("Initalized") : tr("Not initialized"));
    pState->setData(bInitialized, ROLE_INITIALIZED);
    m_pSearchModel->setItem(nRow, 3, pState);
    QStandardItem* pIP = CreateCentredItem(QString::fromUtf8(Field(st.szIP, sizeof(st.szIP)).c_str()));
    // Mask and gateway ride on the IP item; SearchResultToChannelInfo and
    // OnSearchEditButtonClicked read them back from here.
    pIP->setData(QString::fromUtf8(Field(st.szSubmask, sizeof(st.szSubmask)).c_str()), Qt::UserRole);
    pIP->setData(QString::fromUtf8(Field(st.szGateway, sizeof(st.szGateway)).c_str()), Qt::UserRole + 1);
    m_pSearchModel->setItem(nRow, 4, pIP);
    QStandardItem* pProtocol = CreateCentredItem(GetProtocolDisplayName(nProtocol));
    // The protocol number is read by CRowIndex, FilterSearchResults, SearchResultToChannelInfo and
    // the edit-button handler.
    pProtocol->setData(nProtocol, Qt::UserRole);
    m_pSearchModel->setItem(nRow, 5, pProtocol);
    QStandardItem* pModel = CreateCentredItem(QString::fromUtf8(Field(st.szDevType, sizeof(st.szDevType)).c_str()));
    // Input count of at least 1: a count of 0 or 1 stores 1, and 4 stores 4. It becomes the
    // channel count when the camera is added.
    pModel->setData(st.nVideoInputCount < 2 ? 1 : st.nVideoInputCount, Qt::UserRole);
    m_pSearchModel->setItem(nRow, 6, pModel);
    m_pSearchModel->setItem(nRow, 7, CreateCentredItem(QString::fromUtf8(Field(st.szMac, sizeof(st.szMac)).c_str())));
    QStandardItem* pPort = CreateCentredItem(QString::number(ShownPort(st)));
    // The text shows ShownPort, while the role keeps the raw non-negative port. Initialisation and
    // ApplyModifyIP prefer the role when it is positive; adding uses the text.
    pPort->setData(st.nPort < 0 ? 0 : st.nPort, Qt::UserRole);
    m_pSearchModel->setItem(nRow, 8, pPort);
    m_pSearchModel->setItem(
        nRow, 9, CreateCentredItem(QString::fromLocal8Bit(Field(st.szDevName, sizeof(st.szDevName)).c_str())));
    m_pSearchModel->setItem(nRow, 10,
                            CreateCentredItem(QString::fromUtf8(Field(st.szSerialNo, sizeof(st.szSerialNo)).c_str())));
    if (!bInitialized) {
        for (int nColumn = 0; nColumn < 10; ++nColumn)
            m_pSearchModel->item(nRow, nColumn)->setForeground(QBrush(UNINITIALIZED_TEXT));
    }
    // Cleared before the button is made, because the button touches no items.
    m_bFilling = false;
    auto* pButton = new QToolButton();
    pButton->setFocusPolicy(Qt::NoFocus);
    pButton->setIcon(QIcon(EDIT_ICON));
    pButton->setIconSize(QSize(39, 20));
    pButton->setToolTip(tr("Modify IP"));
    pButton->setObjectName("btnModifyIPRow");
    // Same rule that OnSearchEditButtonClicked checks again: the row is initialised and its
    // protocol is 0 or 22.
    pButton->setEnabled(bInitialized && (nProtocol == 0 || nProtocol == 22));
    connect(pButton, &QToolButton::clicked, this, &CRemoteSetDlg::OnSearchEditButtonClicked);
    // The view takes the button. Qt deletes a replaced index widget, so rebuilding a row swaps its
    // button out without leaking the old one.
    m_pLstSearchResult->setIndexWidget(m_pSearchModel->index(nRow, 2), pButton);
}

namespace {

// What the merge compares of a row shown.
struct ROW_KEYS
{
    // Keys as last read from the model; Update needs the old ones to remove the entries that are
    // out of date.
    int nProtocol = 0;
    QString strMac;
    QString strIP;
    QString strSerial;
};

// The rows shown by MAC, serial number and address with MAC, so that a result finds the first row a rule
// matches without walking every row (a burst re-merges up to 1,024 results against up to 1,024 rows).
class CRowIndex
{
public:
    // Indexes every row already shown. The model is not owned and must outlive the index.
    explicit CRowIndex(QStandardItemModel* pModel)
        : m_pModel(pModel)
    {
        for (int nRow = 0; nRow < pModel->rowCount(); ++nRow)
            Update(nRow);
    }

    // Takes the row's keys again from the model (a new or rebuilt row).
    void Update(int nRow)
    {
        // Old keys are erased first so that a rebuilt row whose MAC or IP changed is no longer
        // found under them. An emptied set can remain in a map, and First treats it as no match.
        if (nRow < static_cast<int>(m_vecKeys.size())) {
            const ROW_KEYS& old = m_vecKeys[static_cast<size_t>(nRow)];
            m_mapMac[old.strMac.toUpper()].erase(nRow);
            m_mapSerial[old.strSerial].erase(nRow);
            m_mapIPMac[old.strIP + "|" + old.strMac].erase(nRow);
        } else {
            // Rows are only ever appended at rowCount(), so growing to nRow + 1 adds one slot at a
            // time.
            m_vecKeys.resize(static_cast<size_t>(nRow) + 1);
        }
        ROW_KEYS& k = m_vecKeys[static_cast<size_t>(nRow)];
        k.nProtocol = m_pModel->item(nRow, 5)->data(Qt::UserRole).toInt();
        k.strMac = m_pModel->item(nRow, 7)->text().trimmed();
        k.strIP = m_pModel->item(nRow, 4)->text();
        k.strSerial = m_pModel->item(nRow, 10)->text();
        m_mapMac[k.strMac.toUpper()].insert(nRow);
        m_mapSerial[k.strSerial].insert(nRow);
        m_mapIPMac[k.strIP + "|" + k.strMac].insert(nRow);
    }

    const ROW_KEYS& Keys(int nRow) const { return m_vecKeys[static_cast<size_t>(nRow)]; }

    static int First(const std::map<QString, std::set<int>>& map, const QString& strKey)
    {
        auto it = map.find(strKey);
        // Lowest row number under the key, or -1 when the key is absent or its set is empty.
        return it == map.end() || it->second.empty() ? -1 : *it->second.begin();
    }

    // The first row that one of the merge rules matches, or -1.
    int DecidingRow(const QString& strMac, const QString& strIP, int nProtocol, const QString& strSerial) const
    {
        int nRow = -1;
        auto fnTake = [&nRow](int nCandidate) {
            if (nCandidate >= 0 && (nRow < 0 || nCandidate < nRow))
                nRow = nCandidate;
        };
        if (!strMac.isEmpty())
            fnTake(First(m_mapMac, strMac.toUpper()));
        if (nProtocol == 0 && !strSerial.isEmpty())
            fnTake(First(m_mapSerial, strSerial));
        fnTake(First(m_mapIPMac, strIP + "|" + strMac));
        return nRow;
    }

private:
    QStandardItemModel* m_pModel;
    std::vector<ROW_KEYS> m_vecKeys;
    std::map<QString, std::set<int>> m_mapMac;
    std::map<QString, std::set<int>> m_mapSerial;
    std::map<QString, std::set<int>> m_mapIPMac;
};

} // namespace

// Merges the recorder's current results into the rows already shown instead of clearing them. Each
// result updates the row it matches, is skipped, or is appended.
void CRemoteSetDlg::FillSearchResultList()
{
    CDevice* pDevice = GetDevice();
    if (!pDevice)
        return;
    // Copy under the lock, build the rows from the copy with the lock released.
    std::vector<REMOTE_SEARCH_RESULT> vecResults;
    {
        CDevice::REMOTE_TABLES& stTables = pDevice->RemoteTables();
        std::lock_guard<std::mutex> lock(pDevice->RemoteTableLock());
        // Only the first m_nRemoteSearchCount entries are valid.
        vecResults.assign(stTables.m_stRemoteSearchResults.begin(),
                          stTables.m_stRemoteSearchResults.begin() + stTables.m_nRemoteSearchCount);
    }
    // A single snapshot of the recorder's camera table serves every presence check in this merge.
    const CPresenceIndex presence(CopyTable());
    const std::string strOwnIP = pDevice->m_stSearchInfo.szIP;
    CRowIndex index(m_pSearchModel);
    for (const REMOTE_SEARCH_RESULT& st : vecResults) {
        const QString strMac = QString::fromUtf8(Field(st.szMac, sizeof(st.szMac)).c_str()).trimmed();
        const std::string strIPText = Field(st.szIP, sizeof(st.szIP));
        const QString strIP = QString::fromUtf8(strIPText.c_str());
        const int P = ProtocolTypeFromName(Field(st.szProtocol, sizeof(st.szProtocol)));
        const std::string strSerial = Field(st.szSerialNo, sizeof(st.szSerialNo));
        const QString strSerialText = QString::fromUtf8(strSerial.c_str());
        if (IsStaleResult(strMac, strIP))
            continue;
        // Only rows that existed before this result count; a row appended for it has a higher number anyway.
        const int nRow = index.DecidingRow(strMac, strIP, P, strSerialText);
        // The rule that matched is found again by comparing the row's keys. The order of the
        // checks gives MAC first, then serial, then the address pair.
        if (nRow >= 0) {
            const ROW_KEYS k = index.Keys(nRow);
            if (!strMac.isEmpty() && strMac.compare(k.strMac, Qt::CaseInsensitive) == 0) {
                // Same MAC. The row is rebuilt when it is protocol 22 and the result is not, or
                // when the protocol is the same and the IP moved. For a non-22 row and a 22 result
                // at a new IP, only the address, mask and gateway are updated. Example: a protocol
                // 0 row at .10 with a protocol 0 result at .11 is rebuilt; with a protocol 22
                // result at .11 only the address changes.
                if ((k.nProtocol == 22 && P != 22) || (k.nProtocol == P && k.strIP != strIP)) {
                    FillSearchResultRow(nRow, st);
                    index.Update(nRow);
                } else if (k.nProtocol != 22 && P == 22 && k.strIP != strIP) {
                    QStandardItem* pIP = m_pSearchModel->item(nRow, 4);
                    pIP->setText(strIP);
                    pIP->setData(QString::fromUtf8(Field(st.szSubmask, sizeof(st.szSubmask)).c_str()), Qt::UserRole);
                    pIP->setData(QString::fromUtf8(Field(st.szGateway, sizeof(st.szGateway)).c_str()),
                                 Qt::UserRole + 1);
                    index.Update(nRow);
                }
            } else if (P == 0 && !strSerial.empty() && strSerialText == k.strSerial) {
                // Same protocol 0 serial: the row is rebuilt only when the address changed.
                if (k.strIP != strIP) {
                    FillSearchResultRow(nRow, st);
                    index.Update(nRow);
                }
            } else if (k.nProtocol == 22 && P != 22) {
                // Same address and MAC: a private-protocol answer replaces an Onvif row.
                FillSearchResultRow(nRow, st);
                index.Update(nRow);
            }
            // A result that matched a row is never appended, even when no branch changed that row.
            continue;
        }
        // The recorder's own address is never added as a new row; it is checked only after the
        // matching step.
        if (strIPText == strOwnIP)
            continue;
        const int nShownPort = ShownPort(st);
        // For protocol 0, a result with no serial counts as present and so is never appended;
        // otherwise the serial or the address with the shown port decides. Other protocols match
        // on a non-empty serial or on the address with any port.
        const bool bPresent =
            P == 0 ? (strSerial.empty() || presence.IsSerialRegistered(strSerial) ||
                      presence.IsAddressPortRegistered(strIPText, nShownPort))
                   : ((!strSerial.empty() && presence.IsSerialRegistered(strSerial)) ||
                      presence.IsAddressRegistered(strIPText));
        if (bPresent || IsRecorderItself(pDevice, st))
            continue;
        // Appended at the end as CRowIndex expects. Indexing it at once lets later results in the
        // same batch merge into it.
        const int nNew = m_pSearchModel->rowCount();
        FillSearchResultRow(nNew, st);
        index.Update(nNew);
    }
    UpdateSearchHeaderCheck();
    ResizeColumns();
}

// Removes rows for cameras the recorder's table now holds, for example after an add. It walks from
// the bottom so that removals do not shift rows still to be visited.
void CRemoteSetDlg::FilterSearchResults()
{
    if (!GetDevice())
        return;
    const CPresenceIndex presence(CopyTable());
    bool bRemoved = false;
    for (int nRow = m_pSearchModel->rowCount() - 1; nRow >= 0; --nRow) {
        QStandardItem* pIP = m_pSearchModel->item(nRow, 4);
        QStandardItem* pPort = m_pSearchModel->item(nRow, 8);
        QStandardItem* pSerial = m_pSearchModel->item(nRow, 10);
        if (!pIP || !pPort || !pSerial)
            continue;
        // The rule here differs from the merge: a protocol 0 row is checked by serial or by the
        // address with the shown port text, and no empty-serial case applies.
        const int nProtocol = m_pSearchModel->item(nRow, 5)->data(Qt::UserRole).toInt();
        const std::string strIP = pIP->text().toStdString();
        const bool bPresent =
            nProtocol == 0
                ? (presence.IsSerialRegistered(pSerial->text().toStdString()) ||
                   presence.IsAddressPortRegistered(strIP, pPort->text().toInt()))
                : presence.IsAddressRegistered(strIP);
        if (!bPresent)
            continue;
        // The row's edit button is unset from its index before the row goes.
        m_pLstSearchResult->setIndexWidget(m_pSearchModel->index(nRow, 2), nullptr);
        m_pSearchModel->removeRow(nRow);
        bRemoved = true;
    }
    if (!bRemoved)
        return;
    // Numbers shown run from 1 without gaps again; when nothing was removed, the early return
    // skips this and the resize.
    for (int nRow = 0; nRow < m_pSearchModel->rowCount(); ++nRow)
        m_pSearchModel->item(nRow, 1)->setText(QString::number(nRow + 1));
    UpdateSearchHeaderCheck();
    ResizeColumns();
}

void CRemoteSetDlg::SearchResultToChannelInfo(REMOTE_CAMERA_INFO& r, int nRow)
{
    // Fields that are not in a search row are reset first, so a reused record carries nothing from
    // before.
    r.DeviceID.clear();
    r.Enable = true;
    r.Channel = 0;
    r.UserName = VdConst::DEFAULT_ADMIN_ACCOUNT;
    // The installation's default search password, unless the recorder's own login is known.
    r.Password = CInitInfoCfg::DefaultSearchPassword().toStdString();
    // Whenever a recorder is set, its own password replaces the default, even if empty.
    if (CDevice* pDevice = GetDevice())
        r.Password = pDevice->m_szPassword;
    const int nInputs = m_pSearchModel->item(nRow, 6)->data(Qt::UserRole).toInt();
    r.ChannelCount = nInputs > 1 ? nInputs : 1;
    QStandardItem* pIP = m_pSearchModel->item(nRow, 4);
    r.Address = pIP->text().toStdString();
    r.SubnetMask = pIP->data(Qt::UserRole).toString().toStdString();
    r.Gateway = pIP->data(Qt::UserRole + 1).toString().toStdString();
    // Port comes from the shown text; initialisation replaces it with the raw role port when that
    // is positive.
    r.Port = m_pSearchModel->item(nRow, 8)->text().toInt();
    r.Mac = m_pSearchModel->item(nRow, 7)->text().toStdString();
    r.ProtocolType = m_pSearchModel->item(nRow, 5)->data(Qt::UserRole).toInt();
    r.DeviceType = m_pSearchModel->item(nRow, 6)->text().toStdString();
    r.Name = m_pSearchModel->item(nRow, 9)->text().toStdString();
    r.SerialNo = m_pSearchModel->item(nRow, 10)->text().toStdString();
}

// Copies the connection fields into a free record for one channel and resets VideoInputChannels to
// 0.
static void FillFromResult(REMOTE_CAMERA_INFO& t, const REMOTE_CAMERA_INFO& r, int nChannel)
{
    t.DeviceID = r.DeviceID;
    t.Enable = r.Enable;
    t.Address = r.Address;
    t.SubnetMask = r.SubnetMask;
    t.Gateway = r.Gateway;
    t.Port = r.Port;
    t.ProtocolType = r.ProtocolType;
    t.UserName = r.UserName;
    t.Password = r.Password;
    t.DeviceType = r.DeviceType;
    t.ChannelCount = r.ChannelCount;
    t.Name = r.Name;
    t.Channel = nChannel;
    t.SerialNo = r.SerialNo;
    t.VideoInputChannels = 0;
}

bool CRemoteSetDlg::AddSearchResult(int nRow, REMOTE_TABLE_COPY& stTable)
{
    // Returns false to stop a batch (not initialised, or no room). Returns true when the camera is
    // already added, so the batch goes on with the next row.
    if (!IsRowInitialized(nRow)) {
        ShowMessage(tr("Please initialize the device first!"));
        return false;
    }
    REMOTE_CAMERA_INFO r;
    SearchResultToChannelInfo(r, nRow);
    // The row data already gives at least 1, and this guards the case of a zero count again.
    const int n = r.ChannelCount <= 0 ? 1 : r.ChannelCount;
    // Filled on a copy: a camera whose channels do not all fit leaves the table as it was.
    REMOTE_TABLE_COPY st = stTable;
    // For a multi-channel protocol 22 camera, each channel not yet added takes the next free
    // record. With n = 4, channels 0 and 2 present and free records [5, 9, 12], channel 1 goes
    // into record 5 and channel 3 into record 9.
    if (r.ProtocolType == 22 && n > 1) {
        std::vector<int> vecMissing;
        for (int k = 0; k < n; ++k) {
            if (!RemoteTableRules::IsChannelAdded(st, r.Address, r.Port, 22, k))
                vecMissing.push_back(k);
        }
        if (vecMissing.empty()) {
            ShowMessage(tr("The device has already been added."));
            return true;
        }
        const std::vector<int> vecFree = RemoteTableRules::FreeRecords(st);
        if (vecFree.size() < vecMissing.size()) {
            ShowMessage(tr("No enough free channel!"));
            return false;
        }
        for (size_t i = 0; i < vecMissing.size(); ++i)
            FillFromResult(st.vecRecords[static_cast<size_t>(vecFree[i])], r, vecMissing[i]);
        // Records the channel count for that address and port in the table copy.
        RemoteTableRules::SetChannelCount(st, r.Address, r.Port, n);
    } else {
        if (RemoteTableRules::IsChannelAdded(st, r.Address, r.Port, r.ProtocolType, 0)) {
            ShowMessage(tr("The device has already been added."));
            return true;
        }
        const std::vector<int> vecFree = RemoteTableRules::FreeRecords(st);
        if (vecFree.empty()) {
            ShowMessage(tr("No enough free channel!"));
            return false;
        }
        FillFromResult(st.vecRecords[static_cast<size_t>(vecFree.front())], r, 0);
        // Single record as channel 0. Its count is the camera's input count, not n.
        RemoteTableRules::SetChannelCount(st, r.Address, r.Port, r.ChannelCount);
    }
    // The caller's table changes only on success.
    stTable = st;
    return true;
}

void CRemoteSetDlg::OnBtnClickedAdd()
{
    const REMOTE_TABLE_COPY stBefore = CopyTable();
    // A full channel table stops the add before any checks are cleared.
    if (m_pChannelModel->rowCount() >= stBefore.nCount) {
        ShowMessage(tr("No enough free channel!"));
        return;
    }
    std::vector<int> vecRows;
    {
        // Blocked so that unchecking does not run OnSearchResultItemChanged per row. The header
        // and viewport are then refreshed by hand, since the view heard nothing.
        const QSignalBlocker blocker(m_pSearchModel);
        for (int nRow = 0; nRow < m_pSearchModel->rowCount(); ++nRow) {
            QStandardItem* pItem = m_pSearchModel->item(nRow, 0);
            if (pItem && pItem->checkState() == Qt::Checked) {
                vecRows.push_back(nRow);
                pItem->setCheckState(Qt::Unchecked);
            }
        }
    }
    UpdateSearchHeaderCheck();
    m_pLstSearchResult->viewport()->update();
    if (vecRows.empty()) {
        ShowMessage(tr("Please select devices you want to add."));
        return;
    }
    REMOTE_TABLE_COPY st = stBefore;
    // Stops at the first row that fails; rows added before it stay in the table.
    for (int nRow : vecRows) {
        if (!AddSearchResult(nRow, st))
            break;
    }
    // The table is always committed and sent; stBefore lets SaveRemoteChannels roll the recorder
    // back if sending fails.
    CommitTable(st);
    SaveRemoteChannels(&stBefore);
}

void CRemoteSetDlg::OnDbclickLstSearchResult(QModelIndex index)
{
    if (!index.isValid() || !GetDevice())
        return;
    const REMOTE_TABLE_COPY stBefore = CopyTable();
    REMOTE_TABLE_COPY st = stBefore;
    // Commits only on success, which includes the already-added case, where the table is
    // unchanged.
    if (AddSearchResult(index.row(), st)) {
        CommitTable(st);
        SaveRemoteChannels(&stBefore);
    }
}

void CRemoteSetDlg::OnBtnClickedInitialize()
{
    // The wizard is pointed at this recorder and emptied before the checked rows are queued into
    // it.
    m_pDevInitDlg->SetDevice(GetDevice());
    m_pDevInitDlg->Reset();
    int nAdded = 0;
    for (int nRow = 0; nRow < m_pSearchModel->rowCount(); ++nRow) {
        QStandardItem* pItem = m_pSearchModel->item(nRow, 0);
        // Only checked rows that are not yet initialised are queued; their check marks stay.
        if (!pItem || pItem->checkState() != Qt::Checked || IsRowInitialized(nRow))
            continue;
        REMOTE_CAMERA_INFO r;
        SearchResultToChannelInfo(r, nRow);
        // The wizard gets the raw port when it is positive, not the shown one.
        const int nRawPort = m_pSearchModel->item(nRow, 8)->data(Qt::UserRole).toInt();
        if (nRawPort > 0)
            r.Port = nRawPort;
        m_pDevInitDlg->AddDevice(r);
        ++nAdded;
    }
    if (nAdded == 0) {
        ShowMessage(tr("Please select one device that has not been initialized."));
        return;
    }
    RunRemoteDialog(m_pDevInitDlg);
}

void CRemoteSetDlg::OnBtnClickedModifyIP()
{
    std::vector<int> vecRows;
    for (int nRow = 0; nRow < m_pSearchModel->rowCount(); ++nRow) {
        QStandardItem* pItem = m_pSearchModel->item(nRow, 0);
        if (!pItem || pItem->checkState() != Qt::Checked)
            continue;
        // A single checked row that is not initialised cancels the whole change.
        if (!IsRowInitialized(nRow)) {
            ShowMessage(tr("Please initialize the device first!"));
            return;
        }
        vecRows.push_back(nRow);
    }
    if (vecRows.empty()) {
        ShowMessage(tr("Please select a remote device to modify IP address."));
        return;
    }
    CRemoteIPModifyDlg dlg(this);
    dlg.SetSelectedCount(static_cast<int>(vecRows.size()));
    if (RunRemoteDialog(&dlg) == QDialog::Accepted)
        ApplyModifyIP(vecRows, dlg);
}

void CRemoteSetDlg::OnSearchEditButtonClicked()
{
    int nRow = -1;
    // The row is found when the click arrives by matching the sender against each row's index
    // widget, since removals shift rows after the button was made.
    for (int i = 0; i < m_pSearchModel->rowCount(); ++i) {
        if (m_pLstSearchResult->indexWidget(m_pSearchModel->index(i, 2)) == sender())
            nRow = i;
    }
    if (nRow < 0)
        return;
    if (!IsRowInitialized(nRow)) {
        ShowMessage(tr("Please initialize the device first!"));
        return;
    }
    const int nProtocol = m_pSearchModel->item(nRow, 5)->data(Qt::UserRole).toInt();
    if (nProtocol != 0 && nProtocol != 22) {
        ShowMessage(tr("Device does not support."));
        return;
    }
    QStandardItem* pIP = m_pSearchModel->item(nRow, 4);
    CRemoteIPModifyDlg dlg(this);
    dlg.SetSelectedCount(1);
    // The dialog is pre-filled with the row's current address, mask and gateway from its roles.
    dlg.SetAddress(pIP->text(), pIP->data(Qt::UserRole).toString(), pIP->data(Qt::UserRole + 1).toString());
    if (RunRemoteDialog(&dlg) == QDialog::Accepted)
        ApplyModifyIP({nRow}, dlg);
}

void CRemoteSetDlg::ApplyModifyIP(const std::vector<int>& vecRows, CRemoteIPModifyDlg& dlg)
{
    CDevice* pDevice = GetDevice();
    if (!pDevice)
        return;
    REMOTE_IP_MODIFY_INFO stInfo;
    dlg.GetIPSettings(stInfo);
    // A step below 1 is passed on as 0.
    const int nStep = dlg.Step() >= 1 ? dlg.Step() : 0;
    QStringList lstUsed;
    std::vector<bool> vecChosen(static_cast<size_t>(m_pSearchModel->rowCount()), false);
    for (const int nRow : vecRows) {
        if (nRow >= 0 && nRow < m_pSearchModel->rowCount())
            vecChosen[static_cast<size_t>(nRow)] = true;
    }
    // Addresses of rows that are not being changed are passed as already used, so new addresses
    // avoid them.
    for (int nRow = 0; nRow < m_pSearchModel->rowCount(); ++nRow) {
        if (!vecChosen[static_cast<size_t>(nRow)])
            lstUsed.append(m_pSearchModel->item(nRow, 4)->text());
    }
    // One address is asked for each chosen row; lstNew[k] is given to vecRows[k].
    const QStringList lstNew = RemoteTableRules::AllocateAddresses(QString::fromStdString(stInfo.IPAddress),
                                                                   static_cast<int>(vecRows.size()), nStep, lstUsed);
    int nFailed = 0;
    int nTried = 0;
    for (size_t k = 0; k < vecRows.size(); ++k) {
        const int nRow = vecRows[k];
        if (nRow >= m_pSearchModel->rowCount())
            continue;
        stInfo.IPAddress = lstNew[static_cast<int>(k)].toStdString();
        stInfo.IPAddressOld = m_pSearchModel->item(nRow, 4)->text().toStdString();
        QStandardItem* pPort = m_pSearchModel->item(nRow, 8);
        const int nRawPort = pPort->data(Qt::UserRole).toInt();
        // The raw port is preferred and the shown port is the fallback, as in initialisation.
        stInfo.Port = nRawPort >= 1 ? nRawPort : pPort->text().toInt();
        stInfo.mac = m_pSearchModel->item(nRow, 7)->text().toStdString();
        ++nTried;
        if (!pDevice->ModifyRemoteDeviceIP(stInfo)) {
            ++nFailed;
            continue;
        }
        const QString strMac = QString::fromStdString(stInfo.mac).trimmed().toUpper();
        if (strMac.isEmpty())
            continue;
        // A static success records MAC to new IP, so the next merge drops results that still carry
        // the old address. DHCP drops the entry because the new address is unknown. The row itself
        // keeps its old address until a later search reports the new one.
        if (stInfo.DhcpEnable)
            m_mapChangedAddress.erase(strMac);
        else
            m_mapChangedAddress[strMac] = QString::fromStdString(stInfo.IPAddress);
    }
    // One message for the whole run, and only when something failed.
    if (nFailed > 0)
        ShowMessage(tr("%1 of %2 address changes failed.").arg(nFailed).arg(nTried));
}
