#pragma once

#include "MainMenu.h"

#include "device/DeviceRecords.h"
#include "devlist/IDevManagerHost.h"
#include "widgets/CBaseDlg.h"

#include <QMap>
#include <QStringList>

#include <thread>
#include <vector>

class CDevBatchConfig;
class CDeviceConfigUI;
class CDeviceManager;
class CDevManagerUI;
class CDevUpgradeUI;
class CNotifyDlg;
class CSDCardInfoUI;
class CSearchSetting;
class CSystemConfigUI;
class IDevice;
class QHBoxLayout;
class QKeyEvent;
class QLabel;
class QMouseEvent;
class QMovie;
class QPushButton;
class QStackedLayout;
class QTimer;
class QToolButton;
class QVBoxLayout;

// The program's one top-level window: navigation column, title-bar row with the device count, refresh,
// "Search Setting" and "More", and the stack of the five pages. It holds the device manager and the batch
// engine, receives every device signal and routes it to the pages. Singleton; GUI thread only.
class VdProvix : public CBaseDlg, public IDevManagerHost
{
    Q_OBJECT

public:
    // IDevManagerHost: the device table's view of the other pages' work.
    bool IsBusy(DEVLIST_BUSY_STATE eState) override;
    void ReleaseConfigDevice(IDevice* pDevice) override;

    enum PAGE_INDEX
    {
        PAGE_DEV_MANAGER = 0,
        PAGE_DEV_UPGRADE = 1,
        PAGE_DEVICE_CONFIG = 2,
        PAGE_SYSTEM_CONFIG = 3,
        PAGE_SDCARD_INFO = 4,
        PAGE_COUNT = 5,
    };

    static VdProvix* GetInstance();
    static void DestroyInstance();
    // The window when it exists; never creates it.
    static VdProvix* GetExistingInstance();

    CDevManagerUI* GetDevManagerUI() const { return m_pDevManagerUI; }
    CDevUpgradeUI* GetDevUpgradeUI() const { return m_pDevUpgradeUI; }
    CDeviceConfigUI* GetDeviceConfigUI() const { return m_pDeviceConfigUI; }
    CSystemConfigUI* GetSystemConfigUI() const { return m_pSystemConfigUI; }
    CSDCardInfoUI* GetSDCardInfoUI() const { return m_pSDCardInfoUI; }
    CDeviceManager* GetDeviceManager() const { return m_pDevManager; }
    CDevBatchConfig* GetBatchConfig() const { return m_pBatchConfig; }

    // Views of the window's controls and state, for the pages and for tests.
    QToolButton* RefreshButton() const { return m_pBtnFresh; }
    QPushButton* SearchSettingButton() const { return m_pBtnSearchSetting; }
    QToolButton* MoreButton() const { return m_pBtnMore; }
    QLabel* CountLabel() const { return m_pLabDevNum; }
    QLabel* CountTextLabel() const { return m_pLabDevNumText; }
    QLabel* StaticRefreshIcon() const { return m_pLabFreshStatic; }
    QLabel* AnimatedRefreshIcon() const { return m_pLabFreshMovie; }
    QPushButton* NavButton(int nIndex) const;
    int CurrentPageIndex() const;
    CNotifyDlg* GeneralMsgBox() const { return m_pNotifyDlg; }
    CNotifyDlg* OfflineMsgBox() const { return m_pOfflineDlg; }
    QStringList OfflineNames() const { return m_lstOfflineNames; }
    CSearchSetting* SearchSettingDlg() const { return m_pSearchSetting; }
    MainMenu* Menu() const { return m_pMainMenu; }
    bool IsSearching() const { return m_bSearching; }
    bool IsClosing() const { return m_bClosing; }
    bool IsCloseDone() const { return m_bCloseDone; }

    void ShowOfflineNotice(IDevice* pDevice);
    // The close steps: the firmware question, stopping the batch, the search and the IP change, then the
    // logouts and the wait for device work on a thread, and quitting the loop once they are done. False when
    // the user keeps the window open; true at once for a close already under way.
    bool PrepareClose();

public slots:
    void HandleDeviceMessage(STMESSAGE stMsg);
    // The close button: closes through closeEvent, which runs PrepareClose.
    void closeWindow() override;
    void maximizeWindow() override;
    void SlotNavBtnClicked();
    void SlotBtnFreshClicked();
    void SlotBtnSearchSettingClicked();
    void ShowMainMenu();
    void ShowMenuAction(MainMenu::ACTION emAction);
    void SlotInsertDevice(IDevice* device);
    void SlotUpdateDevice(IDevice* device);
    void SlotDeleteDevice(IDevice* device);
    void SlotSearchFinished(bool bSucessed);
    void SlotOfflineNotifyDlgFinished(int nResult);

protected:
    void InitUI() override;
    void keyPressEvent(QKeyEvent* pEvent) override;
    void mouseDoubleClickEvent(QMouseEvent* pEvent) override;
    void paintEvent(QPaintEvent* pEvent) override;
    void resizeEvent(QResizeEvent* pEvent) override;
    void closeEvent(QCloseEvent* pEvent) override;
    void hideEvent(QHideEvent* pEvent) override;

private slots:
    void SlotSearchWatchdog();

private:
    VdProvix();
    ~VdProvix() override;

    bool RefuseWhenBusy();
    void StartSearchUI();
    void EndSearchUI();
    // After a search the manager refused: the pages get the manager's list back and the button comes back.
    void RecoverRefusedSearch();
    // "Refresh" to the four device pages, then every listed device added again.
    void RebuildDevicePages();
    void AddToDevicePages(IDevice* pDevice, bool bAllButIPv6);
    bool IsListed(IDevice* pDevice) const;
    // Asks once per device that is still sending firmware; false when the user keeps the window open.
    bool ConfirmCloseWhileSending();
    // What a close has to wait for, one line each; empty when nothing runs.
    QString CloseWaitText();
    // Logs out the listed devices and waits for the manager's workers on a thread, then FinishClose.
    void StartCloseWaiter();
    void FinishClose();
    void JoinCloseWaiter();

    QStackedLayout* m_pStackedLayout = nullptr;
    QToolButton* m_pBtnMore = nullptr;
    QPushButton* m_pBtnSearchSetting = nullptr;
    QToolButton* m_pBtnFresh = nullptr;
    QLabel* m_pLabDevNum = nullptr;
    QLabel* m_pLabDevNumText = nullptr;
    QLabel* m_pLabFreshStatic = nullptr;
    QLabel* m_pLabFreshMovie = nullptr;
    QMovie* m_pMovieLoading = nullptr;
    MainMenu* m_pMainMenu = nullptr;
    QVBoxLayout* m_pNavLayout = nullptr;
    QLabel* m_pLabLogo = nullptr;
    QPushButton* m_pBtnDevManager = nullptr;
    QPushButton* m_pBtnDevUpgrade = nullptr;
    QPushButton* m_pBtnDeviceConfig = nullptr;
    QPushButton* m_pBtnSystemConfig = nullptr;
    QPushButton* m_pBtnSDCardInfo = nullptr;
    QHBoxLayout* m_pPageLayout = nullptr;
    CNotifyDlg* m_pNotifyDlg = nullptr;
    CNotifyDlg* m_pOfflineDlg = nullptr;
    QStringList m_lstOfflineNames;
    CDevManagerUI* m_pDevManagerUI = nullptr;
    CDevUpgradeUI* m_pDevUpgradeUI = nullptr;
    CDeviceConfigUI* m_pDeviceConfigUI = nullptr;
    CSystemConfigUI* m_pSystemConfigUI = nullptr;
    CSDCardInfoUI* m_pSDCardInfoUI = nullptr;
    CDeviceManager* m_pDevManager = nullptr; // not owned
    CDevBatchConfig* m_pBatchConfig = nullptr; // not owned
    QMap<QPushButton*, int> m_mapPageIndex;
    QMap<QPushButton*, QStringList> m_mapIcons;
    CSearchSetting* m_pSearchSetting = nullptr;
    bool m_bSearching = false;
    bool m_bClosing = false;
    // The close's logouts and waits are over; the event loop has been asked to end.
    bool m_bCloseDone = false;
    std::thread m_thClose;
    // Watches a started search: a search the manager refused on its worker never reports its end.
    QTimer* m_pSearchWatchdog = nullptr;
    int m_nIdleTicks = 0;
};
