#pragma once

#include "widgets/IAbstractUI.h"

#include <QTimer>
#include <QWidget>

#include <string>

class CDevice;
class CLatestFrameSink;
class CNotifyDlg;
class IDevice;
class QLabel;
class QVideoWidget;

// The "Video" tab of the device configuration page: the live view of the selected channel with its stream
// watchdog. The image settings beside it are not built yet. GUI thread only.
class CVideoConfig : public QWidget, public UIPluginAPI::IAbstractUI
{
    Q_OBJECT
    Q_INTERFACES(UIPluginAPI::IAbstractUI)

public:
    explicit CVideoConfig(QWidget* parent = nullptr);
    ~CVideoConfig() override;

    QWidget* GetWidget() override { return this; }
    std::string GetName() override { return m_strName; }
    // Starts the live view (queued) and the image read of the current channel and profile.
    int Activate(const QVariant& param) override;
    // "VideoWindow": the first-data notice; any other command: the image read has finished.
    int DoCommand(const std::string& command, const QVariant& param) override;
    int PostInitUI() override { return 0; }
    int Reserved1(int, int) override { return 0; }
    int Reserved2(int, int, int) override { return 0; }
    void SetContext(void*, void*) override {}

    void SetDevice(CDevice* pDevice);
    // Lets go of the device (nullptr: of any device) before it is deleted.
    void ReleaseDevice(IDevice* pDevice);
    bool StopPreview();
    int GetCurrentChannel() const { return m_nChannel; }
    int GetCurrentProfile() const { return m_nProfile; }
    CDevice* GetDevice() const { return m_pDevice; }
    QVideoWidget* VideoWidget() const { return m_pVideoWidget; }
    const QTimer& StreamWatchdog() const { return m_tmStreamWatch; }
    CNotifyDlg* NotifyDlg() const { return m_pNotifyDlg; }

    static constexpr int STREAM_WATCH_MS = 10000;

signals:
    void SgGetVideoStream(int nChannel);

public slots:
    void SlotGetVideoStream(int nChannel);
    void SlotVideoWidgetSizeChanged();
    void SlotStreamWatchTimeout();

private:
    void InitUI();
    void LoadFromDevice();
    // Frames of the device go to the video widget (null: none).
    void AttachFrameSink(CDevice* pDevice, bool bAttach);

    QWidget* m_pContent = nullptr;
    QVideoWidget* m_pVideoWidget = nullptr;
    QLabel* m_pLabSettings = nullptr;
    CLatestFrameSink* m_pFrameSink = nullptr;
    std::string m_strName;
    CDevice* m_pDevice = nullptr; // not owned
    CNotifyDlg* m_pNotifyDlg = nullptr;
    int m_nChannel = 0;
    int m_nProfile = 0;
    QTimer m_tmStreamWatch;
};
