/*
 * Builds and drives a system configuration page: a filterable device tree on the left, and on the
 * right a row of navigation radio buttons over a scrollable grid of settings sections. The
 * sections are local settings, time sync, DST, time zone, reboot, restore, config profile,
 * password and batch forms. Every operation button is recorded in m_mapOperations and shares
 * SlotBtnSysConfigClicked. Navigation buttons scroll the grid to the section head recorded for
 * them in m_mapNavigation. A one-second timer refreshes the PC clock and runs any device-list
 * rebuild that ResetCtrl had to defer. The password rule record and its mutex belong to this
 * object, but their addresses are handed out through m_stSettings.
 */
#include "CSystemConfigUI.h"

#include "CDevBatchConfig.h"

#include "device/CDeviceManager.h"
#include "device/IDevice.h"
#include "foundation/CInitInfoCfg.h"
#include "widgets/CDeviceLoginDlg.h"
#include "widgets/CDeviceTreeIndex.h"
#include "widgets/CNotifyDlg.h"
#include "widgets/NoFocusDelegate.h"
#include "widgets/QCustomRadioBox.h"
#include "widgets/QPasswordEdit.h"
#include "widgets/QPasswordLevel.h"
#include "widgets/RangeValidator.h"
#include "widgets/StyledWidgets.h"
#include "widgets/WaitingWidget.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimeEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cstring>

namespace {

// Period of m_timerClock, so the PC clock label and the deferred-rebuild check in TickClock run
// once per second.
const int CLOCK_INTERVAL_MS = 1000;
// Passed to WaitingWidget::SetTimeout in InitUI; the unit is seconds, per the constant's suffix.
const int WAITING_TIMEOUT_S = 20;
// Fixed width of the device tree. With the page layout's horizontal margins at 0 and 15 px of
// spacing after the left column, the gap runs from about x=240 to x=255, which is where paintEvent
// draws its strip.
const int TREE_WIDTH = 240;

// Gives each combo a QStyledItemDelegate so its popup items are drawn through the style, letting
// style sheet rules reach them. All combos on the page share the same minimum size.
QComboBox* MakeCombo(QWidget* pParent)
{
    auto* pCombo = new QComboBox(pParent);
    pCombo->setItemDelegate(new QStyledItemDelegate(pCombo));
    pCombo->setMinimumSize(90, 35);
    return pCombo;
}

QLineEdit* MakeEdit(QWidget* pParent)
{
    auto* pEdit = new QLineEdit(pParent);
    pEdit->setMinimumSize(90, 30);
    return pEdit;
}

} // namespace

// The rule record and mutex live on the heap behind owning pointers, so the raw addresses stored
// in m_stSettings stay stable for this widget's lifetime.
CSystemConfigUI::CSystemConfigUI(QWidget* parent)
    : QWidget(parent)
    , m_pPasswordRule(new PasswordRuleRecord())
    , m_pPasswordRuleLock(new std::mutex())
{
    // Starts the record from all-zero bytes, the same state EnablePasswordEdits(false) restores.
    // That function takes the lock before wiping it.
    std::memset(m_pPasswordRule.get(), 0, sizeof(PasswordRuleRecord));
    m_stSettings.pPasswordRule = m_pPasswordRule.get();
    m_stSettings.pPasswordRuleLock = m_pPasswordRuleLock.get();
    m_stSettings.pPasswordRuleFilled = &m_bPasswordRuleFilled;
    // InitUI must run before setFocus, because it creates every child control and the layouts that
    // the focus change acts on.
    InitUI();
    setFocus();
}

CSystemConfigUI::~CSystemConfigUI()
{
    // Stops the clock first so no TickClock call touches controls while the widget is being torn
    // down.
    m_timerClock.stop();
    // Tears down the CDevBatchConfig instance together with this page.
    CDevBatchConfig::DestroyInstance();
    delete m_pNotifyDlg;
    m_pNotifyDlg = nullptr;
}

// Assembly order matters. BuildGrid creates the section head labels, and the m_mapNavigation
// inserts near the end need those labels to already exist. InitBatchControls runs right after
// BuildGrid, once the batch widgets exist.
void CSystemConfigUI::InitUI()
{
    setObjectName("SystemConfigUI");
    auto* pPageLayout = new QHBoxLayout(this);
    pPageLayout->setSpacing(0);
    pPageLayout->setContentsMargins(0, 10, 0, 10);
    BuildLeftColumn(pPageLayout);
    pPageLayout->addSpacing(15);

    auto* pRight = new QVBoxLayout();
    pRight->setSpacing(0);
    pRight->setContentsMargins(0, 0, 0, 0);
    auto* pNavRow = new QHBoxLayout();
    pNavRow->setContentsMargins(0, 0, 0, 0);
    // All six navigation buttons share one slot, which tells them apart through sender() and
    // m_mapNavigation.
    radioNavLocal = CreateNavRadioBox(tr("Local"), this, SLOT(SlotNavBtnClicked()));
    radioNavTiming = CreateNavRadioBox(tr("Timing"), this, SLOT(SlotNavBtnClicked()));
    radioNavReboot = CreateNavRadioBox(tr("Reboot"), this, SLOT(SlotNavBtnClicked()));
    radioNavRestore = CreateNavRadioBox(tr("Restore"), this, SLOT(SlotNavBtnClicked()));
    radioNavPassword = CreateNavRadioBox(tr("Password"), this, SLOT(SlotNavBtnClicked()));
    radioNavBatch = CreateNavRadioBox(tr("Batch"), this, SLOT(SlotNavBtnClicked()));
    for (QAbstractButton* pNav :
         {radioNavLocal, radioNavTiming, radioNavReboot, radioNavRestore, radioNavPassword, radioNavBatch})
        pNavRow->addWidget(pNav);
    pNavRow->addStretch();
    pRight->addLayout(pNavRow);

    // The grid sits inside a resizable scroll area, so SlotNavBtnClicked can jump between sections
    // by setting the vertical scroll bar.
    scrollArea = new QScrollArea(this);
    scrollArea->setWidgetResizable(true);
    auto* pContent = new QWidget(scrollArea);
    pContent->setObjectName("widget");
    pContent->setStyleSheet("QWidget#widget{background: transparent;}");
    auto* pContentLayout = new QVBoxLayout(pContent);
    pContentLayout->setContentsMargins(10, 10, 10, 10);
    auto* pGrid = new QGridLayout();
    pGrid->setContentsMargins(0, 0, 0, 0);
    pGrid->setVerticalSpacing(10);
    pGrid->setHorizontalSpacing(20);
    BuildGrid(pGrid, pContent);
    InitBatchControls();
    pContentLayout->addLayout(pGrid);
    pContentLayout->addStretch();
    scrollArea->setWidget(pContent);
    pRight->addWidget(scrollArea);

    auto* pBottom = new QHBoxLayout();
    pBottom->setContentsMargins(20, 20, 20, 10);
    pBottom->setSpacing(20);
    // Starts at zero selected devices. DoCommand writes the same text back on Refresh and Filter.
    labDevNum = new QLabel(tr("You have selected %1 device(s).").arg(0), this);
    labDevNum->setObjectName("labDevNum");
    labDevNum->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    labDevNum->setStyleSheet("QLabel{font: bold 16px; padding-left: 20px }");
    pBottom->addWidget(labDevNum);
    pBottom->addStretch();
    pRight->addLayout(pBottom);
    pPageLayout->addLayout(pRight);

    m_pWaiting = new WaitingWidget(this);
    m_pWaiting->SetEscStop(false);
    m_pWaiting->SetTimeout(WAITING_TIMEOUT_S);
    m_pNotifyDlg = new CNotifyDlg(this);
    m_pNotifyDlg->SetFadeEffect(false, true, 200, 200);
    m_pLoginDlg = new CDeviceLoginDlg(this);
    connect(m_pLoginDlg, &CDeviceLoginDlg::SigLoginClicked, this, &CSystemConfigUI::SlotLoginClicked);

    m_timerClock.setInterval(CLOCK_INTERVAL_MS);
    // The lambda keeps the timer's connection tied to this object, and the timer is stopped in the
    // destructor.
    connect(&m_timerClock, &QTimer::timeout, this, [this] { TickClock(); });
    m_timerClock.start();
    PostInitUI();

    // Only six heads can be reached from the navigation row. The DST, time zone, manual reboot,
    // config profile and GB28181 heads have no entry, so they are reached only by scrolling.
    m_mapNavigation.insert(radioNavLocal, labLocalSetting);
    m_mapNavigation.insert(radioNavTiming, labSyncTime);
    m_mapNavigation.insert(radioNavReboot, labAutoRebootHead);
    m_mapNavigation.insert(radioNavRestore, labRestoreHead);
    m_mapNavigation.insert(radioNavPassword, labModifyPsdHead);
    m_mapNavigation.insert(radioNavBatch, labBatchHead);
    radioNavLocal->setChecked(true);
    InitTimeControls();
}

// The caller must pass a QBoxLayout, because the new column is added through a static_cast. InitUI
// passes its QHBoxLayout.
void CSystemConfigUI::BuildLeftColumn(QLayout* pLayout)
{
    auto* pLeft = new QVBoxLayout();
    pLeft->setSpacing(6);
    pLeft->setContentsMargins(0, 0, 0, 0);
    auto* pFilterRow = new QHBoxLayout();
    pFilterRow->setContentsMargins(0, 0, 0, 0);
    editFilter = new QLineEdit(this);
    editFilter->setFixedSize(190, 30);
    editFilter->setPlaceholderText(tr("Search"));
    btnFilter = new QToolButton(this);
    btnFilter->setFixedSize(32, 32);
    btnFilter->setIcon(QIcon(":/VdProvix/Resources/Skin/btn_filter_nor.png"));
    btnFilter->setIconSize(QSize(32, 32));
    btnFilter->setToolTip(tr("Refresh"));
    // The filter button is also triggered from the keyboard: DoCommand("EnterClicked") emits its
    // clicked signal when the search box has focus.
    connect(btnFilter, &QToolButton::clicked, this, &CSystemConfigUI::SlotBtnFilterClicked);
    pFilterRow->addWidget(editFilter);
    pFilterRow->addWidget(btnFilter);
    pLeft->addLayout(pFilterRow);

    treeDevice = new QTreeWidget(this);
    treeDevice->setFixedWidth(TREE_WIDTH);
    treeDevice->setColumnCount(2);
    treeDevice->setHeaderHidden(true);
    treeDevice->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    treeDevice->header()->setStretchLastSection(false);
    treeDevice->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Horizontal scrolling is off and its signals are blocked, so columns resized to their
    // contents never produce scroll traffic inside the fixed 240 px tree.
    treeDevice->horizontalScrollBar()->blockSignals(true);
    treeDevice->setFocusPolicy(Qt::ClickFocus);
    treeDevice->setAnimated(true);
    treeDevice->setIconSize(QSize(50, 50));
    treeDevice->setMouseTracking(true);
    treeDevice->setContextMenuPolicy(Qt::CustomContextMenu);
    treeDevice->setItemDelegate(new NoFocusDelegate(treeDevice));
    // The index object is built on the tree and kept in m_pTreeIndex.
    m_pTreeIndex = new CDeviceTreeIndex(treeDevice);
    connect(treeDevice, &QTreeWidget::itemChanged, this, &CSystemConfigUI::SlotItemChanged);
    connect(treeDevice, &QTreeWidget::itemClicked, this, &CSystemConfigUI::SlotItemClicked);
    connect(treeDevice, &QTreeWidget::itemDoubleClicked, this, &CSystemConfigUI::SlotItemDoubleClicked);
    pLeft->addWidget(treeDevice);
    editFilter->setFocus();
    static_cast<QBoxLayout*>(pLayout)->addLayout(pLeft);
}

// Creates a styled button and records which operation it stands for. All such buttons feed one
// shared slot, so the map entry is the only thing that tells them apart.
QPushButton* CSystemConfigUI::AddOperationButton(const QString& strText, EMUN_OPERATE_TYPE eOp, QWidget* pParent)
{
    QPushButton* pButton = CreateTopButton(strText, pParent);
    pButton->setMinimumSize(90, 35);
    connect(pButton, &QPushButton::clicked, this, &CSystemConfigUI::SlotBtnSysConfigClicked);
    m_mapOperations.insert(pButton, eOp);
    return pButton;
}

// nRow is shared by reference with the helper lambdas. head and split each take a full four-column
// row and advance nRow themselves. label only places a widget in the current row, so each row's
// last widget must be added with nRow++ or followed by ++nRow. For example, the Device Name row
// puts its label in column 0, the edit in column 1 and the button in column 3, advancing only on
// the button.
void CSystemConfigUI::BuildGrid(QGridLayout* g, QWidget* w)
{
    int nRow = 0;
    auto head = [&](const QString& strText) {
        QLabel* pHead = CreateHeadLabel(strText, w);
        g->addWidget(pHead, nRow++, 0, 1, 4);
        return pHead;
    };
    auto split = [&] { g->addWidget(CreateSplitLine(w), nRow++, 0, 1, 4); };
    auto label = [&](const QString& strText, int nColumn) {
        auto* pLabel = new QLabel(strText, w);
        g->addWidget(pLabel, nRow, nColumn);
        return pLabel;
    };

    labLocalSetting = head(tr("Local Setting"));
    split();
    label(tr("Device Name"), 0);
    editDevName = MakeEdit(w);
    editDevName->setMaxLength(32);
    g->addWidget(editDevName, nRow, 1);
    btnSaveDevName = AddOperationButton(tr("Save"), OPERATE_SET_DEVICE_NAME, w);
    g->addWidget(btnSaveDevName, nRow++, 3);
    split();
    label(tr("Language"), 0);
    combLanguage = MakeCombo(w);
    // Item text comes from DeviceLanguageDisplayNames and item data from DeviceLanguageNames,
    // matched by index. The display list must be at least as long as the names list.
    for (int n = 0; n < DeviceLanguageNames.size(); ++n)
        combLanguage->addItem(DeviceLanguageDisplayNames.at(n), DeviceLanguageNames.at(n));
    auto* pLanguageRow = new QHBoxLayout();
    pLanguageRow->addWidget(combLanguage);
    pLanguageRow->addStretch();
    g->addLayout(pLanguageRow, nRow, 1, 1, 2);
    btnSaveLanguage = AddOperationButton(tr("Save"), OPERATE_SET_LANGUAGE, w);
    g->addWidget(btnSaveLanguage, nRow++, 3);
    split();
    label(tr("Camera Time Sync"), 0);
    chkTimeSyncEnable = new QCheckBox(tr("Enable"), w);
    chkTimeSyncEnable->setMinimumSize(90, 35);
    g->addWidget(chkTimeSyncEnable, nRow++, 1);
    label(tr("Camera Time Sync Period"), 0)->setWordWrap(true);
    editTimeSyncPeriod = MakeEdit(w);
    // Accepts whole hours from 1 to 168, which is up to seven days.
    editTimeSyncPeriod->setValidator(new RangeValidator(1, 168, editTimeSyncPeriod));
    g->addWidget(editTimeSyncPeriod, nRow, 1);
    label(tr("Hour (1-168)"), 2);
    ++nRow;
    btnSaveTimeSync = AddOperationButton(tr("Save"), OPERATE_SET_TIME_CALIBRATION, w);
    g->addWidget(btnSaveTimeSync, nRow++, 3);
    split();
    label(tr("Video Standard"), 0);
    combVideoStandard = MakeCombo(w);
    // Each standard carries an integer as item data, 1 or 2, separate from its visible text.
    combVideoStandard->addItem("PAL", 1);
    combVideoStandard->addItem("NTSC", 2);
    g->addWidget(combVideoStandard, nRow, 1);
    btnSaveVideoStandard = AddOperationButton(tr("Save"), OPERATE_SAVE_VIDEO_STANDARD, w);
    g->addWidget(btnSaveVideoStandard, nRow++, 3);

    labSyncTime = head(tr("Sync Time"));
    split();
    label(tr("PC Time"), 0);
    // This is placeholder text; the first TickClock replaces it within CLOCK_INTERVAL_MS.
    labPcClock = new QLabel("2015-8-23 10:23:33", w);
    labPcClock->setStyleSheet("QLabel{font: bold 14px;}");
    g->addWidget(labPcClock, nRow, 1, 1, 2);
    btnSyncPc = AddOperationButton(tr("Sync PC"), OPERATE_SYNC_PC, w);
    g->addWidget(btnSyncPc, nRow++, 3);
    // The manual date starts at today, and the time edit is added without an explicit time.
    dateManual = new QDateEdit(QDate::currentDate(), w);
    dateManual->setMinimumSize(90, 35);
    g->addWidget(dateManual, nRow, 1);
    timeManual = new QTimeEdit(w);
    timeManual->setMinimumSize(90, 35);
    timeManual->setDisplayFormat("hh:mm:ss");
    g->addWidget(timeManual, nRow, 2);
    btnManualSync = AddOperationButton(tr("Manual Sync"), OPERATE_MANUAL_SYNC, w);
    g->addWidget(btnManualSync, nRow++, 3);

    labDst = head(tr("DST"));
    split();
    label(tr("Date Format"), 0);
    combDateFormat = MakeCombo(w);
    combDateFormat->addItems({"yyyy-MM-dd", "MM-dd-yyyy", "dd-MM-yyyy"});
    g->addWidget(combDateFormat, nRow, 1);
    label(tr("Time Format"), 2);
    combTimeFormat = MakeCombo(w);
    combTimeFormat->addItems({tr("12 Hour Standard"), tr("24 Hour Standard")});
    // Index 1 makes the 24-hour format the initial choice.
    combTimeFormat->setCurrentIndex(1);
    g->addWidget(combTimeFormat, nRow++, 3);
    chkDstEnable = new QCheckBox(tr("DST Enable"), w);
    chkDstEnable->setMinimumSize(90, 35);
    g->addWidget(chkDstEnable, nRow++, 0, 1, 4);
    label(tr("DST Type"), 0);
    radioDstDate = new QRadioButton(tr("Date"), w);
    radioDstDate->setMinimumSize(45, 35);
    radioDstWeek = new QRadioButton(tr("Week"), w);
    radioDstWeek->setMinimumSize(45, 35);
    // The group is owned by the page rather than the content widget. It makes Date and Week
    // mutually exclusive, since QButtonGroup is exclusive by default.
    groupDstType = new QButtonGroup(this);
    groupDstType->addButton(radioDstDate);
    groupDstType->addButton(radioDstWeek);
    g->addWidget(radioDstDate, nRow, 1);
    g->addWidget(radioDstWeek, nRow++, 2);
    const QStringList lstMonths = {tr("Jan"), tr("Feb"), tr("Mar"), tr("Apr"), tr("May"), tr("Jun"),
                                   tr("Jul"), tr("Aug"), tr("Sep"), tr("Oct"), tr("Nov"), tr("Dec")};
    const QStringList lstWeeks = {tr("1st"), tr("2nd"), tr("3rd"), tr("4th"), tr("Last Week")};
    // The combo and time parameters are references to member pointers, so each call assigns the
    // page's start or end controls directly. The day combo is created empty here, and each call
    // uses one grid row spanning columns 1 to 3.
    auto dstRow = [&](const QString& strLabel, QComboBox*& pMonth, QComboBox*& pWeek, QComboBox*& pDay,
                      QTimeEdit*& pTime) {
        label(strLabel, 0);
        auto* pRow = new QHBoxLayout();
        pRow->setSpacing(10);
        pMonth = MakeCombo(w);
        pMonth->addItems(lstMonths);
        pWeek = MakeCombo(w);
        pWeek->addItems(lstWeeks);
        pDay = MakeCombo(w);
        pTime = new QTimeEdit(w);
        pTime->setDisplayFormat("hh:mm");
        pTime->setMinimumSize(90, 35);
        for (QWidget* pControl : {static_cast<QWidget*>(pMonth), static_cast<QWidget*>(pWeek),
                                  static_cast<QWidget*>(pDay), static_cast<QWidget*>(pTime)})
            pRow->addWidget(pControl);
        g->addLayout(pRow, nRow++, 1, 1, 3);
    };
    dstRow(tr("Start Time"), combDstStartMonth, combDstStartWeek, combDstStartDay, timeDstStart);
    dstRow(tr("End Time"), combDstEndMonth, combDstEndWeek, combDstEndDay, timeDstEnd);
    btnSaveDst = AddOperationButton(tr("Save"), OPERATE_DST_SAVE, w);
    g->addWidget(btnSaveDst, nRow++, 3);

    labTimeZoneHead = head(tr("Time Zone"));
    split();
    label(tr("Time Zone"), 0);
    auto* pZoneRow = new QHBoxLayout();
    pZoneRow->setSpacing(10);
    combTimeZoneType = MakeCombo(w);
    combTimeZoneType->addItems({"GMT", "UTC"});
    combGmtOffset = MakeCombo(w);
    // The list holds all positive offsets and then all negative ones, so the index does not rise
    // with the offset. For example, index 19 is GMT+13:00 and index 20 is GMT-01:00.
    combGmtOffset->addItems({"GMT+00:00", "GMT+01:00", "GMT+02:00", "GMT+03:00", "GMT+03:30", "GMT+04:00",
                             "GMT+04:30", "GMT+05:00", "GMT+05:30", "GMT+05:45", "GMT+06:00", "GMT+06:30",
                             "GMT+07:00", "GMT+08:00", "GMT+09:00", "GMT+09:30", "GMT+10:00", "GMT+11:00",
                             "GMT+12:00", "GMT+13:00", "GMT-01:00", "GMT-02:00", "GMT-03:00", "GMT-03:30",
                             "GMT-04:00", "GMT-05:00", "GMT-06:00", "GMT-07:00", "GMT-08:00", "GMT-09:00",
                             "GMT-10:00", "GMT-11:00", "GMT-12:00"});
    combTimeZone = MakeCombo(w);
    combTimeZone->setMaximumWidth(370);
    pZoneRow->addWidget(combTimeZoneType);
    pZoneRow->addWidget(combGmtOffset);
    pZoneRow->addWidget(combTimeZone);
    pZoneRow->addStretch();
    g->addLayout(pZoneRow, nRow++, 1, 1, 3);
    chkNtpEnable = new QCheckBox(tr("Synchronize with NTP"), w);
    chkNtpEnable->setMinimumSize(90, 35);
    // The NTP controls are built and placed but hidden, so their grid rows exist while showing
    // nothing. CheckParameterSet skips them while they stay hidden.
    chkNtpEnable->hide();
    g->addWidget(chkNtpEnable, nRow++, 0, 1, 2);
    label(tr("NTP Server"), 0)->hide();
    editNtpServer = MakeEdit(w);
    // The default host is an installation setting, not a built-in public server.
    editNtpServer->setText(CInitInfoCfg::DefaultNtpServer());
    editNtpServer->hide();
    g->addWidget(editNtpServer, nRow++, 1);
    label(tr("NTP Port"), 0)->hide();
    editNtpPort = MakeEdit(w);
    editNtpPort->setValidator(new RangeValidator(0, 65535, editNtpPort));
    // 123 is the standard NTP port, and the validator allows any value from 0 to 65535.
    editNtpPort->setText("123");
    editNtpPort->hide();
    g->addWidget(editNtpPort, nRow, 1);
    label(tr("(0~65535)"), 2)->hide();
    ++nRow;
    label(tr("Update period"), 0)->hide();
    editNtpPeriod = MakeEdit(w);
    editNtpPeriod->setValidator(new RangeValidator(0, 65535, editNtpPeriod));
    editNtpPeriod->setText("10");
    editNtpPeriod->hide();
    g->addWidget(editNtpPeriod, nRow, 1);
    label(tr("Mintues(0~65535)"), 2)->hide();
    ++nRow;
    btnSaveNtp = AddOperationButton(tr("Save"), OPERATE_NTP_SAVE, w);
    g->addWidget(btnSaveNtp, nRow++, 3);

    labAutoRebootHead = head(tr("Auto Reboot"));
    split();
    chkAutoReboot = new QCheckBox(tr("Auto Reboot"), w);
    chkAutoReboot->setMinimumSize(90, 35);
    g->addWidget(chkAutoReboot, nRow, 0);
    combRebootDay = MakeCombo(w);
    const QStringList lstDays = {tr("Sunday"),   tr("Monday"), tr("Tuesday"),  tr("Wednesday"),
                                 tr("Thursday"), tr("Friday"), tr("Saturday"), tr("Everyday")};
    for (int n = 0; n < lstDays.size(); ++n)
        combRebootDay->addItem(lstDays.at(n), n);
    g->addWidget(combRebootDay, nRow, 1);
    timeReboot = new QTimeEdit(w);
    timeReboot->setMinimumSize(90, 35);
    timeReboot->setDisplayFormat("hh:mm");
    g->addWidget(timeReboot, nRow, 2);
    btnSaveAutoReboot = AddOperationButton(tr("OK"), OPERATE_AUTO_REBOOT, w);
    g->addWidget(btnSaveAutoReboot, nRow++, 3);

    labManualRebootHead = head(tr("Manual Reboot"));
    split();
    // Built as a plain QPushButton with its own object name instead of through AddOperationButton.
    // It is still wired to the shared slot and registered in m_mapOperations by hand.
    btnRebootDev = new QPushButton(tr("Reboot"), w);
    btnRebootDev->setObjectName("btnRebootDev");
    btnRebootDev->setMinimumSize(90, 35);
    connect(btnRebootDev, &QPushButton::clicked, this, &CSystemConfigUI::SlotBtnSysConfigClicked);
    m_mapOperations.insert(btnRebootDev, OPERATE_MANUAL_REBOOT);
    g->addWidget(btnRebootDev, nRow++, 3);

    labRestoreHead = head(tr("Restore"));
    split();
    btnFactoryDefault = AddOperationButton(tr("Factory Default"), OPERATE_RESTORE_FACTORY, w);
    btnDefault = AddOperationButton(tr("Default"), OPERATE_RESTORE_DEFAULT, w);
    g->addWidget(btnFactoryDefault, nRow, 2);
    g->addWidget(btnDefault, nRow++, 3);

    labConfigProfileHead = head(tr("Config Profile"));
    split();
    btnImportConfig = AddOperationButton(tr("Import"), OPERATE_IMPORT_PACK_CONFIG, w);
    btnExportConfig = AddOperationButton(tr("Export"), OPERATE_EXPORT_PACK_CONFIG, w);
    g->addWidget(btnImportConfig, nRow, 2);
    g->addWidget(btnExportConfig, nRow++, 3);

    labModifyPsdHead = head(tr("Modify Password"));
    split();
    label(tr("Old Password"), 0);
    editPsdOld = new QPasswordEdit(w);
    editPsdOld->setMinimumSize(190, 30);
    editPsdOld->setMaxLength(32);
    g->addWidget(editPsdOld, nRow, 1, 1, 2);
    // The Check button fetches the password rules. The new and confirm fields and the OK button
    // stay disabled until EnablePasswordEdits(true) is called.
    btnCheckPsd = AddOperationButton(tr("Check"), OPERATE_GET_PASSWORD_RULES, w);
    g->addWidget(btnCheckPsd, nRow++, 3);
    label(tr("New Password"), 0);
    editPsdNew = new QPasswordEdit(w);
    editPsdNew->setMinimumSize(190, 30);
    editPsdNew->setEnabled(false);
    connect(editPsdNew, &QLineEdit::textChanged, this, &CSystemConfigUI::SlotEditPsdNewTextChanged);
    g->addWidget(editPsdNew, nRow++, 1, 1, 2);
    psdLevel = new QPasswordLevel(w);
    psdLevel->setMinimumSize(190, 30);
    g->addWidget(psdLevel, nRow++, 1, 1, 2);
    label(tr("Confirm Password"), 0);
    editPsdConfirm = new QPasswordEdit(w);
    editPsdConfirm->setMinimumSize(190, 30);
    editPsdConfirm->setEnabled(false);
    g->addWidget(editPsdConfirm, nRow, 1, 1, 2);
    btnModifyPsd = AddOperationButton(tr("OK"), OPERATE_MODIFY_PASSWORD, w);
    btnModifyPsd->setEnabled(false);
    g->addWidget(btnModifyPsd, nRow++, 3);
    labPsdRule = new QLabel(w);
    labPsdRule->setStyleSheet("QLabel{color: gray; text-align: right;}");
    labPsdRule->setWordWrap(true);
    g->addWidget(labPsdRule, nRow++, 1, 1, 3);
    labPsdNote = new QLabel(
        tr("*Once you have created a new password, please update the password in \"Search Setting\"."), w);
    labPsdNote->setStyleSheet("QLabel{color: #FF7B1D; text-align: right;}");
    labPsdNote->setWordWrap(true);
    g->addWidget(labPsdNote, nRow++, 1, 1, 3);

    labBatchHead = head(tr("Batch Form Operation"));
    split();
    label(tr("Template"), 0);
    // The Open and Configure buttons get no connection or operation entry here. InitBatchControls
    // runs right after BuildGrid in InitUI.
    btnOpenTemplate = CreateTopButton(tr("Open"), w);
    btnOpenTemplate->setObjectName("btnOpenTemplate");
    btnOpenTemplate->setMinimumSize(90, 35);
    g->addWidget(btnOpenTemplate, nRow++, 3);
    label(tr("Operation Type"), 0);
    combOperationType = MakeCombo(w);
    combOperationType->setObjectName("combOperationType");
    combOperationType->setMinimumWidth(152);
    combOperationType->addItems({tr("Batch Modify IP"), tr("Generate Password"), tr("Modify Password"),
                                 tr("Add to Allowlist"), tr("Add to Blocklist"), tr("Encode Configure")});
    auto* pOperationRow = new QHBoxLayout();
    pOperationRow->addWidget(combOperationType);
    pOperationRow->addStretch();
    g->addLayout(pOperationRow, nRow, 1, 1, 2);
    btnOperateXlsx = CreateTopButton(tr("Configure"), w);
    btnOperateXlsx->setObjectName("btnOperateXlsx");
    btnOperateXlsx->setMinimumSize(90, 35);
    g->addWidget(btnOperateXlsx, nRow++, 3);

    // The GB28181 section exists only when the configured language is "zh". In other languages its
    // pointers are never set, which is why ResetCtrl checks editGB28181Path before using it.
    if (g_InitInfoCfg.values.Language == "zh") {
        labGB28181Head = head(tr("GB28181 Configure"));
        split();
        label(tr("GB28181 Path"), 0);
        editGB28181Path = MakeEdit(w);
        editGB28181Path->setMinimumSize(190, 30);
        editGB28181Path->setReadOnly(true);
        g->addWidget(editGB28181Path, nRow, 1, 1, 2);
        auto* pGBRow = new QHBoxLayout();
        btnGB28181Browse = new QPushButton(tr("Browse"), w);
        btnGB28181Import = new QPushButton(tr("Import"), w);
        for (QPushButton* pButton : {btnGB28181Browse, btnGB28181Import}) {
            pButton->setProperty("devmanger", "top");
            pButton->setMinimumSize(45, 35);
            pGBRow->addWidget(pButton);
        }
        connect(btnGB28181Browse, &QPushButton::clicked, this, &CSystemConfigUI::SlotBtnGB28181Browse);
        connect(btnGB28181Import, &QPushButton::clicked, this, &CSystemConfigUI::SlotBtnSysConfigClicked);
        // Only Import goes through the shared operation slot. Browse and Download Template have
        // slots of their own.
        m_mapOperations.insert(btnGB28181Import, OPERATE_GB28181_CONFIG);
        g->addLayout(pGBRow, nRow++, 3);
        btnDownloadTemplate = CreateTopButton(tr("Download Template"), w);
        btnDownloadTemplate->setMinimumSize(90, 35);
        connect(btnDownloadTemplate, &QPushButton::clicked, this, &CSystemConfigUI::SlotBtnDownloadTemplet);
        g->addWidget(btnDownloadTemplate, nRow++, 3);
    }

    // These sync-to-remote widgets are created hidden and never added to the grid. Only the Save
    // button is connected, to the shared slot.
    labSyncRemote = new QLabel(tr("Sync to remote device"), w);
    labSyncRemote->hide();
    chkSyncRemote = new QCheckBox(tr("(Including Language, Video Standard, Time zone)"), w);
    chkSyncRemote->setMinimumSize(90, 35);
    chkSyncRemote->hide();
    btnSaveSyncRemote = CreateTopButton(tr("Save"), w);
    btnSaveSyncRemote->hide();
    connect(btnSaveSyncRemote, &QPushButton::clicked, this, &CSystemConfigUI::SlotBtnSysConfigClicked);
}

// Does nothing with its parameter and always reports 0.
int CSystemConfigUI::Activate(const QVariant& /*param*/)
{
    return 0;
}

// Refresh also clears the search text, then does everything Filter does. Both empty the tree, zero
// the selection count and label, and clear the old password. EnablePasswordEdits(false) then wipes
// the rule record. Unknown commands are ignored, and every path returns 0.
int CSystemConfigUI::DoCommand(const std::string& command, const QVariant& /*param*/)
{
    if (command == "Refresh" || command == "Filter") {
        if (command == "Refresh")
            editFilter->clear();
        ClearTree();
        m_nCheckedDevices = 0;
        labDevNum->setText(tr("You have selected %1 device(s).").arg(0));
        editPsdOld->setText(QString());
        EnablePasswordEdits(false);
    } else if (command == "EnterClicked") {
        // Enter only counts as a filter request while the search box has focus. Pressing it
        // elsewhere on the page does nothing.
        if (editFilter->hasFocus())
            emit btnFilter->clicked(false);
    } else if (command == "ResetCtrl") {
        ResetCtrl();
    }
    return 0;
}

// Stores two untyped pointers as given; this method does not check them or take ownership.
void CSystemConfigUI::SetContext(void* first, void* second)
{
    m_pContext[0] = first;
    m_pContext[1] = second;
}

// Clears every input, then rebuilds the device list through FilterDevices only when nothing is
// busy. If an operation is running (m_nRunningOps not zero) or the device manager is searching, it
// sets m_bDeferredRebuild and returns. TickClock then runs the rebuild on a later tick once the
// page is visible and idle.
void CSystemConfigUI::ResetCtrl()
{
    ++m_nResetCount;
    // The GMT offset and time zone type combos are not in this list, so they keep their selection.
    for (QComboBox* pCombo : {combLanguage, combVideoStandard, combDateFormat, combTimeFormat, combDstStartMonth,
                              combDstStartWeek, combDstStartDay, combDstEndMonth, combDstEndWeek, combDstEndDay,
                              combTimeZone, combRebootDay, combOperationType}) {
        // Signals are blocked so that clearing a combo to index -1 fires no change handlers. The
        // previous blocked state is restored rather than forced to false.
        const bool bBlocked = pCombo->blockSignals(true);
        pCombo->setCurrentIndex(-1);
        pCombo->blockSignals(bBlocked);
    }
    for (QLineEdit* pEdit : {editFilter, editDevName, editTimeSyncPeriod, static_cast<QLineEdit*>(editPsdOld),
                             static_cast<QLineEdit*>(editPsdNew), static_cast<QLineEdit*>(editPsdConfirm)})
        pEdit->clear();
    if (editGB28181Path)
        editGB28181Path->clear();
    chkAutoReboot->setChecked(false);
    chkDstEnable->setChecked(false);
    chkTimeSyncEnable->setChecked(false);
    EnablePasswordEdits(false);
    CDeviceManager* pManager = CDeviceManager::GetExisting();
    if (m_nRunningOps != 0 || (pManager && pManager->IsSearching())) {
        m_bDeferredRebuild = true;
        return;
    }
    m_bDeferredRebuild = false;
    FilterDevices();
}

// Enabling only turns the three password controls on. Disabling also clears both new-password
// fields and the rule text, and zeroes the shared rule record.
void CSystemConfigUI::EnablePasswordEdits(bool bEnable)
{
    editPsdNew->setEnabled(bEnable);
    editPsdConfirm->setEnabled(bEnable);
    btnModifyPsd->setEnabled(bEnable);
    if (bEnable)
        return;
    editPsdNew->setText(QString());
    editPsdConfirm->setText(QString());
    labPsdRule->setText(QString());
    // Uses the same mutex published through m_stSettings.pPasswordRuleLock, so the record wipe and
    // the filled flag change together for anyone holding that lock.
    std::lock_guard<std::mutex> lock(*m_pPasswordRuleLock);
    std::memset(m_pPasswordRule.get(), 0, sizeof(PasswordRuleRecord));
    m_bPasswordRuleFilled = false;
}

// Returns true only when a visible combo or line edit is empty, and shows a notice in that case. A
// combo counts as empty with no selection (index -1) or blank text. An edit holding only "  "
// counts as empty after trimming. Null, hidden and other control types return false.
bool CSystemConfigUI::CheckParameterSet(QWidget* pControl)
{
    // Hidden means hidden within the page: a control on a page that is not shown still counts.
    if (!pControl || !pControl->isVisibleTo(this))
        return false;
    bool bUnset = false;
    if (auto* pCombo = qobject_cast<QComboBox*>(pControl))
        bUnset = pCombo->currentIndex() < 0 || pCombo->currentText().trimmed().isEmpty();
    else if (auto* pEdit = qobject_cast<QLineEdit*>(pControl))
        bUnset = pEdit->text().trimmed().isEmpty();
    if (bUnset)
        ShowNotice(tr("Parameter is not set."));
    return bUnset;
}

void CSystemConfigUI::SlotNavBtnClicked()
{
    // A sender that has no entry, or a call made other than through a signal, finds no head and
    // does nothing.
    auto* pNav = qobject_cast<QAbstractButton*>(sender());
    QLabel* pHead = m_mapNavigation.value(pNav, nullptr);
    if (!pHead)
        return;
    // The head's y is measured in the content widget. Subtracting 10 leaves the same gap as the
    // content layout's 10 px top margin, and the scroll bar clamps values past its range.
    scrollArea->verticalScrollBar()->setValue(pHead->y() - 10);
}

void CSystemConfigUI::paintEvent(QPaintEvent* pEvent)
{
    QPainter painter(this);
    // Draws a light grey 10 px strip, running from x=245 to x=255, down the full height between
    // the tree and the right column. The base paint runs afterwards.
    painter.fillRect(QRect(245, 0, 10, height()), QColor(239, 239, 239, 255));
    QWidget::paintEvent(pEvent);
}

void CSystemConfigUI::TickClock()
{
    // Uses m_strClockFormat, so the label follows whatever format has been stored there.
    labPcClock->setText(QDateTime::currentDateTime().toString(m_strClockFormat));
    CDeviceManager* pManager = CDeviceManager::GetExisting();
    // This is the other half of ResetCtrl's deferral. The rebuild runs only when a rebuild is
    // pending, the page is visible, no operation is running, and no search is under way. The flag
    // is cleared before FilterDevices runs, so each deferral triggers at most one rebuild.
    if (m_bDeferredRebuild && isVisible() && m_nRunningOps == 0 && !(pManager && pManager->IsSearching())) {
        m_bDeferredRebuild = false;
        FilterDevices();
    }
}

// Every notice from this page, including CheckParameterSet's, goes through the single notify
// dialog created in InitUI with the OK style.
void CSystemConfigUI::ShowNotice(const QString& strText)
{
    m_pNotifyDlg->ShowMsg(strText, NOTIFY_OK, false);
}
