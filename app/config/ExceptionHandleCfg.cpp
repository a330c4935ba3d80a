/*
 * Drives the exception-handling settings page: login lockout limits, five device exception events,
 * and per-channel IPC event linkage (network abort plus motion, human and vehicle detection).
 * SetDevice fills the channel box and hides rows by device type. LoadExceptionHandle then copies
 * the general settings and event documents out of the device's event cache under LockCameraCfg and
 * fills the boxes. Both saves write the boxes back into that cache under the same lock, then call
 * the device's set method. m_stEvents holds each event's check boxes by event index and is shared
 * by filling, the Enable-click rule and saving.
 */
#include "ExceptionHandleCfg.h"

#include "device/CDevice.h"
#include "device/JsonAccess.h"
#include "widgets/CNotifyDlg.h"
#include "widgets/RangeValidator.h"
#include "widgets/StyledWidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QStyledItemDelegate>

namespace {

// TRY_MIN/TRY_MAX bound the try count in the line edit's validator and in the save check. The lock
// bounds are in minutes. The device stores seconds, converted with SECONDS_PER_MINUTE, so 10
// minutes is written as 600.
constexpr int TRY_MIN = 3;
constexpr int TRY_MAX = 30;
constexpr int LOCK_MIN_MINUTES = 5;
constexpr int LOCK_MAX_MINUTES = 120;
constexpr int SECONDS_PER_MINUTE = 60;

const char LINE_STYLE[] = "QLabel{background-color: #EDEFF5;}";

// The five exception events in the order of their rows, with their document names.
const char* const EXCEPTION_NAMES[] = {"StorageNotExist", "StorageFailure", "IPConflict", "MacConflict", "NetAbort"};

// A one-pixel-high label coloured by LINE_STYLE acts as a horizontal rule; the object name is set
// only when one is given.
QLabel* Separator(QWidget* parent, const char* szName = nullptr)
{
    auto* pLine = new QLabel(parent);
    pLine->setFixedHeight(1);
    pLine->setStyleSheet(LINE_STYLE);
    if (szName)
        pLine->setObjectName(szName);
    return pLine;
}

// Maps event index 0..4 to the cache member in row order, with no range check. The EVENT_
// constants used by the save loop index both m_stEvents and this table, so they must keep this
// order.
Json::Value* ExceptionDocument(CDevice::EVENT_CACHE& c, int nIndex)
{
    Json::Value* const MEMBERS[] = {&c.m_jsStorageNotExist, &c.m_jsStorageFailure, &c.m_jsIPConflict,
                                    &c.m_jsMacConflict, &c.m_jsNetAbort};
    return MEMBERS[nIndex];
}

// The event data of a channel document: its element [channel] when the table is an array, else the table.
Json::Value* ChannelEntry(Json::Value& jsDocument, int nChannel)
{
    // Non-const operator[] creates "params" and "table" when absent, so a document without them
    // gains a null table and that table is returned. A negative channel gives null, which the
    // caller skips.
    Json::Value& jsTable = jsDocument["params"]["table"];
    if (jsTable.isArray())
        return nChannel >= 0 ? &jsTable[static_cast<Json::ArrayIndex>(nChannel)] : nullptr;
    return &jsTable;
}

} // namespace

ExceptionHandleCfg::ExceptionHandleCfg(QWidget* parent)
    : QWidget(parent)
{
    setObjectName("ExceptionHandleCfg");
    setWindowTitle("ExceptionHandleCfg");
    resize(476, 876);
    // The outer layout keeps its top margin but zeroes the left, right and bottom margins. All
    // rows go into m_pGrid, whose row numbers SetRowsVisible relies on.
    auto* pOuter = new QGridLayout(this);
    pOuter->setObjectName("gridLayout_4");
    pOuter->setSpacing(6);
    pOuter->setHorizontalSpacing(0);
    pOuter->setContentsMargins(0, pOuter->contentsMargins().top(), 0, 0);
    m_pGrid = new QGridLayout();
    m_pGrid->setObjectName("gridLayout");
    m_pGrid->setSpacing(10);
    pOuter->addLayout(m_pGrid, 0, 0);

    auto heading = [&](const char* szName, const QString& strText, int nRow) {
        QLabel* pLabel = CreateHeadLabel(strText, this);
        pLabel->setObjectName(szName);
        m_pGrid->addWidget(pLabel, nRow, 0, 1, 4);
    };
    heading("labelExceptionHandle", tr("Exception Handle"), 0);
    m_pGrid->addWidget(Separator(this, "line9"), 1, 0, 1, 4);

    auto* pLabTimes = new QLabel(tr("Login Error Try Times"), this);
    pLabTimes->setObjectName("label_illegal_times");
    m_pLineEditIllegalTimes = new QLineEdit(this);
    m_pLineEditIllegalTimes->setObjectName("lineEditIllegalTimes");
    m_pLineEditIllegalTimes->setMinimumSize(160, 30);
    // This line edit is used only for IPC devices; other devices use m_pCombTryCount in the same
    // grid cell.
    m_pLineEditIllegalTimes->setValidator(new QIntValidator(TRY_MIN, TRY_MAX, m_pLineEditIllegalTimes));
    auto* pLabTimesHint = new QLabel(tr("Times(3~30)"), this);
    pLabTimesHint->setObjectName("label_illegal_times_hint");
    m_pGrid->addWidget(pLabTimes, 2, 0);
    m_pGrid->addWidget(m_pLineEditIllegalTimes, 2, 1);
    m_pGrid->addWidget(pLabTimesHint, 2, 2);
    auto* pLabLock = new QLabel(tr("Login Error Lock Time"), this);
    pLabLock->setObjectName("label_illegal_lock_time_2");
    m_pLineEditIllegalLockTime = new QLineEdit(this);
    m_pLineEditIllegalLockTime->setObjectName("lineEditIllegalLockTime");
    m_pLineEditIllegalLockTime->setMinimumSize(160, 30);
    // One validator for the page's life; each fill only sets its range.
    m_pLineEditIllegalLockTime->setValidator(
        new RangeValidator(LOCK_MIN_MINUTES, LOCK_MAX_MINUTES, m_pLineEditIllegalLockTime));
    m_pLabelLockTime = new QLabel(tr("Mintues(%1-%2)").arg(LOCK_MIN_MINUTES).arg(LOCK_MAX_MINUTES), this);
    m_pLabelLockTime->setObjectName("label_illegal_lock_time");
    m_pGrid->addWidget(pLabLock, 3, 0);
    m_pGrid->addWidget(m_pLineEditIllegalLockTime, 3, 1);
    m_pGrid->addWidget(m_pLabelLockTime, 3, 2);
    m_pGrid->addWidget(Separator(this, "line"), 4, 0, 1, 4);

    // Object names and untranslated texts for one event row. QT_TR_NOOP only marks a text for
    // translation; tr() is applied when the label is built.
    struct ROW
    {
        const char* szLabelName;
        const char* szText;
        const char* szEnable;
        const char* szTip;
        const char* szBeep;
    };
    const ROW ROWS[] = {
        {"labelNoStorageDevice", QT_TR_NOOP("No Storage Device"), "chkEnableNoStorageDevice", "chkScreenTipsNoStorage",
         "chkBeepNoStorage"},
        {"labelStorageDeviceError", QT_TR_NOOP("Storage Device Error"), "chkEnableStorageDeviceError",
         "chkScreenTipsStorageError", "chkBeepStorageError"},
        {"labelIPConflict", QT_TR_NOOP("IP Conflict"), "chkEnableIPConflict", "chkScreenTipsIP", "chkBeepIP"},
        {"labelMACConflict", QT_TR_NOOP("MAC Conflict"), "chkEnableMACConflict", "chkScreenTipsMAC", "chkBeepMAC"},
        {"labelNetDisconnect", QT_TR_NOOP("Network Disconnect"), "chkEnableNetDisconnect", "chkScreenTipsNet",
         "chkBeepNet"},
    };
    // Each event takes up to three grid rows. Row nRow holds the label and Enable box, nRow+1
    // holds the tip and beep boxes, and nRow+2 holds an optional separator. The boxes are stored
    // in m_stEvents[nIndex].
    auto eventRows = [&](int nIndex, const ROW& r, int nRow, bool bSeparator) {
        auto* pLabel = new QLabel(tr(r.szText), this);
        pLabel->setObjectName(r.szLabelName);
        EVENT_BOXES& e = m_stEvents[nIndex];
        e.pEnable = new QCheckBox(tr("Enable"), this);
        e.pEnable->setObjectName(r.szEnable);
        e.pTip = new QCheckBox(tr("Screen Tips"), this);
        e.pTip->setObjectName(r.szTip);
        e.pBeep = new QCheckBox(tr("Alarm Sound"), this);
        e.pBeep->setObjectName(r.szBeep);
        connect(e.pEnable, &QCheckBox::clicked, this, &ExceptionHandleCfg::OnChkEnableClicked);
        m_pGrid->addWidget(pLabel, nRow, 0);
        m_pGrid->addWidget(e.pEnable, nRow, 1);
        m_pGrid->addWidget(new QLabel(tr("Tips Type"), this), nRow + 1, 0);
        m_pGrid->addWidget(e.pTip, nRow + 1, 1);
        m_pGrid->addWidget(e.pBeep, nRow + 1, 2);
        if (bSeparator)
            m_pGrid->addWidget(Separator(this), nRow + 2, 0, 1, 4);
    };
    // The five events start at rows 9, 12, 15, 18 and 21. The last one has no separator, so this
    // block ends at row 22, which matches the range SetRowsVisible hides for cameras.
    for (int n = 0; n < 5; ++n)
        eventRows(n, ROWS[n], 9 + n * 3, n < 4);
    m_pBtnOK = CreateTopButton(tr("Save"), this);
    m_pBtnOK->setObjectName("btnOK");
    m_pGrid->addWidget(m_pBtnOK, 23, 3);

    heading("labelIPCEventLinkage", tr("IPC Event Linkage"), 24);
    m_pGrid->addWidget(Separator(this), 25, 0, 1, 4);
    m_pGrid->addWidget(new QLabel(tr("Channel"), this), 26, 0);
    m_pCombChannel = new QComboBox(this);
    m_pCombChannel->setObjectName("combChannel");
    m_pCombChannel->setMinimumSize(160, 30);
    m_pGrid->addWidget(m_pCombChannel, 26, 1);
    // The IPC network abort uses rows 27 to 29 and is the only linkage event with an Enable box.
    eventRows(EVENT_IPC_NET_ABORT,
              {"labelIPCNetAbort", QT_TR_NOOP("IPC Network Abort Alarm"), "chkEnableIPCNetAbort",
               "chkScreenTipsIPCNetAbort", "chkBeepIPCNetAbort"},
              27, true);
    const ROW DETECTIONS[] = {
        {"", QT_TR_NOOP("Motion Detection"), "", "chkScreenTipsMotionDetect", "chkBeepMotionDetect"},
        {"", QT_TR_NOOP("Human Detection"), "", "chkScreenTipsHumanDetect", "chkBeepHumanDetect"},
        {"", QT_TR_NOOP("Vehicle Detection"), "", "chkScreenTipsVehicleDetect", "chkBeepVehicleDetect"},
    };
    // The detections take rows 30 to 32 at indices EVENT_MOTION + n, with tip and beep boxes only.
    // Filling and saving skip their Enable slot.
    for (int n = 0; n < 3; ++n) {
        EVENT_BOXES& e = m_stEvents[EVENT_MOTION + n];
        e.pTip = new QCheckBox(tr("Screen Tips"), this);
        e.pTip->setObjectName(DETECTIONS[n].szTip);
        e.pBeep = new QCheckBox(tr("Alarm Sound"), this);
        e.pBeep->setObjectName(DETECTIONS[n].szBeep);
        m_pGrid->addWidget(new QLabel(tr(DETECTIONS[n].szText), this), 30 + n, 0);
        m_pGrid->addWidget(e.pTip, 30 + n, 1);
        m_pGrid->addWidget(e.pBeep, 30 + n, 2);
    }
    m_pBtnSaveIPC = CreateTopButton(tr("Save"), this);
    m_pBtnSaveIPC->setObjectName("btnSaveIPC");
    m_pGrid->addWidget(m_pBtnSaveIPC, 33, 3);
    // The expanding spacer in row 34 keeps the rows packed at the top.
    m_pGrid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 34, 0);

    // Fixed try counts for devices that are not IPC cameras. Each item carries its number as data
    // for findData and the save. The box starts hidden because SetDevice chooses between it and
    // the line edit.
    m_pCombTryCount = new QComboBox(this);
    for (int nCount : {3, 5, 10, 20, 30})
        m_pCombTryCount->addItem(QString::number(nCount), nCount);
    m_pCombTryCount->setMinimumSize(m_pLineEditIllegalTimes->minimumSize());
    m_pCombTryCount->hide();
    m_pGrid->addWidget(m_pCombTryCount, 2, 1);
    // A QStyledItemDelegate lets style sheets apply to the drop-down items.
    m_pCombChannel->setItemDelegate(new QStyledItemDelegate(m_pCombChannel));
    m_pCombTryCount->setItemDelegate(new QStyledItemDelegate(m_pCombTryCount));

    connect(m_pBtnOK, &QPushButton::clicked, this, &ExceptionHandleCfg::OnBtnSaveClicked);
    connect(m_pBtnSaveIPC, &QPushButton::clicked, this, &ExceptionHandleCfg::OnBtnSaveIPCClicked);
    connect(m_pCombChannel, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ExceptionHandleCfg::SlotCombChannelChanged);
}

// Rows are inclusive and columns run 0 to 3. Cells without a widget, such as the spacer, are
// skipped. m_pCombTryCount is left alone because SetDevice sets its visibility separately. A
// widget spanning several columns is simply set more than once.
void ExceptionHandleCfg::SetRowsVisible(int nFirst, int nLast, bool bVisible)
{
    for (int nRow = nFirst; nRow <= nLast; ++nRow) {
        for (int nColumn = 0; nColumn < 4; ++nColumn) {
            QLayoutItem* pItem = m_pGrid->itemAtPosition(nRow, nColumn);
            if (pItem && pItem->widget() && pItem->widget() != m_pCombTryCount)
                pItem->widget()->setVisible(bVisible);
        }
    }
}

// The signal blocker stops the rebuild from reaching SlotCombChannelChanged, which would query the
// device before any load. A device always gets at least one channel: with m_nChannelNum 0 the box
// gets item "1" carrying data 0. A null device leaves the box empty with index -1.
void ExceptionHandleCfg::SetDevice(CDevice* device)
{
    m_pDevice = device;
    {
        const QSignalBlocker blocker(m_pCombChannel);
        m_pCombChannel->clear();
        const int nCount = device ? std::max<int>(device->m_nChannelNum.load(), 1) : 0;
        for (int n = 0; n < nCount; ++n)
            m_pCombChannel->addItem(QString::number(n + 1), n);
        m_pCombChannel->setCurrentIndex(nCount > 0 ? 0 : -1);
    }
    // IPC cameras hide the event rows (9 to 22) and the linkage section (24 to 33), and show the
    // line edit instead of the try-count box. The Save button in row 23 stays shown.
    const bool bCamera = device && device->m_strDevType == "IPC";
    SetRowsVisible(9, 22, !bCamera);
    SetRowsVisible(24, 33, !bCamera);
    m_pCombTryCount->setVisible(!bCamera);
    m_pLineEditIllegalTimes->setVisible(bCamera);
    m_pBtnOK->show();
}

// Returns the 0-based channel from the item data, or 0 when nothing is selected.
int ExceptionHandleCfg::SelectedChannel() const
{
    return m_pCombChannel->currentIndex() >= 0 ? m_pCombChannel->currentData().toInt() : 0;
}

// pTableIn is a const Json::Value* or null; null is read as a null value, so every lookup fails. A
// missing tip or beep key disables that box and leaves its previous check state. Only the
// network-abort Enable box is disabled when "Enable" is absent.
void ExceptionHandleCfg::FillEvent(int nIndex, const void* pTableIn)
{
    const Json::Value& jsTable = pTableIn ? *static_cast<const Json::Value*>(pTableIn) : Json::Value::nullSingleton();
    EVENT_BOXES& e = m_stEvents[nIndex];
    if (e.pEnable) {
        e.pEnable->setChecked(JsonIsTrue(JsonPath(jsTable, {"Enable"})));
        if (nIndex == EVENT_IPC_NET_ABORT)
            e.pEnable->setEnabled(JsonPath(jsTable, {"Enable"}) != nullptr);
    }
    const Json::Value* pTip = JsonPath(jsTable, {"EventHandler", "TipEnable"});
    e.pTip->setEnabled(pTip != nullptr);
    if (pTip)
        e.pTip->setChecked(JsonIsTrue(pTip));
    const Json::Value* pBeep = JsonPath(jsTable, {"EventHandler", "BeepEnable"});
    e.pBeep->setEnabled(pBeep != nullptr);
    if (pBeep)
        e.pBeep->setChecked(JsonIsTrue(pBeep));
}

// The four documents are copied under the lock, so the widgets are filled without holding it. For
// a detection, a channel beyond its array's size gives null, which disables its boxes. A table
// that is not an array is used whole. The indices EVENT_IPC_NET_ABORT + n must equal the
// EVENT_MOTION + n - 1 indices the save uses.
void ExceptionHandleCfg::FillChannelEvents()
{
    const int nChannel = SelectedChannel();
    Json::Value jsDocs[4];
    {
        auto lock = m_pDevice->LockCameraCfg();
        CDevice::EVENT_CACHE& c = m_pDevice->EventCache();
        jsDocs[0] = c.m_jsNetMonitorAbort;
        jsDocs[1] = c.m_jsChnMotionDetect;
        jsDocs[2] = c.m_jsHumanDetect;
        jsDocs[3] = c.m_jsVehicleDetect;
    }
    // Network abort uses element 0 of an array table; the detections the channel's element.
    const Json::Value* pAbort = JsonPath(jsDocs[0], {"params", "table"});
    if (pAbort && pAbort->isArray())
        pAbort = pAbort->size() > 0 ? &(*pAbort)[0] : nullptr;
    FillEvent(EVENT_IPC_NET_ABORT, pAbort);
    for (int n = 1; n < 4; ++n) {
        const Json::Value* pTable = JsonPath(jsDocs[n], {"params", "table"});
        if (pTable && pTable->isArray()) {
            const Json::ArrayIndex nIndex = static_cast<Json::ArrayIndex>(nChannel);
            pTable = nIndex < pTable->size() ? &(*pTable)[nIndex] : nullptr;
        }
        FillEvent(EVENT_IPC_NET_ABORT + n, pTable);
    }
}

// The IPC save is enabled only for an NVR whose selected channel IsRemoteChannelLive reports as
// live. Otherwise every box from EVENT_IPC_NET_ABORT up to EVENT_COUNT is disabled, overriding
// FillEvent. This must therefore run after FillChannelEvents.
void ExceptionHandleCfg::ApplyChannelRule()
{
    const bool bLive = m_pDevice && m_pDevice->m_strDevType == "NVR" && m_pDevice->IsRemoteChannelLive(SelectedChannel());
    m_pBtnSaveIPC->setEnabled(bLive);
    if (bLive)
        return;
    for (int n = EVENT_IPC_NET_ABORT; n < EVENT_COUNT; ++n) {
        const EVENT_BOXES& e = m_stEvents[n];
        for (QCheckBox* pBox : {e.pEnable, e.pTip, e.pBeep}) {
            if (pBox)
                pBox->setEnabled(false);
        }
    }
}

void ExceptionHandleCfg::LoadExceptionHandle()
{
    if (!m_pDevice)
        return;
    // The label text and validator range are reset on each load. The validator is reached through
    // its const pointer and cast back to change its range.
    m_pLabelLockTime->setText(tr("Mintues(%1-%2)").arg(LOCK_MIN_MINUTES).arg(LOCK_MAX_MINUTES));
    if (auto* pValidator = dynamic_cast<const RangeValidator*>(m_pLineEditIllegalLockTime->validator()))
        const_cast<RangeValidator*>(pValidator)->SetRange(LOCK_MIN_MINUTES, LOCK_MAX_MINUTES);
    BK_GENERAL_CFG stGeneral;
    Json::Value jsEvents[5];
    {
        auto lock = m_pDevice->LockCameraCfg();
        CDevice::EVENT_CACHE& c = m_pDevice->EventCache();
        stGeneral = c.m_stGeneralCfg;
        for (int n = 0; n < 5; ++n)
            jsEvents[n] = *ExceptionDocument(c, n);
    }
    const bool bCamera = m_pDevice->m_strDevType == "IPC";
    if (bCamera) {
        m_pLineEditIllegalTimes->setText(QString::number(stGeneral.nLockLoginTimes));
    } else {
        // Worked example: a device count of 7 is inserted after 3 and 5, at index 2, keeping the
        // items ascending. A count of 50 is out of range, so nIndex stays -1 and item 0 ("3") is
        // selected; a save then writes 3.
        int nIndex = m_pCombTryCount->findData(stGeneral.nLockLoginTimes);
        // A count within the range that is no item is added, so a save keeps it.
        if (nIndex < 0 && stGeneral.nLockLoginTimes >= TRY_MIN && stGeneral.nLockLoginTimes <= TRY_MAX) {
            int nAt = 0;
            while (nAt < m_pCombTryCount->count() && m_pCombTryCount->itemData(nAt).toInt() < stGeneral.nLockLoginTimes)
                ++nAt;
            m_pCombTryCount->insertItem(nAt, QString::number(stGeneral.nLockLoginTimes), stGeneral.nLockLoginTimes);
            nIndex = nAt;
        }
        m_pCombTryCount->setCurrentIndex(nIndex >= 0 ? nIndex : 0);
    }
    // Shown as read, in whole minutes (59 s shows 0, which a save leaves alone); the validator only judges typing.
    const QValidator* pValidator = m_pLineEditIllegalLockTime->validator();
    m_pLineEditIllegalLockTime->setValidator(nullptr);
    // Worked example: 600 seconds shows as 10.
    m_pLineEditIllegalLockTime->setText(QString::number(stGeneral.nLoginFailLockTime / SECONDS_PER_MINUTE));
    m_pLineEditIllegalLockTime->setValidator(pValidator);
    // For cameras, loading stops after the login settings, because their event rows are hidden.
    if (bCamera)
        return;
    m_pDevice->GetRemoteCameras(false);
    // The five device events read each document's table directly, without array indexing.
    for (int n = 0; n < 5; ++n)
        FillEvent(n, JsonPath(jsEvents[n], {"params", "table"}));
    FillChannelEvents();
    ApplyChannelRule();
}

// The index argument is ignored; the channel comes from SelectedChannel. The channel's event
// configuration is requested before the refill, and the live rule is applied last.
void ExceptionHandleCfg::SlotCombChannelChanged(int /*index*/)
{
    if (!m_pDevice)
        return;
    if (m_pDevice->m_strDevType == "NVR")
        m_pDevice->GetRemoteCameras(false);
    m_pDevice->GetChannelEventConfig(SelectedChannel(), false);
    FillChannelEvents();
    ApplyChannelRule();
}

// Only checking Enable acts: it turns on the tip and beep of the same event where those boxes are
// enabled. Unchecking leaves them unchanged. sender() picks the row.
void ExceptionHandleCfg::OnChkEnableClicked(bool checked)
{
    if (!checked)
        return;
    for (const EVENT_BOXES& e : m_stEvents) {
        if (e.pEnable != sender())
            continue;
        if (e.pTip->isEnabled())
            e.pTip->setChecked(true);
        if (e.pBeep->isEnabled())
            e.pBeep->setChecked(true);
    }
}

// The checks run in this order: device, empty lock time, empty or missing try count, try range.
// Text that is only partly valid, such as "1", passes the validator but fails the range check
// here.
void ExceptionHandleCfg::OnBtnSaveClicked()
{
    if (!m_pDevice) {
        CNotifyDlg::ShowMsgBox(tr("Device is not set!"), this, NOTIFY_OK, true);
        return;
    }
    const bool bCamera = m_pDevice->m_strDevType == "IPC";
    if (m_pLineEditIllegalLockTime->text().isEmpty()) {
        CNotifyDlg::ShowMsgBox(tr("Login error lock time cannot be empty!"), this, NOTIFY_OK, true);
        return;
    }
    int nTries = 0;
    if (bCamera) {
        if (m_pLineEditIllegalTimes->text().isEmpty()) {
            CNotifyDlg::ShowMsgBox(tr("Login error times cannot be empty!"), this, NOTIFY_OK, true);
            return;
        }
        nTries = m_pLineEditIllegalTimes->text().toInt();
    } else {
        if (m_pCombTryCount->currentIndex() < 0) {
            CNotifyDlg::ShowMsgBox(tr("Login error times cannot be empty!"), this, NOTIFY_OK, true);
            return;
        }
        nTries = m_pCombTryCount->currentData().toInt();
    }
    if (nTries < TRY_MIN || nTries > TRY_MAX) {
        CNotifyDlg::ShowMsgBox(tr("Login error times must be between %1 and %2!").arg(TRY_MIN).arg(TRY_MAX), this,
                               NOTIFY_OK, true);
        return;
    }
    // Zero minutes gives 0 seconds. The stored lock time is then left unchanged, which matches a
    // read value under a minute showing as 0.
    const int nLockSeconds = m_pLineEditIllegalLockTime->text().toInt() * SECONDS_PER_MINUTE;
    {
        auto lock = m_pDevice->LockCameraCfg();
        CDevice::EVENT_CACHE& c = m_pDevice->EventCache();
        c.m_stGeneralCfg.nLockLoginTimes = nTries;
        if (nLockSeconds > 0)
            c.m_stGeneralCfg.nLoginFailLockTime = nLockSeconds;
        // Operator[] creates missing members, so each event table gains Enable and both handler
        // flags. The checked state is written even for boxes that are disabled.
        if (!bCamera) {
            for (int n : {EVENT_IP_CONFLICT, EVENT_MAC_CONFLICT, EVENT_NET_DISCONNECT, EVENT_NO_STORAGE,
                          EVENT_STORAGE_ERROR}) {
                Json::Value& jsTable = (*ExceptionDocument(c, n))["params"]["table"];
                jsTable["Enable"] = m_stEvents[n].pEnable->isChecked();
                jsTable["EventHandler"]["TipEnable"] = m_stEvents[n].pTip->isChecked();
                jsTable["EventHandler"]["BeepEnable"] = m_stEvents[n].pBeep->isChecked();
            }
        }
    }
    // The device call runs after the lock scope has released the cache.
    m_pDevice->SetExceptionHandleConfig();
}

void ExceptionHandleCfg::OnBtnSaveIPCClicked()
{
    if (!m_pDevice) {
        CNotifyDlg::ShowMsgBox(tr("Device is not set!"), this, NOTIFY_OK, true);
        return;
    }
    const int nChannel = SelectedChannel();
    {
        auto lock = m_pDevice->LockCameraCfg();
        CDevice::EVENT_CACHE& c = m_pDevice->EventCache();
        Json::Value& jsAbortTable = c.m_jsNetMonitorAbort["params"]["table"];
        // An array table writes element 0, which operator[] creates when the array is empty. Any
        // other table is written whole, which matches how FillChannelEvents reads it.
        Json::Value& jsAbort = jsAbortTable.isArray() ? jsAbortTable[0u] : jsAbortTable;
        const EVENT_BOXES& e = m_stEvents[EVENT_IPC_NET_ABORT];
        jsAbort["Enable"] = e.pEnable->isChecked();
        jsAbort["EventHandler"]["TipEnable"] = e.pTip->isChecked();
        jsAbort["EventHandler"]["BeepEnable"] = e.pBeep->isChecked();
        Json::Value* pDocs[] = {&c.m_jsChnMotionDetect, &c.m_jsHumanDetect, &c.m_jsVehicleDetect};
        for (int n = 0; n < 3; ++n) {
            // The detections write only the tip and beep flags into the selected channel's entry.
            // A null entry, from a negative channel, is skipped.
            Json::Value* pEntry = ChannelEntry(*pDocs[n], nChannel);
            if (!pEntry)
                continue;
            (*pEntry)["EventHandler"]["TipEnable"] = m_stEvents[EVENT_MOTION + n].pTip->isChecked();
            (*pEntry)["EventHandler"]["BeepEnable"] = m_stEvents[EVENT_MOTION + n].pBeep->isChecked();
        }
    }
    // Sends only the selected channel. The button is enabled only when ApplyChannelRule found that
    // channel live.
    m_pDevice->SetChannelEventConfig(nChannel);
}
