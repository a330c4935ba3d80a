/*
 * The main window builds a navigation column over five stacked pages, starts the first device
 * search from its constructor, and feeds every page from the device manager's signals. A search is
 * tracked by m_bSearching, the spinning refresh button and a watchdog timer that recovers the
 * pages when the manager refuses the search. RefuseWhenBusy stops any user action that would
 * collide with running work. Closing happens in two phases. PrepareClose stops work and starts a
 * thread that logs devices out and waits for the workers. Only FinishClose, posted back to the GUI
 * thread, lets a close event through and quits.
 */
#include "VdProvix.h"

#include "CSearchSetting.h"
#include "DocumentPaths.h"
#include "SearchChecks.h"
#include "StartUp.h"

#include "config/CDevIPCConfigUI.h"
#include "config/CDeviceConfigUI.h"
#include "device/CDevice.h"
#include "device/CDeviceManager.h"
#include "device/DeviceConstants.h"
#include "device/IDevice.h"
#include "devlist/CDevManagerUI.h"
#include "devlist/CDevUpgradeUI.h"
#include "foundation/CInitInfoCfg.h"
#include "foundation/ModelNames.h"
#include "foundation/SoftCheck.h"
#include "sdcard/CSDCardInfoUI.h"
#include "system/CDevBatchConfig.h"
#include "system/CSystemConfigUI.h"
#include "widgets/CNotifyDlg.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QMovie>
#include <QPainter>
#include <QPushButton>
#include <QStackedLayout>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstring>
#include <mutex>
#include <thread>

namespace {

const char* const SKIN = ":/VdProvix/Resources/Skin/";
const int NAV_WIDTH = 190;
const int SHADOW_WIDTH = 5;
// Gap between the navigation column and the pages, as wide as the window's right margin.
const int PAGE_LEFT_MARGIN = 10;
const int COUNT_TEXT_WIDTH = 160;
// The watchdog's tick, and how many ticks with the manager idle and no end reported mean a refused search.
const int SEARCH_WATCHDOG_MS = 500;
const int SEARCH_IDLE_TICKS = 2;

// This is the single window, created by GetInstance and deleted by DestroyInstance. The mutex
// guards creation and deletion.
VdProvix* g_pMainWindow = nullptr;
std::mutex g_mtxMainWindow;

// Copies at most nSize - 1 bytes of the UTF-8 text and always writes the terminating zero, so a
// longer string is cut.
void CopyTerminated(char* szDest, size_t nSize, const QString& strSource)
{
    const QByteArray baSource = strSource.toUtf8();
    std::strncpy(szDest, baSource.constData(), nSize - 1);
    szDest[nSize - 1] = '\0';
}

// The frame's button pictures are drawn for a dark title bar; the main window's title row is white.
QIcon DarkIcon(const QIcon& icon)
{
    // The icon is drawn at 32×32, then SourceIn paints grey wherever the picture has alpha. The
    // shape is kept and its colours are replaced.
    QPixmap pixmap = icon.pixmap(32, 32);
    QPainter painter(&pixmap);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(pixmap.rect(), QColor(90, 90, 90));
    painter.end();
    return QIcon(pixmap);
}

} // namespace

VdProvix* VdProvix::GetInstance()
{
    if (!g_pMainWindow)
    {
        std::lock_guard<std::mutex> lock(g_mtxMainWindow);
        // This is checked again under the lock, so callers racing on the first call still create
        // only one window.
        if (!g_pMainWindow)
            g_pMainWindow = new VdProvix();
    }
    return g_pMainWindow;
}

VdProvix* VdProvix::GetExistingInstance()
{
    return g_pMainWindow;
}

void VdProvix::DestroyInstance()
{
    // A close still waiting uses the manager; it ends before the manager goes.
    if (g_pMainWindow)
        g_pMainWindow->JoinCloseWaiter();
    // The manager goes first: its teardown waits for its workers, which may still post to the window.
    CDeviceManager::ReleaseInstance();
    // The pointer is cleared under the same lock that GetInstance takes.
    std::lock_guard<std::mutex> lock(g_mtxMainWindow);
    delete g_pMainWindow;
    g_pMainWindow = nullptr;
}

VdProvix::VdProvix()
    : CBaseDlg(nullptr)
{
    setObjectName("MainWindow");
    setWindowTitle(tr("Tavrin Provix"));
    // InitUI runs first because the connects below need m_pDevManagerUI, which InitUI creates.
    VdProvix::InitUI();

    m_pBatchConfig = CDevBatchConfig::GetInstance();
    m_pDevManager = CDeviceManager::GetInstance();
    // Registering STMESSAGE lets it travel by value through the queued connections from the
    // manager's threads.
    qRegisterMetaType<STMESSAGE>("STMESSAGE");
    connect(m_pDevManager, &CDeviceManager::SigInsertDevice, this, &VdProvix::SlotInsertDevice);
    connect(m_pDevManager, &CDeviceManager::SigUpdateDevice, this, &VdProvix::SlotUpdateDevice);
    connect(m_pDevManager, &CDeviceManager::SigSearchFinished, this, &VdProvix::SlotSearchFinished);
    connect(m_pDevManager, &CDeviceManager::SigHandleDeviceMessage, this, &VdProvix::HandleDeviceMessage);
    connect(m_pDevManagerUI, &CDevManagerUI::SigDeleteDevice, this, &VdProvix::SlotDeleteDevice);

    // The first search starts before the window is shown.
    SlotBtnFreshClicked();
}

VdProvix::~VdProvix()
{
    // The close thread captures this, so it is joined before any member is destroyed.
    JoinCloseWaiter();
    qInfo("VdProvix: window destroyed, %s", isVisible() ? "shown until now" : "hidden before");
}

void VdProvix::hideEvent(QHideEvent* pEvent)
{
    if (m_bClosing)
        qInfo("VdProvix: window hidden while closing");
    CBaseDlg::hideEvent(pEvent);
}

void VdProvix::InitUI()
{
    // The minimum size is 1120×680, or the desktop's available area if that is smaller.
    setMinimumSize(qMin(1120, DesktopAvailableWidth()), qMin(680, DesktopAvailableHeight()));
    setFocusPolicy(Qt::StrongFocus);
    setWindowFlags(windowFlags() | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    setAttribute(Qt::WA_TranslucentBackground, false);
    SetMinMaxButtonsVisible(true, true);
    SetTitleVisible(false);
    SetFadeEffect(true, true, 200, 200);

    m_pSearchSetting = new CSearchSetting(this);
    // Confirming the search settings starts a search exactly as the refresh button does. sender()
    // is not the button in that case, so the SD-card branch and the tip are skipped.
    connect(m_pSearchSetting, &CSearchSetting::SigSerachSettingOKClicked, this, &VdProvix::SlotBtnFreshClicked);

    m_pDevManagerUI = new CDevManagerUI(this);
    m_pDevManagerUI->SetHost(this);
    m_pDevManagerUI->Activate(QVariant(QString()));
    m_pDevUpgradeUI = new CDevUpgradeUI(this);
    m_pDevUpgradeUI->Activate(QVariant(QString()));
    m_pDeviceConfigUI = new CDeviceConfigUI(this);
    m_pDeviceConfigUI->Activate(QVariant(QString()));
    m_pSystemConfigUI = new CSystemConfigUI(this);
    m_pSystemConfigUI->Activate(QVariant(QString()));
    m_pSDCardInfoUI = new CSDCardInfoUI(this);
    m_pSDCardInfoUI->Activate(QVariant(QString()));

    m_pNotifyDlg = new CNotifyDlg(this);
    m_pNotifyDlg->SetFadeEffect(false, true, 200, 200);
    m_pOfflineDlg = new CNotifyDlg(this);
    m_pOfflineDlg->SetFadeEffect(false, true, 200, 200);
    // Closing the offline box empties the collected names, so the next notice starts a fresh list.
    connect(m_pOfflineDlg, &QDialog::finished, this, &VdProvix::SlotOfflineNotifyDlgFinished);

    m_pMainMenu = new MainMenu(this);
    connect(m_pMainMenu, &MainMenu::SgShowAction, this, &VdProvix::ShowMenuAction);

    // Title-bar widgets.
    m_pBtnMore = new QToolButton(this);
    m_pBtnMore->setFixedSize(32, 32);
    m_pBtnMore->setIcon(QIcon(QString(SKIN) + "more_normal.png"));
    m_pBtnMore->setIconSize(QSize(32, 32));
    m_pBtnMore->setToolTip(tr("More"));
    m_pBtnMore->setAutoRaise(true);
    connect(m_pBtnMore, &QToolButton::clicked, this, &VdProvix::ShowMainMenu);

    m_pBtnSearchSetting = new QPushButton(tr("Search Setting"), this);
    m_pBtnSearchSetting->setObjectName("btnSearchSetting");
    m_pBtnSearchSetting->setMinimumSize(120, 30);
    connect(m_pBtnSearchSetting, &QPushButton::clicked, this, &VdProvix::SlotBtnSearchSettingClicked);

    m_pBtnFresh = new QToolButton(this);
    m_pBtnFresh->setFixedSize(32, 32);
    m_pBtnFresh->setIconSize(QSize(32, 32));
    m_pBtnFresh->setToolTip(tr("Refresh to restart searching devices."));
    m_pBtnFresh->setAutoRaise(true);
    connect(m_pBtnFresh, &QToolButton::clicked, this, &VdProvix::SlotBtnFreshClicked);
    m_pMovieLoading = new QMovie(QString(SKIN) + "refresh_p.gif", QByteArray(), this);
    m_pMovieLoading->setScaledSize(QSize(32, 32));
    m_pLabFreshMovie = new QLabel(m_pBtnFresh);
    m_pLabFreshMovie->setObjectName("movieLoading");
    m_pLabFreshMovie->setMovie(m_pMovieLoading);
    m_pLabFreshMovie->setFixedSize(32, 32);
    m_pLabFreshMovie->hide();
    m_pLabFreshStatic = new QLabel(m_pBtnFresh);
    m_pLabFreshStatic->setPixmap(QPixmap(QString(SKIN) + "refresh_normal.png").scaled(32, 32));
    m_pLabFreshStatic->setFixedSize(32, 32);
    auto* pFreshLayout = new QHBoxLayout(m_pBtnFresh);
    pFreshLayout->setContentsMargins(0, 0, 0, 0);
    pFreshLayout->addStretch();
    pFreshLayout->addWidget(m_pLabFreshMovie, 0, Qt::AlignCenter);
    pFreshLayout->addWidget(m_pLabFreshStatic, 0, Qt::AlignCenter);

    m_pLabDevNum = new QLabel("0", this);
    m_pLabDevNum->setObjectName("labDevNum");
    m_pLabDevNum->setFixedSize(60, 32);
    m_pLabDevNum->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_pLabDevNum->setStyleSheet("QLabel{font: bold 20px;}");
    m_pLabDevNumText = new QLabel(tr("devices are found"), this);
    m_pLabDevNumText->setObjectName("labDevNum1");
    m_pLabDevNumText->setFixedSize(COUNT_TEXT_WIDTH, 32);
    m_pLabDevNumText->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_pLabDevNumText->setStyleSheet("QLabel{font-size: 15px;color: #A2A2A2;}");

    // The base's title-bar row, rebuilt in the window's own order.
    while (QLayoutItem* pItem = m_pTitleLayout->takeAt(0))
        delete pItem;
    // The base's items were taken out above and their widgets are re-added in this order. The left
    // margin of NAV_WIDTH keeps the row clear of the dark navigation column.
    m_pTitleLayout->setContentsMargins(NAV_WIDTH, 15, 0, 10);
    m_pTitleLayout->setSpacing(5);
    m_pTitleLayout->addWidget(m_pLabDevNum);
    m_pTitleLayout->addWidget(m_pLabDevNumText);
    m_pTitleLayout->addWidget(m_pBtnFresh);
    m_pTitleLayout->addWidget(m_pTitleLabel);
    m_pTitleLayout->addStretch();
    m_pTitleLayout->addSpacing(5);
    m_pTitleLayout->addWidget(m_pBtnSearchSetting);
    m_pTitleLayout->addSpacing(10);
    m_pTitleLayout->addWidget(m_pBtnMore);
    m_pTitleLayout->addSpacing(5);
    m_pTitleLayout->addWidget(m_pBtnMin);
    m_pTitleLayout->addSpacing(5);
    m_pTitleLayout->addWidget(m_pBtnMax);
    m_pTitleLayout->addWidget(m_pBtnClose);
    m_pTitleLayout->addSpacing(5);
    // The base's frame buttons are recoloured grey to suit the white title row.
    m_pBtnMin->setIcon(DarkIcon(m_pBtnMin->icon()));
    m_pBtnMax->setIcon(DarkIcon(m_pBtnMax->icon()));
    m_pBtnClose->setIcon(DarkIcon(m_pBtnClose->icon()));

    m_pLabLogo = new QLabel(this);
    m_pLabLogo->setPixmap(QPixmap(QString(SKIN) + (g_strLanguage == "zh" ? "logo.png" : "logo_en.png")));
    m_pLabLogo->setAlignment(Qt::AlignCenter);
    m_pLabLogo->setFixedWidth(NAV_WIDTH);

    struct NAV_ENTRY
    {
        QPushButton** ppButton;
        const char* szText;
        const char* szIcon;
        int nPage;
    };
    // Each entry ties a button member to its label, icon stem and page index. The loop below
    // creates the button, stores it through ppButton and records its page and icons.
    const NAV_ENTRY NAV_ENTRIES[] = {
        {&m_pBtnDevManager, QT_TR_NOOP("Device Management"), "icoleft_mdip", PAGE_DEV_MANAGER},
        {&m_pBtnDevUpgrade, QT_TR_NOOP("Device Upgrade"), "icoleft_upgrade", PAGE_DEV_UPGRADE},
        {&m_pBtnDeviceConfig, QT_TR_NOOP("Device Config"), "icoleft_devcfg", PAGE_DEVICE_CONFIG},
        {&m_pBtnSystemConfig, QT_TR_NOOP("System Config"), "icoleft_syscfg", PAGE_SYSTEM_CONFIG},
        {&m_pBtnSDCardInfo, QT_TR_NOOP("SD Card Info"), "icoleft_syscfg", PAGE_SDCARD_INFO},
    };

    m_pNavLayout = new QVBoxLayout();
    m_pNavLayout->setContentsMargins(0, 23, 0, 0);
    m_pNavLayout->setSpacing(22);
    m_pNavLayout->addWidget(m_pLabLogo);
    for (const NAV_ENTRY& stEntry : NAV_ENTRIES)
    {
        // Three leading spaces separate the label from the icon. The Indonesian text drops them
        // further down.
        auto* pButton = new QPushButton("   " + tr(stEntry.szText), this);
        pButton->setProperty("nav", "left");
        pButton->setFixedSize(NAV_WIDTH, 45);
        pButton->setCursor(Qt::PointingHandCursor);
        connect(pButton, &QPushButton::clicked, this, &VdProvix::SlotNavBtnClicked);
        *stEntry.ppButton = pButton;
        m_pNavLayout->addWidget(pButton);
        m_mapPageIndex.insert(pButton, stEntry.nPage);
        // Index 0 holds the normal (_n) icon and index 1 the selected (_d) one. SlotNavBtnClicked
        // picks between them.
        m_mapIcons.insert(pButton, {QString(SKIN) + stEntry.szIcon + "_n.png", QString(SKIN) + stEntry.szIcon + "_d.png"});
    }
    m_pNavLayout->addStretch();

    // Insertion order fixes each page's index in the stack, and the nPage values in m_mapPageIndex
    // must match it.
    m_pStackedLayout = new QStackedLayout();
    m_pStackedLayout->addWidget(m_pDevManagerUI);
    m_pStackedLayout->addWidget(m_pDevUpgradeUI);
    m_pStackedLayout->addWidget(m_pDeviceConfigUI);
    m_pStackedLayout->addWidget(m_pSystemConfigUI);
    m_pStackedLayout->addWidget(m_pSDCardInfoUI);
    m_pPageLayout = new QHBoxLayout();
    m_pPageLayout->setSpacing(0);
    // The top margin of 90 puts the pages below the title row and below the grey band that
    // paintEvent draws from y 85 to 95.
    m_pPageLayout->setContentsMargins(PAGE_LEFT_MARGIN, 90, 0, 0);
    m_pPageLayout->addLayout(m_pStackedLayout);

    auto* pOuterRow = new QHBoxLayout();
    pOuterRow->setContentsMargins(0, 0, 0, 0);
    pOuterRow->setSpacing(0);
    pOuterRow->addLayout(m_pNavLayout);
    pOuterRow->addLayout(m_pPageLayout);
    m_pMainLayout->addLayout(pOuterRow);
    m_pMainLayout->setContentsMargins(0, 0, 10, 0);

    for (auto it = m_mapIcons.cbegin(); it != m_mapIcons.cend(); ++it)
    {
        QPushButton* pButton = it.key();
        pButton->setCheckable(true);
        pButton->setLayoutDirection(Qt::LeftToRight);
        pButton->setIconSize(QSize(32, 32));
        pButton->setIcon(QIcon(it.value().first()));
        // Indonesian names are long: they lose the indent.
        if (g_strLanguage == "id")
            pButton->setText(pButton->text().mid(3));
    }

    m_pSearchWatchdog = new QTimer(this);
    m_pSearchWatchdog->setInterval(SEARCH_WATCHDOG_MS);
    connect(m_pSearchWatchdog, &QTimer::timeout, this, &VdProvix::SlotSearchWatchdog);

    // The click runs SlotNavBtnClicked, which selects the management page and sets every icon. The
    // upgrade button is then hidden, although its page still receives devices.
    m_pBtnDevManager->click();
    m_pBtnDevUpgrade->hide();
}

QPushButton* VdProvix::NavButton(int nIndex) const
{
    // A reverse lookup of the page map that returns nullptr for an index no button leads to. It is
    // a linear search over five entries.
    return m_mapPageIndex.key(nIndex, nullptr);
}

int VdProvix::CurrentPageIndex() const
{
    return m_pStackedLayout->currentIndex();
}

void VdProvix::SlotNavBtnClicked()
{
    auto* pSender = qobject_cast<QPushButton*>(sender());
    for (auto it = m_mapIcons.cbegin(); it != m_mapIcons.cend(); ++it)
    {
        QPushButton* pButton = it.key();
        const bool bSelected = pButton == pSender;
        // The current button is disabled as well as checked, so clicking it again does nothing.
        // Every other button is re-enabled with its normal icon.
        pButton->setEnabled(!bSelected);
        pButton->setChecked(bSelected);
        pButton->setIcon(QIcon(it.value().at(bSelected ? 1 : 0)));
    }
    // Falls back to page 0 if the sender is not a navigation button.
    m_pStackedLayout->setCurrentIndex(m_mapPageIndex.value(pSender, 0));

    QWidget* pShown = m_pStackedLayout->currentWidget();
    if (pShown == m_pSystemConfigUI)
        m_pSystemConfigUI->DoCommand("ResetCtrl", QVariant(0));
    const bool bSDCard = pShown == m_pSDCardInfoUI;
    m_pBtnSearchSetting->setVisible(!bSDCard);
    m_pLabDevNum->setVisible(!bSDCard);
    m_pLabDevNumText->setText(bSDCard ? tr("Click Refresh to read the SD card again") : tr("devices are found"));
    // The label is 160 pixels wide unless its text needs more (the SD-card hint does, in English).
    m_pLabDevNumText->ensurePolished();
    // Example: a text 190 pixels wide makes the label 194 pixels wide, while a 100-pixel text
    // leaves it at 160.
    m_pLabDevNumText->setFixedWidth(
        qMax(COUNT_TEXT_WIDTH, m_pLabDevNumText->fontMetrics().horizontalAdvance(m_pLabDevNumText->text()) + 4));
    // The title row has no parent widget to lay it out again; a changed label or a hidden count needs it now.
    const QRect rcTitle = m_pTitleLayout->geometry();
    // Setting the old rectangle again after invalidate makes the layout place its items at once.
    // Before the first layout the rectangle is invalid and this step is skipped.
    m_pTitleLayout->invalidate();
    if (rcTitle.isValid())
        m_pTitleLayout->setGeometry(rcTitle);
}

void VdProvix::ShowMainMenu()
{
    // The menu opens with its top-left corner at the More button's bottom-left corner.
    m_pMainMenu->move(m_pBtnMore->mapToGlobal(QPoint(0, m_pBtnMore->height())));
    m_pMainMenu->show();
}

void VdProvix::ShowMenuAction(MainMenu::ACTION /*emAction*/)
{
}

void VdProvix::SlotBtnSearchSettingClicked()
{
    // The settings are reloaded on every open, so the dialog shows the saved values rather than
    // earlier unconfirmed edits.
    m_pSearchSetting->LoadSettings(QVariant(QString()));
    m_pSearchSetting->show();
}

bool VdProvix::IsBusy(DEVLIST_BUSY_STATE eState)
{
    // The config-page checks below return false when no device's configuration page exists.
    CDevIPCConfigUI* pConfigPage = m_pDeviceConfigUI->GetConfigPage();
    switch (eState)
    {
    case BUSY_MODIFYING_IP: return m_pDevManagerUI->GetModifyingCount() > 0;
    case BUSY_MANUAL_ADDING: return m_pDevManagerUI->IsManualAdding();
    // Searching counts either the window's flag or the manager's. The window's flag stays set
    // until the queued end reaches SlotSearchFinished.
    case BUSY_SEARCHING: return m_bSearching || m_pDevManager->IsSearching();
    case BUSY_UPGRADING: return m_pDevUpgradeUI->GetUpgradingCount() > 0;
    case BUSY_APPLYING_TO: return m_pDeviceConfigUI->GetApplyRemaining() > 0;
    case BUSY_CONFIG_LOGGING_IN: return m_pDeviceConfigUI->IsLoggingIn();
    case BUSY_CONFIG_GETTING:
        return pConfigPage && (pConfigPage->IsLANAccessGetting() || pConfigPage->GetPendingReadCount() > 0);
    case BUSY_CONFIG_SETTING: return pConfigPage && pConfigPage->IsLANAccessSaving();
    case BUSY_SYSTEM_OPERATING: return m_pSystemConfigUI->m_nRunningOps != 0;
    case BUSY_BATCH_RUNNING: return m_pBatchConfig->m_bBusy;
    }
    return false;
}

void VdProvix::ReleaseConfigDevice(IDevice* pDevice)
{
    m_pDeviceConfigUI->ReleaseDevice(pDevice);
}

bool VdProvix::RefuseWhenBusy()
{
    // The first busy state in this order picks the single message shown. A true result tells the
    // caller to stop.
    const char* szBusy = nullptr;
    if (IsBusy(BUSY_SEARCHING))
        szBusy = QT_TR_NOOP("Searching, please wait...");
    else if (IsBusy(BUSY_MANUAL_ADDING))
        szBusy = QT_TR_NOOP("Manual add is processing. Please wait...");
    else if (IsBusy(BUSY_MODIFYING_IP))
        szBusy = QT_TR_NOOP("Setting up. Please wait...");
    else if (IsBusy(BUSY_UPGRADING))
        szBusy = QT_TR_NOOP("Upgrading. Please wait...");
    else if (IsBusy(BUSY_CONFIG_LOGGING_IN))
        szBusy = QT_TR_NOOP("Logging in, please wait...");
    else if (IsBusy(BUSY_CONFIG_GETTING))
        szBusy = QT_TR_NOOP("Device is getting config, please wait...");
    else if (IsBusy(BUSY_CONFIG_SETTING))
        szBusy = QT_TR_NOOP("Device is setting config, please wait...");
    else if (IsBusy(BUSY_APPLYING_TO))
        szBusy = QT_TR_NOOP("Setting up, please wait...");
    else if (IsBusy(BUSY_SYSTEM_OPERATING))
        szBusy = QT_TR_NOOP("Setting up. Please wait...");
    else if (IsBusy(BUSY_BATCH_RUNNING))
        szBusy = QT_TR_NOOP("Batch operation is processing. Please wait...");
    if (!szBusy)
        return false;
    m_pNotifyDlg->ShowMsg(tr(szBusy), NOTIFY_OK, false);
    return true;
}

void VdProvix::SlotBtnFreshClicked()
{
    // sender() tells a button click apart from the settings dialog's OK and from the constructor's
    // direct call, where it is null.
    const bool bFromButton = sender() == m_pBtnFresh;
    // On the SD-card page the button rereads the card instead of searching.
    if (bFromButton && m_pStackedLayout->currentWidget() == m_pSDCardInfoUI)
    {
        m_pSDCardInfoUI->DoCommand("Refresh", QVariant(QString()));
        return;
    }
    UIConfigValues& cfg = g_InitInfoCfg.values;
    // The tip shows on refresh clicks until it is accepted or the name or password has been
    // edited. LoadSettings clears SearchTipOff at start-up, so acceptance lasts for this run.
    if (bFromButton && !cfg.SearchTipOff && !cfg.UserNameEdited && !cfg.PasswordEdited)
    {
        const int nAnswer = m_pNotifyDlg->ShowMsg(
            tr("Please go to the \"Search Setting\" to change your username or password."), NOTIFY_OK_NO_PROMPT,
            true);
        if (nAnswer == QDialog::Accepted)
            cfg.SearchTipOff = true;
    }
    // The busy check follows the tip. Credentials, then the range when unicast is on, are checked
    // before anything changes.
    if (RefuseWhenBusy())
        return;

    const char* szError = CheckSearchCredentials(cfg.User, cfg.Password);
    if (!szError && cfg.SearchByIp)
        szError = CheckSearchRange(cfg.SearchIpS, cfg.SearchIpE);
    if (szError)
    {
        // The checks return untranslated text marked in the QObject context, so it is translated
        // here in that context.
        CNotifyDlg::ShowMsgBox(QObject::tr(szError), this, NOTIFY_OK, true);
        return;
    }

    // The broadcast and unicast flags combine. With neither set the type stays SF_SEARCH_NONE and
    // is passed on as it is.
    int nType = SF_SEARCH_NONE;
    if (cfg.SearchBoadcast)
        nType |= SF_SEARCH_BROADCAST;
    if (cfg.SearchByIp)
        nType |= SF_SEARCH_UNICAST;
    // The count is computed even when unicast is off. With unicast on, CheckSearchRange has
    // already rejected a reversed range, so no wrapped count reaches the manager.
    const uint32_t nCount = SearchRangeCount(cfg.SearchIpS, cfg.SearchIpE);
    // Started before the pages are cleared: a search the manager refuses at once leaves them as they were.
    // The list refresh on the worker reaches the window queued, after the pages below have been cleared.
    if (!m_pDevManager->StartSearchThread(static_cast<SF_SEARCHTYPE>(nType), static_cast<int>(nCount),
                                          cfg.SearchIpS.toStdString(), false))
    {
        // A refusal is reported as a search already running, and the pages are left as they were.
        m_pNotifyDlg->ShowMsg(tr("Searching, please wait..."), NOTIFY_OK, false);
        return;
    }
    StartSearchUI();
}

void VdProvix::StartSearchUI()
{
    // Sets the search flag and the spinner, empties every page except the SD-card page, and arms
    // the watchdog with a fresh idle count.
    m_bSearching = true;
    m_pBtnFresh->setEnabled(false);
    m_pMovieLoading->start();
    m_pLabFreshMovie->show();
    m_pLabFreshStatic->hide();
    m_pLabDevNum->setText("0");
    m_pDevManagerUI->DoCommand("Refresh", QVariant(QString()));
    m_pDevUpgradeUI->DoCommand("Refresh", QVariant(QString()));
    m_pDeviceConfigUI->DoCommand("Refresh", QVariant(QString()));
    m_pSystemConfigUI->DoCommand("Refresh", QVariant(QString()));
    m_nIdleTicks = 0;
    m_pSearchWatchdog->start();
}

void VdProvix::EndSearchUI()
{
    // The watchdog stops first, so no later tick can recover a search that has ended. This is
    // shared by a normal end and by RecoverRefusedSearch.
    m_pSearchWatchdog->stop();
    m_bSearching = false;
    m_pBtnFresh->setEnabled(true);
    m_pMovieLoading->stop();
    m_pLabFreshMovie->hide();
    m_pLabFreshStatic->show();
}

void VdProvix::SlotSearchFinished(bool /*bSucessed*/)
{
    // Every end clears the search state, whether or not this window started that search.
    EndSearchUI();
    // The end may belong to another search (an add by address) that ran while this refresh cleared the pages:
    // the pages must show the manager's whole list, not just what that search announced.
    if (m_pDevManagerUI->Devices().size() != m_pDevManagerUI->CountShown(m_pDevManager->GetDeviceList()))
        RebuildDevicePages();
}

void VdProvix::SlotSearchWatchdog()
{
    // A search that ran always reports its end before its worker is done, so a manager with no search in hand
    // while no end has come means the worker's search was refused (an add by address took the search first).
    // A worker that has not started yet, on a busy machine, is still in hand.
    if (m_pDevManager->IsSearching() || m_pDevManager->HasSearchInHand())
    {
        m_nIdleTicks = 0;
        return;
    }
    // Example: idle ticks at 500 ms and 1000 ms bring the count to 2 and trigger recovery. Any
    // tick with a search in hand resets the count to 0.
    if (++m_nIdleTicks < SEARCH_IDLE_TICKS)
        return;
    RecoverRefusedSearch();
}

void VdProvix::RecoverRefusedSearch()
{
    // StartSearchUI emptied the pages, and refilling them from the manager's list restores what
    // the refused search left unchanged.
    qWarning("VdProvix: the search was refused by the device manager; the pages show its list again");
    EndSearchUI();
    RebuildDevicePages();
    m_pNotifyDlg->ShowMsg(tr("Searching, please wait..."), NOTIFY_OK, false);
}

bool VdProvix::IsListed(IDevice* pDevice) const
{
    // Only devices still in the manager's list pass, and a null device never does. This lets
    // queued signals about deleted devices be dropped.
    return pDevice && m_pDevManager->ContainsDevice(pDevice);
}

void VdProvix::AddToDevicePages(IDevice* pDevice, bool bAllButIPv6)
{
    m_pDevManagerUI->AddDevice(pDevice);
    const int nIPVersion = pDevice->m_stSearchInfo.nIPVersion;
    // Every device goes to the management table. The other three pages take only initialised
    // devices of an accepted IP version. A search announcement (false) accepts only version 4,
    // while a rebuild (true) accepts any version except 6.
    const bool bVersionOk = bAllButIPv6 ? nIPVersion != 6 : nIPVersion == 4;
    if (!bVersionOk || IsUninitialised(pDevice))
        return;
    m_pDevUpgradeUI->AddDevice(pDevice);
    m_pDeviceConfigUI->InsertDevice(pDevice);
    m_pSystemConfigUI->InsertDevice(pDevice);
}

void VdProvix::SlotInsertDevice(IDevice* device)
{
    // Queued: the device may have been deleted since it was announced.
    if (!IsListed(device))
        return;
    {
        // Workers read a listed device's credentials and record under this lock.
        std::lock_guard<std::mutex> lock(CDeviceManager::GlobalLock());
        // Devices added by hand keep the account they were added with. Searched devices take the
        // search account from the settings.
        if (!device->m_bManualAdd)
        {
            CopyTerminated(device->m_szUserName, sizeof(device->m_szUserName), g_InitInfoCfg.values.User);
            CopyTerminated(device->m_szPassword, sizeof(device->m_szPassword), g_InitInfoCfg.values.Password);
        }
        ApplyDisplayModelName(device->m_stSearchInfo.szDetailTypeEx, sizeof(device->m_stSearchInfo.szDetailTypeEx));
    }
    // The count is the manager's whole list, not the rows that any page shows.
    m_pLabDevNum->setText(QString::number(m_pDevManager->GetDeviceList().size()));
    AddToDevicePages(device, false);
}

void VdProvix::SlotUpdateDevice(IDevice* device)
{
    if (!IsListed(device))
        return;
    m_pDevManagerUI->UpdateDevice(device);
    m_pDevUpgradeUI->UpdateDevice(device);
    m_pDeviceConfigUI->UpdateDevice(device);
    m_pSystemConfigUI->UpdateDevice(device);
}

void VdProvix::RebuildDevicePages()
{
    // Each page is emptied, then refilled from a snapshot of the manager's list taken under the
    // lock.
    m_pDevManagerUI->DoCommand("Refresh", QVariant(QString()));
    m_pDevUpgradeUI->DoCommand("Refresh", QVariant(QString()));
    m_pDeviceConfigUI->DoCommand("Refresh", QVariant(QString()));
    m_pSystemConfigUI->DoCommand("Refresh", QVariant(QString()));

    std::vector<IDevice*> vecDevices;
    {
        std::lock_guard<std::mutex> lock(CDeviceManager::GlobalLock());
        vecDevices = m_pDevManager->DeviceListLocked();
        // Duplicate marking under the lock that guards the search records; only the devices on the same address
        // are compared, so a long list is not walked once per device.
        const CDeviceIndex& index = m_pDevManager->IndexLocked();
        for (IDevice* pDevice : vecDevices)
        {
            const DEVICE_SEARCH_RECORD& stInfo = pDevice->m_stSearchInfo;
            bool bConflict = false;
            // ByIP yields the devices indexed under this address. The address is read at most up
            // to the field's size. A device conflicts when another device there has the same port,
            // so two devices at one address and port are both flagged, while a third on another
            // port is not.
            for (const auto& entry : index.ByIP(std::string(stInfo.szIP, strnlen(stInfo.szIP, sizeof(stInfo.szIP)))))
            {
                if (entry.second != pDevice && entry.second->m_stSearchInfo.nPort == stInfo.nPort)
                {
                    bConflict = true;
                    break;
                }
            }
            pDevice->m_bIPConflict = bConflict;
        }
    }
    m_pLabDevNum->setText(QString::number(vecDevices.size()));
    // true: a rebuild lets every version except IPv6 onto the other pages.
    for (IDevice* pDevice : vecDevices)
        AddToDevicePages(pDevice, true);
    // The table keeps the user's filters through a rebuild.
    if (m_pDevManagerUI->IsFiltering())
        m_pDevManagerUI->ApplyFilter();
}

void VdProvix::SlotDeleteDevice(IDevice* /*device*/)
{
    // A deletion rebuilds every page from the manager's list rather than removing a single row.
    RebuildDevicePages();
}

void VdProvix::HandleDeviceMessage(STMESSAGE stMsg)
{
    // Queued: a message about a device the manager no longer lists is dropped. Results of adds carry no device.
    if (stMsg.pDevice && !IsListed(stMsg.pDevice))
    {
        qDebug("VdProvix: message class %d about a device no longer listed is dropped", stMsg.nMsgType);
        return;
    }
    switch (stMsg.nMsgType)
    {
    case MSG_DEVICE_STATE:
        // Only status 10 about a listed device goes further. The notice appears only while a
        // configuration page is visible, but both pages update the device either way.
        if (stMsg.nStatus != 10 || !stMsg.pDevice)
            break;
        if (m_pDeviceConfigUI->isVisible() || m_pSystemConfigUI->isVisible())
            ShowOfflineNotice(stMsg.pDevice);
        m_pDeviceConfigUI->ResetDeviceState(stMsg.pDevice);
        m_pSystemConfigUI->HandleDeviceOffline(stMsg.pDevice);
        break;
    case MSG_RESERVED_1:
    case MSG_LOGIN:
    case MSG_RESERVED_4:
    case MSG_MODIFY_IP:
        m_pDevManagerUI->HandleDeviceMessage(stMsg);
        break;
    case MSG_INIT:
        // Status 0 with a device puts the device on the three pages that AddToDevicePages keeps
        // uninitialised devices off. The management table receives the message in every case.
        if (stMsg.nStatus == 0 && stMsg.pDevice)
        {
            m_pDevUpgradeUI->AddDevice(stMsg.pDevice);
            m_pDeviceConfigUI->InsertDevice(stMsg.pDevice);
            m_pSystemConfigUI->InsertDevice(stMsg.pDevice);
        }
        m_pDevManagerUI->HandleDeviceMessage(stMsg);
        break;
    case MSG_UPGRADE:
    case MSG_RESERVED_7:
        m_pDevUpgradeUI->HandleDeviceMessage(stMsg);
        break;
    case MSG_CONFIG_SESSION:
    case MSG_CONFIG:
    case MSG_REMOTE_INIT:
        m_pDeviceConfigUI->HandleDeviceMessage(stMsg);
        break;
    case MSG_SYSTEM:
        m_pSystemConfigUI->HandleDeviceMessage(stMsg);
        break;
    default:
        break;
    }
}

void VdProvix::ShowOfflineNotice(IDevice* pDevice)
{
    VD_CHECK(pDevice, return);
    // Devices are named by their key. Names collect in m_lstOfflineNames without duplicates, and
    // the box lists them all until it is closed.
    const QString strName = pDevice->m_strKey.empty() ? tr("Unknown device")
                                                      : QString::fromStdString(pDevice->m_strKey);
    if (!m_lstOfflineNames.contains(strName, Qt::CaseSensitive))
        m_lstOfflineNames.append(strName);
    m_pOfflineDlg->ShowMsg(tr("Device is offline.") + "\r\n" + m_lstOfflineNames.join("\r\n"), NOTIFY_OK, false);
}

void VdProvix::SlotOfflineNotifyDlgFinished(int /*nResult*/)
{
    m_lstOfflineNames.clear();
}

void VdProvix::keyPressEvent(QKeyEvent* pEvent)
{
    // Enter becomes an EnterClicked command for each visible page. F1 opens the manual for the
    // current language.
    if (pEvent->key() == Qt::Key_Return || pEvent->key() == Qt::Key_Enter)
    {
        const QVariant varEmpty{QString()};
        if (m_pDevManagerUI->isVisible())
            m_pDevManagerUI->DoCommand("EnterClicked", varEmpty);
        if (m_pDevUpgradeUI->isVisible())
            m_pDevUpgradeUI->DoCommand("EnterClicked", varEmpty);
        if (m_pDeviceConfigUI->isVisible())
            m_pDeviceConfigUI->DoCommand("EnterClicked", varEmpty);
        if (m_pSystemConfigUI->isVisible())
            m_pSystemConfigUI->DoCommand("EnterClicked", varEmpty);
    }
    else if (pEvent->key() == Qt::Key_F1)
    {
        OpenDocument(GetF1ManualPath(g_strLanguage));
    }
    // The plain widget handler: Escape must not close the window as a dialog's would.
    QWidget::keyPressEvent(pEvent);
}

void VdProvix::mouseDoubleClickEvent(QMouseEvent* pEvent)
{
    // A double-click in the top 30 pixels maximizes the window, and the base handler still runs
    // afterwards.
    if (pEvent->pos().y() < 30)
        maximizeWindow();
    CBaseDlg::mouseDoubleClickEvent(pEvent);
}

void VdProvix::paintEvent(QPaintEvent* pEvent)
{
    // The shadow width is zero while the base paints, so the base draws without its shadow margin.
    // The width is then set back to 5.
    m_nShadowWidth = 0;
    CBaseDlg::paintEvent(pEvent);
    m_nShadowWidth = SHADOW_WIDTH;

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(QColor(50, 50, 50, 30), 5));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect());
    painter.setPen(Qt::NoPen);
    // A white content area is drawn from (120, 40) to 5 pixels short of the bottom-right corner.
    // The dark navigation column, 190 wide, and the grey band at y 85 to 95 are painted over it.
    painter.fillRect(QRect(QPoint(120, 40), QPoint(width() - 5, height() - 5)), Qt::white);
    painter.fillRect(QRect(0, 0, NAV_WIDTH, height()), QColor(19, 19, 19));
    painter.fillRect(QRect(NAV_WIDTH, 85, width() - NAV_WIDTH, 10), QColor(239, 239, 239));
}

void VdProvix::maximizeWindow()
{
    CBaseDlg::maximizeWindow();
    // The max button's icon is recoloured again after the base's maximize, as InitUI does for all
    // three buttons.
    m_pBtnMax->setIcon(DarkIcon(m_pBtnMax->icon()));
}

void VdProvix::resizeEvent(QResizeEvent* pEvent)
{
    CBaseDlg::resizeEvent(pEvent);
}

void VdProvix::closeWindow()
{
    // Goes through close(), so this path also meets closeEvent's waits.
    close();
}

// The first close starts the waits and is ignored. Later closes, such as the tests' second close,
// also pass PrepareClose but stay ignored until FinishClose sets m_bCloseDone.
void VdProvix::closeEvent(QCloseEvent* pEvent)
{
    // The window stays until the close's waits are over; the process ends with it.
    if (PrepareClose() && m_bCloseDone)
        pEvent->accept();
    else
        pEvent->ignore();
}

bool VdProvix::PrepareClose()
{
    // A repeated request returns at once, so stopping and the waiter start only once.
    if (m_bClosing)
        return true;
    // Cancelling any confirmation leaves all work running and the window open.
    if (!ConfirmCloseWhileSending())
        return false;
    m_bClosing = true;
    // The wait list is taken before the stop flags are set, so it names the work that was running
    // when the close began.
    const QString strWaitFor = CloseWaitText();
    // Running upgrades end with their stop (status 11); the manager waits for their workers at exit.
    m_pDevUpgradeUI->StopAllUpgrades();
    if (m_pBatchConfig->m_bBusy)
        m_pBatchConfig->StopBatch();
    m_pDevManager->SetStopSearch(true);
    // A running batch IP change ends before its next device.
    m_pDevManager->SetStopWork(true);
    if (!strWaitFor.isEmpty())
    {
        // The busy box stays up until FinishClose hides it. With nothing to wait for no box
        // appears, but the waiter still runs.
        m_pNotifyDlg->ShowMsg(tr("Closing. Waiting for:") + "\n" + strWaitFor, NOTIFY_BUSY, false);
        qInfo("VdProvix: close waits for running work");
    }
    StartCloseWaiter();
    return true;
}

QString VdProvix::CloseWaitText()
{
    QStringList lstWait;
    if (IsBusy(BUSY_SEARCHING))
        lstWait << tr("the device search");
    if (IsBusy(BUSY_MODIFYING_IP))
        lstWait << tr("the IP change, which stops before its next device");
    if (m_pDevManagerUI->IsManualAdding())
        lstWait << tr("the manual add");
    if (IsBusy(BUSY_UPGRADING))
        lstWait << tr("the upgrade");
    if (IsBusy(BUSY_BATCH_RUNNING))
        lstWait << tr("the batch operation");
    int nLoggedIn = 0;
    {
        std::lock_guard<std::mutex> lock(CDeviceManager::GlobalLock());
        // Logged-in devices are counted under the lock and reported as one line with their number.
        for (IDevice* pDevice : m_pDevManager->DeviceListLocked())
        {
            if (pDevice->GetLoginHandle() != 0)
                ++nLoggedIn;
        }
    }
    if (nLoggedIn > 0)
        lstWait << tr("logging out %1 device(s)").arg(nLoggedIn);
    // The manager's workers are asked about, with a wait of 0, only when nothing else has been
    // named.
    if (lstWait.isEmpty() && !m_pDevManager->WaitWorkersIdle(0))
        lstWait << tr("running device work");
    return lstWait.join("\n");
}

void VdProvix::StartCloseWaiter()
{
    // Claimed first, so a search's list refresh cannot delete a device while it is being logged out.
    std::vector<CDevice*> vecClaimed;
    {
        std::lock_guard<std::mutex> lock(CDeviceManager::GlobalLock());
        for (IDevice* pDevice : m_pDevManager->DeviceListLocked())
        {
            auto* pCDevice = dynamic_cast<CDevice*>(pDevice);
            // A device that is already marked for deletion fails TryMarkDeleting and is skipped.
            // Devices that are not CDevice are skipped too.
            if (pCDevice && pCDevice->TryMarkDeleting())
                vecClaimed.push_back(pCDevice);
        }
    }
    // The logouts and the wait for the manager's workers run here; the window stays shown, with the
    // waiting box, until they are done and the event loop ends.
    CDeviceManager* pManager = m_pDevManager;
    // The thread keeps this and the manager. Both the destructor and DestroyInstance join the
    // thread before the window or the manager goes.
    m_thClose = std::thread([this, vecClaimed, pManager] {
        int nLoggedOut = 0;
        for (CDevice* pDevice : vecClaimed)
        {
            if (pDevice->GetLoginHandle() != 0)
            {
                pDevice->Logout();
                ++nLoggedOut;
            }
            // Each claim is released after its logout, so the list can change again.
            pDevice->ClearDeleting();
        }
        // The wait is bounded: after WORKER_EXIT_WAIT_MS the close goes on and the log says the
        // work is still running.
        const bool bIdle = pManager->WaitWorkersIdle(DevConst::WORKER_EXIT_WAIT_MS);
        qInfo("VdProvix: %d devices logged out at close; device work %s", nLoggedOut,
              bIdle ? "ended" : "still running");
        // FinishClose is queued onto the GUI thread, the only thread that can join this one.
        QMetaObject::invokeMethod(this, [this] { FinishClose(); }, Qt::QueuedConnection);
    });
}

void VdProvix::FinishClose()
{
    // Posting FinishClose is the thread's last step, so this join waits only for the thread to
    // return.
    JoinCloseWaiter();
    m_bCloseDone = true;
    if (m_pNotifyDlg->isVisible())
        m_pNotifyDlg->hide();
    qInfo("VdProvix: close done");
    // Quitting ends the event loop, and m_bCloseDone lets any later close event through.
    QApplication::quit();
}

void VdProvix::JoinCloseWaiter()
{
    if (m_thClose.joinable())
        m_thClose.join();
}

// Asks once for each upgrading device in send phase 1. With three such devices the user answers up
// to three times, and the first answer other than 1 keeps the window open.
bool VdProvix::ConfirmCloseWhileSending()
{
    // Counted under the lock; the questions are asked without it.
    int nSending = 0;
    {
        std::lock_guard<std::mutex> lock(CDeviceManager::GlobalLock());
        for (IDevice* pDevice : m_pDevManager->DeviceListLocked())
        {
            auto* pCDevice = dynamic_cast<CDevice*>(pDevice);
            if (pCDevice && pCDevice->m_bUpgrading && pCDevice->m_nSendPhase == 1)
                ++nSending;
        }
    }
    for (int i = 0; i < nSending; ++i)
    {
        if (CNotifyDlg::ShowMsgBox(tr("Program is sending file, Are you sure to close software ?"), this,
                                   NOTIFY_OK_CANCEL, true) != 1)
            return false;
    }
    return true;
}

