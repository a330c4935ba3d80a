#pragma once

#include "IDevManagerHost.h"

#include "config/IAbstractUI.h"
#include "device/DeviceRecords.h"
#include "widgets/CRowLookup.h"

#include <QList>
#include <QPersistentModelIndex>
#include <QString>
#include <QVector>
#include <QWidget>

#include <array>
#include <atomic>
#include <string>
#include <unordered_map>
#include <vector>

class CDevDetailsUI;
class CDevInitUI;
class CDevListWorkbookUI;
class CDevManualAddUI;
class CDevModifyIPUI;
class CNotifyDlg;
class IDevice;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QEvent;
class QResizeEvent;
class QShowEvent;
class QStackedLayout;
class QTableWidget;
class QTableWidgetItem;
class QTimer;
class QToolButton;
class QVBoxLayout;

// The device table page, first page of the main window: one row per device the manager lists, with sorting,
// filters, the check-all header, deletion, details and the web page of a recorder. The main window feeds it
// (AddDevice, UpdateDevice, HandleDeviceMessage, DoCommand); rows point to devices the manager owns.
// GUI thread only; workers reach it through SgShowNotifyDlgMsg and the two atomic flags.
class CDevManagerUI : public QWidget, public UIPluginAPI::IAbstractUI
{
    Q_OBJECT
    Q_INTERFACES(UIPluginAPI::IAbstractUI)

public:
    enum DEVICE_COLUMN
    {
        COL_CHECK = 0,
        COL_NO = 1,
        COL_STATE = 2,
        COL_TYPE = 3,
        COL_MODEL = 4,
        COL_IP = 5,
        COL_PORT = 6,
        COL_MAC = 7,
        COL_SERIAL_NO = 8,
        COL_VERSION = 9,
        COL_OPERATE = 10,
        COL_COUNT = 11
    };

    explicit CDevManagerUI(QWidget* parent);
    ~CDevManagerUI() override;

    virtual void InitUI();

    QWidget* GetWidget() override { return this; }
    std::string GetName() override { return m_strName; }
    int Activate(const QVariant& param) override;
    int DoCommand(const std::string& command, const QVariant& param) override;
    int PostInitUI() override { return 0; }
    int Reserved1(int, int) override { return 0; }
    int Reserved2(int, int, int) override { return 0; }
    void SetContext(void* first, void* second) override;

    void AddDevice(IDevice* pDevice);
    void UpdateDevice(IDevice* pDevice);
    void UpdateSerialAndVersion(IDevice* pDevice);
    void HandleDeviceMessage(STMESSAGE stMsg);
    void UpdateSerialNoColumn();
    bool IsManualAdding() const { return m_bManualAdding.load(); }
    int GetModifyingCount() const { return m_nModifyingCount.load(); }

    int GetCheckedCount() const;
    int FindDeviceRow(const IDevice* pDevice) const;
    IDevice* RowDevice(int nRow) const;
    static QString GetVersionText(const IDevice* pDevice);
    static void SplitDeviceKey(const IDevice* pDevice, QString& strIP, QString& strPort);
    void ApplySort();
    void RenumberRows();

    // The main window registers itself here (not owned); without a host only states 1 to 3 are checked.
    void SetHost(IDevManagerHost* pHost) { m_pHost = pHost; }

    // True while no workbook import runs (the import's own stop box ends it).
    bool IsImportStopped() const;

    // The batch IP change's worker: the devices one after another, each ending with its MSG_MODIFY_IP. It
    // reads no widget; the list comes from SlotModifyIPs.
    static bool ModifyIPsThread(const std::vector<IDevice*>& vecDevices, const QString& strIP,
                                const QString& strMask, const QString& strGateway, bool bSameIP, bool bDhcp);

    // The listed devices in row order.
    QVector<IDevice*> Devices() const;
    // How many of these devices the table shows under its current filters.
    int CountShown(const std::vector<IDevice*>& vecDevices) const;
    // Rebuilds the rows from the manager's list under the current filters (toggles and text).
    void ApplyFilter();
    // True while a toggle is off or the search text is set.
    bool IsFiltering() const;
    // The last device message handed to the page and how many came, for the main window's dispatch checks.
    STMESSAGE LastMessage() const { return m_stLastMsg; }
    int MessageCount() const { return m_nMessageCount; }

    // The page's parts, for the main window's screenshots and the tests.
    QTableWidget* Table() const { return m_pTable; }
    CNotifyDlg* MsgBox() const { return m_pMsgBox; }
    CDevDetailsUI* DetailsDlg() const { return m_pDetailsDlg; }
    CDevListWorkbookUI* Workbook() const { return m_pWorkbook; }
    CDevModifyIPUI* ModifyIPDlg() const { return m_pModifyIPDlg; }
    CDevManualAddUI* ManualAddDlg() const { return m_pManualAddDlg; }
    QPushButton* ModifyIPButton() const { return m_pBtnModifyIP; }
    bool IsSingleRowModify() const { return m_bSingleRowModify; }
    CDevInitUI* InitDlg() const { return m_pDevInitUI; }
    QLineEdit* SearchEdit() const { return m_pEditSearch; }
    QToolButton* FilterButton() const { return m_pBtnFilter; }
    QLabel* CountLabel() const { return m_pLabDevNum; }
    QLabel* EmptyPicture() const { return m_pLabNull; }
    QPushButton* DeleteButton() const { return m_pBtnDelete; }
    QPushButton* ManualAddButton() const { return m_pBtnManualAdd; }
    QRadioButton* NotInitializedToggle() const { return m_pRadioNotInit; }
    QRadioButton* InitializedToggle() const { return m_pRadioInit; }
    QRadioButton* IPv4Toggle() const { return m_pRadioIPv4; }
    QRadioButton* IPv6Toggle() const { return m_pRadioIPv6; }
    int SortColumn() const { return m_nSortColumn; }
    bool IsSortAscending() const { return m_bSortAscending; }

    // Busy states that the workbook import (manual adding) and the batch IP change (modifying count) keep from
    // their workers; the GUI thread reads them.
    std::atomic<bool> m_bManualAdding{false};
    std::atomic<int> m_nModifyingCount{0};

signals:
    void SgShowNotifyDlgMsg(int nType, QString strMsg);
    void SigDeleteDevice(IDevice* device);

public slots:
    void SlotShowNotifyDlgMsg(int nType, QString strMsg);
    void SlotNotifyDlgBtnOKClicked();
    void SlotBtnImportClicked();
    void SlotBtnExportClicked();
    void SlotBtnModifyIPClicked();
    void SlotBtnInitializeClicked();
    void SlotBtnManualAddClicked();
    void SlotBtnDeleteClicked();
    void SlotBtnDeviceDetailsClicked();
    void SlotBtnWebClicked();
    void SlotBtnResultDetailsClicked();
    void SlotBtnFilterClicked();
    void SlotResizeDeviceColumns();
    void SlotTableDeviveHeaderClicked(int nIndex);
    void SlotCellClicked(int row, int col);
    void SlotModifyIPs(QString strIP, QString strSubnet, QString strGateway, bool bSameIP, bool bDhcp);

protected:
    void resizeEvent(QResizeEvent* pEvent) override;
    void showEvent(QShowEvent* pEvent) override;
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    // Rows keep their operation widget only while they are in or near the view: thousands of index widgets
    // would make every insertion and sort walk them all. What the widget shows lives in the row's items.
    void SyncOperateWidgets();
    QWidget* CreateOperateWidget(int nRow);
    void SetRowButtonsEnabled(int nRow, bool bEnabled);
    int FindInsertRow(const QString& strType, const QString& strIP) const;
    // The first busy state of the list that holds, shown on the page's box; false when none holds.
    bool RefuseWhenBusy(const QList<int>& lstStates);
    bool IsBusyState(int nState);
    // Row of the operation widget that holds the clicked button; the row becomes the current one.
    int SelectSenderRow();
    void SetHeaderChecked(bool bChecked);
    void SetCountText(int nCount);
    void SetRowForeground(int nRow, const QColor& color);
    void MarkConflictRows(const QString& strIP);
    void ClearTable();
    void RemoveOperateWidgets();
    // What emptying the table resets besides the rows: the check-all header, the count, the sort.
    void ResetTableState();
    // Width a column needs for its texts (0: none); the weights never make it narrower.
    int MinimumColumnWidth(int nColumn) const;
    bool MatchesFilter(IDevice* pDevice, const QString& strText, bool bShowSerialNo) const;
    using ROW_ITEMS = std::array<QTableWidgetItem*, COL_COUNT>;
    // Takes the cells of the device's row from before the filter out of the table; false when it had none.
    bool TakeKeptRow(const IDevice* pDevice, ROW_ITEMS& arrItems);
    // Asks for the memory a coming row of the filter reads.
    void PrefetchRow(const IDevice* pDevice) const;
    // Gives a kept cell back the data of a new one: drops what was set on it after it was made (its colour too
    // unless the row is to be grey again).
    static void ResetKeptItem(QTableWidgetItem* pItem, int nColumn, bool bKeepForeground);
    void ShowPageMsg(const QString& strText);

    std::string m_strName = "DevManagerUI";
    void* m_pContext[2] = {nullptr, nullptr};
    CDevModifyIPUI* m_pModifyIPDlg = nullptr;
    CDevManualAddUI* m_pManualAddDlg = nullptr;
    CDevInitUI* m_pDevInitUI = nullptr;
    CDevDetailsUI* m_pDetailsDlg = nullptr;
    QLabel* m_pLabNull = nullptr;
    QTableWidget* m_pTable = nullptr;
    QStackedLayout* m_pTableStack = nullptr;
    QPushButton* m_pBtnInitialize = nullptr;
    QPushButton* m_pBtnModifyIP = nullptr;
    QPushButton* m_pBtnImport = nullptr;
    QPushButton* m_pBtnExport = nullptr;
    QPushButton* m_pBtnManualAdd = nullptr;
    QPushButton* m_pBtnDelete = nullptr;
    QLineEdit* m_pEditSearch = nullptr;
    QToolButton* m_pBtnFilter = nullptr;
    QLabel* m_pLabDevNum = nullptr;
    QRadioButton* m_pRadioIPv4 = nullptr;
    QRadioButton* m_pRadioIPv6 = nullptr;
    QRadioButton* m_pRadioNotInit = nullptr;
    QRadioButton* m_pRadioInit = nullptr;
    QHBoxLayout* m_pTopLayout = nullptr;
    QHBoxLayout* m_pBottomLayout = nullptr;
    QVBoxLayout* m_pPageLayout = nullptr;
    CNotifyDlg* m_pMsgBox = nullptr;
    CDevListWorkbookUI* m_pWorkbook = nullptr;
    // The IP change dialog was last opened from a row's "Edit".
    bool m_bSingleRowModify = false;
    int m_nSortColumn = -1;
    bool m_bSortAscending = true;
    IDevManagerHost* m_pHost = nullptr; // not owned
    STMESSAGE m_stLastMsg;
    int m_nMessageCount = 0;
    QTimer* m_pResizeTimer = nullptr;
    // Rows that hold an operation widget now; persistent, so they follow inserts and sorts.
    QList<QPersistentModelIndex> m_lstWidgetRows;
    // Found devices below those added by hand are still in type-then-address order (no sort, no changed key).
    bool m_bRowsInInsertOrder = true;
    // The row of each added device.
    CRowLookup m_rowLookup{[this](int nRow) -> const void* { return RowDevice(nRow); }};
    // The filter adds many rows in one go and places the widgets once at its end.
    bool m_bAddingMany = false;
    // While a filter fills rows it made beforehand: the next of them; -1 otherwise.
    int m_nPreparedRow = -1;
    // While a filter rebuilds the rows below those it had: each device's row from before, whose cells the new
    // row takes over. Reusing them spares freeing and making most of the table's cells anew on each filter.
    std::unordered_map<const IDevice*, int> m_mapOldRows;
};
