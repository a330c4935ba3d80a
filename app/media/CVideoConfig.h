#pragma once

#include "widgets/IAbstractUI.h"

#include "bkcamera.h"

#include <QTimer>
#include <QWidget>

#include <json/json.h>

#include <string>

class CDevice;
class CLatestFrameSink;
class CNotifyDlg;
class CVideoInFocusDlg;
class IDevice;
class QCheckBox;
class QComboBox;
class QCustomSlider;
class QDoubleValidator;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QVideoWidget;
class PTZOperateWidget;

// The "Video" tab of the device configuration page: the live view of the selected channel with its stream
// watchdog, and the image settings of one channel and profile. Every change is written to the device at once;
// the settings live in the device's image records, reached under its camera-configuration lock. GUI thread only.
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
    int GetCurrentChannel() const;
    int GetCurrentProfile() const;
    // A read of the image records has been started elsewhere: the settings stay still until it is loaded.
    void BeginLoad();
    // Fills the controls from the device's image records (the read has finished).
    void LoadFromDevice();
    // Index of the shutter item for a device range, or of "Custom Range" when no preset fits.
    int MatchShutterPreset(double dbMinimum, double dbMaximum) const;
    void FillExposureRows();
    void UpdateExposureRows();
    // The shutter limit of the selected exposure mode in milliseconds.
    double ShutterLimit() const;

    CDevice* GetDevice() const { return m_pDevice; }
    QVideoWidget* VideoWidget() const { return m_pVideoWidget; }
    const QTimer& StreamWatchdog() const { return m_tmStreamWatch; }
    CNotifyDlg* NotifyDlg() const { return m_pNotifyDlg; }
    PTZOperateWidget* PtzWidget() const { return m_pPtzWidget; }
    CVideoInFocusDlg* FocusDlg() const { return m_pFocusDlg; }

    // The controls, for the configuration page and tests.
    QComboBox* ComboProfile() const { return m_pComboProfile; }
    QComboBox* ComboChannel() const { return m_pComboChannel; }
    QComboBox* ComboColorMode() const { return m_pComboColorMode; }
    QCustomSlider* SliderBrightness() const { return m_pSliderBrightness; }
    QCustomSlider* SliderContrast() const { return m_pSliderContrast; }
    QCustomSlider* SliderGamma() const { return m_pSliderGamma; }
    QCustomSlider* SliderSaturation() const { return m_pSliderSaturation; }
    QCustomSlider* SliderSharpness() const { return m_pSliderSharpness; }
    QComboBox* ComboAntiFlicker() const { return m_pComboAntiFlicker; }
    QComboBox* ComboExposureMode() const { return m_pComboExposureMode; }
    QComboBox* ComboShutter() const { return m_pComboShutter; }
    QLabel* LabelShutter() const { return m_pLabShutter; }
    QLabel* LabelShutterRange() const { return m_pLabShutterRange; }
    QLabel* LabelGainRange() const { return m_pLabGainRange; }
    QLineEdit* EditShutterMin() const { return m_pEditShutterMin; }
    QLineEdit* EditShutterMax() const { return m_pEditShutterMax; }
    QLineEdit* EditGainMin() const { return m_pEditGainMin; }
    QLineEdit* EditGainMax() const { return m_pEditGainMax; }
    QCheckBox* CheckChannelName() const { return m_pCheckChannelName; }
    QLineEdit* EditChannelName() const { return m_pEditChannelName; }
    QLineEdit* EditNameRect() const { return m_pEditNameRect; }
    QComboBox* ComboDayNight() const { return m_pComboDayNight; }
    QComboBox* ComboBackLight() const { return m_pComboBackLight; }
    QCustomSlider* SliderBackLight() const { return m_pSliderBackLight; }
    QComboBox* ComboWatermark() const { return m_pComboWatermark; }
    QComboBox* ComboFlip() const { return m_pComboFlip; }
    QPushButton* BtnFocus() const { return m_pBtnFocus; }
    QPushButton* BtnDefault() const { return m_pBtnDefault; }
    QGridLayout* MainGrid() const { return m_pMainGrid; }

    // Outcome of reading the channel-name rectangle text.
    enum RECT_RESULT
    {
        RECT_OK = 0,
        RECT_NO_BRACKETS,
        RECT_NOT_FOUR,
        RECT_NOT_NUMBER,
        RECT_TOO_LARGE,
        RECT_NEGATIVE,
    };
    // Reads "[l,u,r,d]" (blanks and line feeds ignored) into jsRect; the message of a failure is RectMessage.
    static RECT_RESULT ParseNameRect(const QString& strText, Json::Value& jsRect);
    static QString RectMessage(RECT_RESULT eResult);
    // The rectangle as the page shows it: "[ 1, 2, 3, 4 ]" and a line feed.
    static QString StyledJsonText(const Json::Value& jsValue);
    // At most nMaxBytes of the local 8-bit text, never ending inside a character.
    static QByteArray LocalTextCut(const QString& strText, int nMaxBytes);

    static constexpr int STREAM_WATCH_MS = 10000;
    static constexpr double SHUTTER_LIMIT = 333.33;
    static constexpr double SHUTTER_PRIORITY_LIMIT = 40.0;

signals:
    void SgGetVideoStream(int nChannel);

public slots:
    void SlotComboVideoChannelChanged(int index);
    void SlotCombFileConfigChanged(int index);
    void SlotComColorModeChanged(int index);
    void SlotEffcetValueChanged(int value);
    void SlotSharpnessValueChanged(int value);
    void SlotComDayNightModeChanged(int index);
    void SlotCombBackLightModeChanged(int index);
    void SlotBackLightValueChanged(int value);
    void SlotAntiFlickerChanged(int index);
    void SlotExposureModeChanged(int index);
    void SlotShutterChanged(int index);
    void SlotGainRangeEditingFinished();
    void SlotShutterRangeEditingFinished();
    void SlotCombWatermarkChanged(int index);
    void SlotCombImageFlipChanged(int index);
    void SlotCheckChannelNameStateChanged(int state);
    void SlotChannelNameEditingFinished();
    void SlotChannelNameRectEditingFinished();
    void SlotBtnVideoFocusClicked();
    void SlotBtnVideoDefaultClicked();
    void SlotGetVideoStream(int nChannel);
    void SlotVideoWidgetSizeChanged();
    void SlotResetVideoGridRows();
    void SlotStreamWatchTimeout();

protected:
    void resizeEvent(QResizeEvent* pEvent) override;
    void showEvent(QShowEvent* pEvent) override;

private:
    void InitUI();
    QLabel* CreateRowLabel(const QString& strText);
    QWidget* CreateRangeBox(QLineEdit*& pFirst, QLineEdit*& pSecond);
    // Frames of the device go to the video widget (null: none).
    void AttachFrameSink(CDevice* pDevice, bool bAttach);
    bool IsRecorder() const;
    void ShowMessage(const QString& strText);
    // The recorder restriction and the "Default" button.
    void ApplyDeviceRestriction();
    // Every setting control (not profile or channel) on or off; on follows the loaded records.
    void SetSettingsEnabled(bool bEnabled);
    QList<QWidget*> SettingControls() const;
    void SetExposureControlsEnabled(bool bEnabled);
    // The exposure save: checks first and writes only a record that passes.
    void ApplyExposure();
    // Puts the exposure controls back to what the record holds, without saving.
    void ShowExposureRecord(const BK_VIDEO_EXPOSURE_CFG& stRecord);
    // A "VideoWidget" member change; false (with the message) when the read did not bring it.
    bool WriteVideoWidgetMember(const std::vector<std::string>& vecPath, const Json::Value& jsValue);
    QString StoredRectText() const;
    void ResetChannelNameFromRecord();
    bool DefaultsAlreadyShown(const Json::Value& jsExposure, bool bExposure, bool bSharpness, int nSharpness) const;

    QWidget* m_pContent = nullptr;
    CVideoInFocusDlg* m_pFocusDlg = nullptr;
    QVideoWidget* m_pVideoWidget = nullptr;

    QLabel* m_pLabProfile = nullptr;
    QComboBox* m_pComboProfile = nullptr;
    QLabel* m_pLabChannel = nullptr;
    QComboBox* m_pComboChannel = nullptr;
    QLabel* m_pLabColorMode = nullptr;
    QComboBox* m_pComboColorMode = nullptr;
    QLabel* m_pLabBrightness = nullptr;
    QCustomSlider* m_pSliderBrightness = nullptr;
    QLabel* m_pLabContrast = nullptr;
    QCustomSlider* m_pSliderContrast = nullptr;
    QLabel* m_pLabGamma = nullptr;
    QCustomSlider* m_pSliderGamma = nullptr;
    QLabel* m_pLabSaturation = nullptr;
    QCustomSlider* m_pSliderSaturation = nullptr;
    QLabel* m_pLabSharpness = nullptr;
    QCustomSlider* m_pSliderSharpness = nullptr;
    QLabel* m_pLabAntiFlicker = nullptr;
    QComboBox* m_pComboAntiFlicker = nullptr;
    QLabel* m_pLabExposureMode = nullptr;
    QComboBox* m_pComboExposureMode = nullptr;
    QLabel* m_pLabShutter = nullptr;
    QComboBox* m_pComboShutter = nullptr;
    QLabel* m_pLabShutterRange = nullptr;
    QWidget* m_pShutterRangeBox = nullptr;
    QLineEdit* m_pEditShutterMin = nullptr;
    QLineEdit* m_pEditShutterMax = nullptr;
    QDoubleValidator* m_pShutterValidatorMin = nullptr;
    QDoubleValidator* m_pShutterValidatorMax = nullptr;
    QLabel* m_pLabGainRange = nullptr;
    QWidget* m_pGainRangeBox = nullptr;
    QLineEdit* m_pEditGainMin = nullptr;
    QLineEdit* m_pEditGainMax = nullptr;
    QCheckBox* m_pCheckChannelName = nullptr;
    QLineEdit* m_pEditChannelName = nullptr;
    QLabel* m_pLabNameRect = nullptr;
    QLineEdit* m_pEditNameRect = nullptr;
    QPushButton* m_pBtnFocus = nullptr;
    QPushButton* m_pBtnDefault = nullptr;

    QLabel* m_pLabDayNight = nullptr;
    QComboBox* m_pComboDayNight = nullptr;
    QLabel* m_pLabBackLight = nullptr;
    QComboBox* m_pComboBackLight = nullptr;
    QCustomSlider* m_pSliderBackLight = nullptr;
    QLabel* m_pLabWatermark = nullptr;
    QComboBox* m_pComboWatermark = nullptr;
    QLabel* m_pLabFlip = nullptr;
    QComboBox* m_pComboFlip = nullptr;

    QHBoxLayout* m_pBottomBox = nullptr;
    PTZOperateWidget* m_pPtzWidget = nullptr;
    QGridLayout* m_pSmallGrid = nullptr;
    QGridLayout* m_pMainGrid = nullptr;

    CLatestFrameSink* m_pFrameSink = nullptr;
    std::string m_strName;
    CDevice* m_pDevice = nullptr; // not owned
    CNotifyDlg* m_pNotifyDlg = nullptr;
    int m_nDefBrightness = 50;
    int m_nDefContrast = 50;
    int m_nDefGamma = 50;
    int m_nDefSaturation = 50;
    QTimer m_tmStreamWatch;
};
