#pragma once

#include "device/DeviceRecords.h"

#include "widgets/IAbstractUI.h"

#include <QString>
#include <QVector>
#include <QWidget>

#include <atomic>
#include <string>

class CDevIPCConfigUI;
class CDeviceTreeIndex;
class CDeviceLoginDlg;
class CNotifyDlg;
class IDevice;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMovie;
class QPaintEvent;
class QPushButton;
class QStackedLayout;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;

// The "Device Config" page: the found devices in a tree grouped by type on the left; on the right a hint page
// or, once a device is opened (logged in on a worker), the device configuration page. It also runs the "Apply
// to" mode and is the first receiver of the configuration messages. GUI thread only.
class CDeviceConfigUI : public QWidget, public UIPluginAPI::IAbstractUI
{
    Q_OBJECT
    Q_INTERFACES(UIPluginAPI::IAbstractUI)

public:
    explicit CDeviceConfigUI(QWidget* parent);
    ~CDeviceConfigUI() override;

    QWidget* GetWidget() override { return this; }
    std::string GetName() override { return m_strName; }
    int Activate(const QVariant& param) override;
    int DoCommand(const std::string& command, const QVariant& param) override;
    int PostInitUI() override { return 0; }
    int Reserved1(int, int) override { return 0; }
    int Reserved2(int, int, int) override { return 0; }
    void SetContext(void* first, void* second) override;

    void InsertDevice(IDevice* pDevice);
    void UpdateDevice(IDevice* pDevice);
    void HandleDeviceMessage(const STMESSAGE& stMsg);
    void ResetDeviceState(IDevice* pDevice);
    // The device is about to be deleted (nullptr: any device): the frame and the page forget it.
    void ReleaseDevice(IDevice* pDevice);

    bool IsLoggingIn() const { return m_bLoggingIn; }
    int GetApplyRemaining() const { return m_nApplyRemaining; }
    int GetApplyRunning() const { return m_nApplyRunning; }
    CDevIPCConfigUI* GetConfigPage() const { return m_pConfigPage; }

    // The login of the frame: logs in again with the stored account, waits, and posts the result (a worker).
    static void LoginDeviceThread(IDevice* pDevice);
    // True when a goes before b in a group (addresses numerically, other texts in numeric collation).
    static bool CompareDeviceIP(const QString& strA, const QString& strB);
    // The text a device is ordered by: the address without the port, or the serial of a P2P device.
    static QString DisplayText(IDevice* pDevice);

    // Views for the main window's tests and for tests.
    QVector<IDevice*> Devices() const;
    QTreeWidget* DeviceTree() const { return m_pTreeDevices; }
    QLineEdit* FilterEdit() const { return m_pEditFilter; }
    QToolButton* FilterButton() const { return m_pBtnFilter; }
    QLabel* HintLabel() const { return m_pLabHint; }
    QLabel* PictureLabel() const { return m_pLabPicture; }
    QLabel* CountLabel() const { return m_pLabDevNum; }
    QPushButton* ApplyToButton() const { return m_pBtnApplyTo; }
    QPushButton* ConfigureButton() const { return m_pBtnBatchConfig; }
    QPushButton* ReturnButton() const { return m_pBtnReturn; }
    QPushButton* GetDevInfoButton() const { return m_pBtnGetDevInfo; }
    CDeviceLoginDlg* LoginDialog() const { return m_pLoginDlg; }
    CNotifyDlg* MessageBox() const { return m_pNotifyDlg; }
    int CurrentPage() const;
    bool IsMultiSelect() const { return m_bMultiSelect; }
    int SelectedCount() const { return m_nSelectedCount; }
    IDevice* CurrentDevice() const { return m_pCurrentDevice; }
    QTreeWidgetItem* FindDeviceItem(IDevice* pDevice) const;
    STMESSAGE LastMessage() const { return m_stLastMsg; }
    int MessageCount() const { return m_nMessageCount; }
    IDevice* LastOfflineDevice() const { return m_pLastOffline; }

    // A login into the chosen device runs; devices of an "Apply to" run that have not answered yet.
    std::atomic<bool> m_bLoggingIn{false};
    std::atomic<int> m_nApplyRemaining{0};

public slots:
    void SlotBtnFilterClicked();
    void SlotBtnGetDevInfoClicked();
    void SlotItemClicked(QTreeWidgetItem* item, int column);
    void SlotItemDoubleClicked(QTreeWidgetItem* item, int column);
    void SlotItemChanged(QTreeWidgetItem* item, int column);
    void SlotBtnApplyToClicked();
    void SlotBtnBatchConfigClicked();
    void SlotBtnReturnClicked();
    void SlotLoginClicked(QString strName, QString strPswd);

protected:
    virtual void InitUI();
    void paintEvent(QPaintEvent* pEvent) override;

private:
    void SetSingleDeviceMode(bool bSingle);
    void ShowRefusal(const QString& strText);
    void ClearTree();
    void ShowHint();
    void UpdateSelectedCount();

    std::string m_strName = "DeviceConfigUI";
    CNotifyDlg* m_pNotifyDlg = nullptr;
    CDeviceLoginDlg* m_pLoginDlg = nullptr;
    QHBoxLayout* m_pMainLayout = nullptr;
    QLineEdit* m_pEditFilter = nullptr;
    QToolButton* m_pBtnFilter = nullptr;
    QTreeWidget* m_pTreeDevices = nullptr;
    QVBoxLayout* m_pTreeLayout = nullptr;
    QPushButton* m_pBtnApplyTo = nullptr;
    QPushButton* m_pBtnBatchConfig = nullptr;
    QPushButton* m_pBtnReturn = nullptr;
    QLabel* m_pLabDevNum = nullptr;
    QLabel* m_pLabPicture = nullptr;
    QPushButton* m_pBtnGetDevInfo = nullptr;
    QLabel* m_pLabHint = nullptr;
    QWidget* m_pHintPage = nullptr;
    QWidget* m_pDevicePage = nullptr;
    QStackedLayout* m_pStackedLayout = nullptr;
    int m_nApplyRunning = 0;
    CDevIPCConfigUI* m_pConfigPage = nullptr;
    void* m_pContext[2] = {nullptr, nullptr};
    QMovie* m_pMovieLoading = nullptr;
    bool m_bMultiSelect = false;
    IDevice* m_pCurrentDevice = nullptr; // not owned
    int m_nSelectedCount = 0;
    CDeviceTreeIndex* m_pTreeIndex = nullptr; // child of the tree
    STMESSAGE m_stLastMsg;
    int m_nMessageCount = 0;
    IDevice* m_pLastOffline = nullptr; // not owned; only compared
};
