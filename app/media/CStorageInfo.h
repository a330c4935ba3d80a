#pragma once

#include "widgets/IAbstractUI.h"

#include <QWidget>

#include <string>

class CDevice;
class IDevice;
class QDate;
class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QShowEvent;
class QStandardItemModel;
class QTableView;

// The "StorageInfo" tab: a recorder's disks with a Format button each, or a camera's memory card as a bar with
// one Format button. The CID/SMART panel is built but stays hidden. GUI thread; formats run on device workers.
class CStorageInfo : public QWidget, public UIPluginAPI::IAbstractUI
{
    Q_OBJECT
    Q_INTERFACES(UIPluginAPI::IAbstractUI)

public:
    explicit CStorageInfo(QWidget* parent = nullptr);
    ~CStorageInfo() override;

    QWidget* GetWidget() override { return this; }
    std::string GetName() override { return m_strName; }
    int Activate(const QVariant& param) override;
    int DoCommand(const std::string& command, const QVariant& param) override;
    int PostInitUI() override { return 0; }
    int Reserved1(int, int) override { return 0; }
    int Reserved2(int, int, int) override { return 0; }
    void SetContext(void*, void*) override {}

    void SetDevice(CDevice* pDevice);
    void ReleaseDevice(IDevice* pDevice);
    CDevice* GetDevice() const { return m_pDevice; }

    void FillDiskTable();
    void FillSDCardInfo();
    // Whether a card made in "yyyy-M" is still under warranty on the given day (longer for the zh market).
    static bool IsWarrantyValid(const QString& strProductDate, const QDate& dtToday, bool bZh);

    QTableView* DiskTable() const { return m_pTableDisks; }
    QStandardItemModel* DiskModel() const { return m_pModelDisks; }
    QProgressBar* MemoryBar() const { return m_pBarMemory; }
    QPushButton* FormatSDButton() const { return m_pBtnFormatSD; }
    QWidget* SDCardPanel() const { return m_pWidgetSDCard; }
    QLabel* ValueLabel(const QString& strCaption) const;

public slots:
    void SlotBtnFormatSDClicked();
    void SlotBtnFormatDiskClicked();

protected:
    void showEvent(QShowEvent* pEvent) override;

private:
    void InitUI();
    QWidget* BuildSDCardPanel();
    void StartFormat(int nDiskIndex);

    QTableView* m_pTableDisks = nullptr;
    QLabel* m_pLabMemory = nullptr;
    QProgressBar* m_pBarMemory = nullptr;
    QPushButton* m_pBtnFormatSD = nullptr;
    QWidget* m_pWidgetDisks = nullptr;
    QWidget* m_pWidgetSDCard = nullptr;
    QScrollArea* m_pScrollArea = nullptr;
    QList<QLabel*> m_lstValueLabels;
    std::string m_strName;
    QStandardItemModel* m_pModelDisks = nullptr;
    CDevice* m_pDevice = nullptr; // not owned
    bool m_bDiskColumnsSized = false;
};
