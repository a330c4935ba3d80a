#pragma once

#include "config/IAbstractUI.h"
#include "device/DeviceRecords.h"
#include "widgets/CRowLookup.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QVector>
#include <QWidget>

#include <algorithm>
#include <atomic>
#include <string>

class CNotifyDlg;
class CDominLoginDlg;
class CUpgradeFileUI;
class IDevice;
class QBoxLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;
class QToolButton;
class QVBoxLayout;

// Batch firmware-upgrade page (page 1, its navigation button hidden): the initialised devices, a firmware file
// per row or one for the checked rows, upgrades on the device manager's workers with at most nUpdateParallel
// at once, their progress and results. Split by family: CDevUpgradeUI.cpp (table, rows, filter, sort) and
// CDevUpgradeUIRun.cpp (starts, batch, stop, results). GUI thread only.
class CDevUpgradeUI : public QWidget, public UIPluginAPI::IAbstractUI
{
    Q_OBJECT
    Q_INTERFACES(UIPluginAPI::IAbstractUI)

public:
    explicit CDevUpgradeUI(QWidget* parent);
    ~CDevUpgradeUI() override;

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
    void HandleDeviceMessage(const STMESSAGE& stMsg);
    void UpdateSerialNoColumn();
    // Non-zero while a batch or a single upgrade is unfinished, and while the batch start loop runs.
    int GetUpgradingCount() const
    {
        return m_bStartLoop ? std::max(1, m_nUpgradingCount.load()) : m_nUpgradingCount.load();
    }
    // After the user confirmed closing: every running upgrade is asked to stop (each ends with status 11).
    void StopAllUpgrades();

    // For the main window's tests and the page's own. Each first puts rows appended since the last call in place.
    QVector<IDevice*> Devices();
    int MessageCount() const { return m_nMessageCount; }
    int RunningCount() const { return m_nRunningCount; }
    bool IsStopRequested() const { return m_bStopRequested; }
    // Also makes every row's cell widgets, which the page otherwise makes only for rows in view.
    QTableWidget* Table()
    {
        EnsureRowOrder();
        EnsureAllRowWidgets();
        return m_pTable;
    }
    QPushButton* BatchButton() const { return m_pBtnBatch; }
    QPushButton* P2PButton() const { return m_pBtnP2P; }
    QLineEdit* SearchEdit() const { return m_pEditSearch; }
    QToolButton* FilterButton() const { return m_pBtnFilter; }
    QLabel* CountLabel() const { return m_pLabDevNum; }
    CNotifyDlg* NoticeBox() const { return m_pNotice; }
    CUpgradeFileUI* FileDialog() const { return m_pFileUI; }
    int FindRow(const IDevice* pDevice);

    // Upgrades of the current batch whose final result has not arrived.
    std::atomic<int> m_nUpgradingCount{0};

public slots:
    void SlotBtnBatchUpgradeClicked();
    void SlotBtnShowP2PDevClicked();
    void SlotBtnFilterClicked();
    void SlotTableDeviveHeaderClicked(int nIndex);
    void SlotCellClicked(int row, int col);
    void SlotBtnFilePathClicked();
    void SlotBtnUpgradeClicked();
    void SlotMsgDetailsClicked();

protected:
    virtual void InitUI();
    void resizeEvent(QResizeEvent* pEvent) override;
    void showEvent(QShowEvent* pEvent) override;

private:
    // Rows (CDevUpgradeUI.cpp).
    struct ROW_WIDGETS
    {
        QToolButton* pBtnUpgrade = nullptr;
        QProgressBar* pProgress = nullptr;
        QToolButton* pBtnResult = nullptr;
        QLabel* pLabResult = nullptr;
        QLabel* pLabFolder = nullptr;
        QToolButton* pBtnFolder = nullptr;
    };
    // The items of one device's row, which stay the same while sorts move the row.
    struct ROW_ENTRY
    {
        // One per column (COLUMN_COUNT in DevUpgradeColumns.h).
        QTableWidgetItem* arrItems[9] = {};
        QString strAddress;
        // Added by hand, as it was when the row was added or last updated: what placed the row.
        bool bManual = false;
        // Null until the row is first shown or used: thousands of rows of widgets cost seconds and memory.
        ROW_WIDGETS stWidgets;
        bool bWidgets = false;
    };
    // Makes the file and operate cell widgets of a row that has none yet.
    ROW_WIDGETS& EnsureRowWidgets(int nRow, ROW_ENTRY& stEntry);
    void EnsureAllRowWidgets();
    // The rows in the viewport get their widgets before they are painted.
    void ShowVisibleRowWidgets();
    void ScheduleVisibleRowWidgets();
    // The texts of a row that an update rewrites.
    struct ROW_TEXTS
    {
        QString strAddress;
        QString strPort;
        QString strSerial;
        QString strVersion;
    };
    // A new row is appended at the end; when that is not its place, the rows appended meanwhile are put in
    // place once, here, before anything reads the table, before an update changes what placed them, or from
    // a queued call after the run of inserts. The result is the table that placing each one as it came gives.
    void EnsureRowOrder();
    void OrderUnsortedRows();
    void OrderSortedRows();
    void ScheduleRowOrder();
    void MarkAddressRows(const QString& strAddress);
    void ResizeColumns();
    void ApplySort();
    void ShowSortIndicator();
    // Whether the row and its neighbours are in the sort column's order.
    bool RowInSortOrder(int nRow) const;
    void RenumberRows();
    void SetHeaderChecked(bool bChecked);
    void UpdateCountLabel();
    int RowOfButton(QWidget* pButton);
    IDevice* RowDevice(int nRow) const;
    // Whether a device appended at the end is where the insertion rule puts it.
    bool AppendsInPlace(IDevice* pDevice, const QString& strAddress) const;
    static ROW_TEXTS MakeRowTexts(const IDevice* pDevice);
    void FillRowTexts(ROW_ENTRY& stEntry, IDevice* pDevice, const ROW_TEXTS& stTexts);
    // Whether new texts change what places rows: the address while unsorted, the sort column's text while sorted.
    bool ChangesOrderKey(const ROW_ENTRY& stEntry, const ROW_TEXTS& stTexts) const;
    void NoteFoundKey(const QString& strType, const QString& strAddress);
    void ClearRows();
    bool Matches(IDevice* pDevice, const QString& strFilter) const;
    // The domain login of the P2P listing (a modal dialog).
    bool RunDomainLogin();

    // Upgrades (CDevUpgradeUIRun.cpp).
    // The row's cell widgets, made on first use (see EnsureRowWidgets).
    ROW_WIDGETS RowWidgets(int nRow);
    // Starts the upgrade of one device on a worker; false when no worker could start (its result is posted).
    bool StartUpgrade(IDevice* pDevice, const QString& strPath);
    void FinishBatchUpgrade();
    void ShowMessage(const QString& strText);

    std::string m_strName = "DevUpgradeUI";
    CDominLoginDlg* m_pDominLoginDlg = nullptr;
    CUpgradeFileUI* m_pFileUI = nullptr;
    QTableWidget* m_pTable = nullptr;
    QVBoxLayout* m_pTableLayout = nullptr;
    QPushButton* m_pBtnBatch = nullptr;
    QPushButton* m_pBtnP2P = nullptr;
    QLineEdit* m_pEditSearch = nullptr;
    QToolButton* m_pBtnFilter = nullptr;
    QLabel* m_pLabDevNum = nullptr;
    QBoxLayout* m_pToolLayout = nullptr;
    QBoxLayout* m_pPageLayout = nullptr;
    int m_nRunningCount = 0;
    CNotifyDlg* m_pNotice = nullptr;
    bool m_bP2PShown = false;
    bool m_bStopRequested = false;
    int m_nSortColumn = -1;
    bool m_bSortAscending = true;

    void* m_pContext[2] = {nullptr, nullptr};
    // Devices whose upgrade thread was started and whose final result has not arrived.
    QSet<IDevice*> m_setRunning;
    // Devices of the current batch still waiting for a free slot.
    QSet<IDevice*> m_setQueued;
    bool m_bStartLoop = false;
    QHash<const IDevice*, ROW_ENTRY> m_hashRows;
    // Devices by the address text their row shows, for the shading of rows that share an address.
    QHash<QString, QVector<const IDevice*>> m_hashAddressRows;
    // Row of each device; noted as rows are added, renewed by the lookup once rows have moved.
    CRowLookup m_rowLookup{[this](int nRow) -> const void* { return RowDevice(nRow); }};
    // Rows [0, m_nOrderedRows) are in place; later ones were appended and wait for EnsureRowOrder.
    int m_nOrderedRows = 0;
    bool m_bOrderQueued = false;
    bool m_bWidgetsQueued = false;
    // Devices whose rows have cell widgets.
    QVector<const IDevice*> m_vecWidgetRows;
    // The greatest display type and address among the found rows: a found device not less than it is appended
    // in place. A rename that lowers it leaves it too great, which costs only a placing that works it out anew.
    bool m_bHasGreatestFound = false;
    QString m_strGreatestType;
    QString m_strGreatestAddress;
    // A found row's address is not a dotted quad: collation need not rank it, so found rows are placed by the walk.
    bool m_bGreatestUnranked = false;
    QString m_strLastDir;
    int m_nMessageCount = 0;
};
