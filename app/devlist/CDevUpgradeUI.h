#pragma once

#include "config/IAbstractUI.h"
#include "device/DeviceRecords.h"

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

    // For the main window's tests and the page's own.
    QVector<IDevice*> Devices() const;
    int MessageCount() const { return m_nMessageCount; }
    int RunningCount() const { return m_nRunningCount; }
    bool IsStopRequested() const { return m_bStopRequested; }
    QTableWidget* Table() const { return m_pTable; }
    QPushButton* BatchButton() const { return m_pBtnBatch; }
    QPushButton* P2PButton() const { return m_pBtnP2P; }
    QLineEdit* SearchEdit() const { return m_pEditSearch; }
    QToolButton* FilterButton() const { return m_pBtnFilter; }
    QLabel* CountLabel() const { return m_pLabDevNum; }
    CNotifyDlg* NoticeBox() const { return m_pNotice; }
    CUpgradeFileUI* FileDialog() const { return m_pFileUI; }
    int FindRow(const IDevice* pDevice) const;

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
    void ResizeColumns();
    void ApplySort();
    void RenumberRows();
    void SetHeaderChecked(bool bChecked);
    void UpdateCountLabel();
    int RowOfButton(QWidget* pButton) const;
    IDevice* RowDevice(int nRow) const;
    int InsertRowFor(IDevice* pDevice) const;
    void FillRowTexts(int nRow, IDevice* pDevice);
    void ClearRows();
    bool Matches(IDevice* pDevice, const QString& strFilter) const;
    // The domain login of the P2P listing (a modal dialog).
    bool RunDomainLogin();

    // Upgrades (CDevUpgradeUIRun.cpp).
    struct ROW_WIDGETS
    {
        QToolButton* pBtnUpgrade = nullptr;
        QProgressBar* pProgress = nullptr;
        QToolButton* pBtnResult = nullptr;
        QLabel* pLabResult = nullptr;
        QLabel* pLabFolder = nullptr;
        QToolButton* pBtnFolder = nullptr;
    };
    ROW_WIDGETS RowWidgets(int nRow) const;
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
    QString m_strLastDir;
    int m_nMessageCount = 0;
};
