#pragma once

#include "SdCardRecords.h"

#include "config/IAbstractUI.h"

#include <QMap>
#include <QMutex>
#include <QSet>
#include <QWidget>

#include <atomic>
#include <string>
#include <thread>

class CCIDDetailsUI;
class CDriveMonitorThread;
class CNotifyDlg;
class QRadioButton;
class QTableWidget;
class QTimer;

// SD-card page (page 4): a grid of the drive letters; while shown, a 100 ms timer gives every new volume a drive
// monitor, whose reports become a verdict in the drive's cell. GUI thread; the monitors run on their own threads.
class CSDCardInfoUI : public QWidget, public UIPluginAPI::IAbstractUI
{
    Q_OBJECT
    Q_INTERFACES(UIPluginAPI::IAbstractUI)

public:
    explicit CSDCardInfoUI(QWidget* parent);
    ~CSDCardInfoUI() override;

    QWidget* GetWidget() override { return this; }
    std::string GetName() override { return m_strName; }
    int Activate(const QVariant& param) override;
    int DoCommand(const std::string& command, const QVariant& param) override;
    int PostInitUI() override { return 0; }
    int Reserved1(int, int) override { return 0; }
    int Reserved2(int, int, int) override { return 0; }
    void SetContext(void* first, void* second) override;

    void setVisible(bool visible) override;

    // Test seam: how long the destructor waits for each monitor before leaving it to the process end (5 s).
    static void SetExitWaitMs(int nMs);

    // Read-only views for the main window and tests.
    CNotifyDlg* NotifyDlg() const { return m_pNotifyDlg; }
    QTableWidget* Table() const { return m_pTable; }
    CCIDDetailsUI* DetailsDlg() const { return m_pDetailsDlg; }
    QTimer* DriveTimer() const { return m_pTimer; }
    bool ReaderFound() const { return m_bReaderFound; }
    bool IsIdle() const { return m_bIdle.load(); }
    bool IsBusy() const { return m_bBusy; }
    QStringList MonitoredRoots();
    // The verdict text of a letter's cell.
    QString CellText(char cLetter) const;

signals:
    void SgShowNotifyDlgMsg(int nType, QString strMsg);

public slots:
    void CheckDrives();
    void RefreshTableInfo(int type, char driveLetter, SD_CARD_INFO cardinfo);
    void SlotCellDoubleClicked(int row, int col);
    void SlotShowNotifyDlgMsg(int nType, QString strMsg);
    void SlotNotifyDlgBtnOKClicked();

protected:
    virtual void InitUI();
    // Refits a verdict's font when its cell changes size.
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    void StopMonitorThreads();
    // Starts the stop routine on the page's worker thread unless one is already under way.
    void StartStopRoutine();
    void ClearCell(char cLetter);
    // Processes events for up to nMs, then pauses briefly when nothing was pending.
    static void WaitWithEvents(int nMs);

    std::string m_strName = "SDCardInfoUI";
    void* m_pContext[2] = {nullptr, nullptr};
    QTableWidget* m_pTable = nullptr;
    QRadioButton* m_pRadioReader = nullptr;
    QRadioButton* m_pRadioGeneral = nullptr;
    CNotifyDlg* m_pNotifyDlg = nullptr;
    CCIDDetailsUI* m_pDetailsDlg = nullptr;
    bool m_bBusy = false;
    std::atomic<bool> m_bIdle{true};
    bool m_bReaderFound = false;
    QTimer* m_pTimer = nullptr;
    // Guards m_mapMonitors between CheckDrives and the stop routine.
    QMutex m_mtx;
    QMap<QString, CDriveMonitorThread*> m_mapMonitors;
    // Monitors of vanished volumes, told to stop and deleted when their thread ends; their reports are ignored.
    QSet<QObject*> m_setRetired;
    // Monitors the stop routine could not join before the page began to close (guarded by m_mtx).
    QList<CDriveMonitorThread*> m_listUnjoined;
    std::atomic<bool> m_bExiting{false};
    std::thread m_thStop;
};
