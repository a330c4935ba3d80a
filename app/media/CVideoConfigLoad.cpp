/*
 * Fills the video page's controls from a snapshot of the device's image records and decides which
 * controls can be edited. LoadFromDevice copies the image cache under the camera-config lock. It
 * then blocks the signals of every control it sets, so that setting values does not fire the save
 * slots, and sets each control from its record. Where a record is empty or out of range, it falls
 * back to fixed defaults or leaves the control as it was. The exposure rows are filled by
 * FillExposureRows and ShowExposureRecord, which take the lock again and add their own blockers.
 * On a recorder, ApplyDeviceRestriction keeps the image controls off, and SetSettingsEnabled(true)
 * reapplies it each time the settings come back on.
 */
#include "CVideoConfig.h"

#include "device/CDevice.h"
#include "device/JsonAccess.h"

#include "widgets/QCustomSlider.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>

#include <memory>
#include <vector>

// Filling the page from the device's image records once a read has finished, and which controls may be used.

namespace {

// Number of profiles the profile combo and the sharpness table are indexed by here; a profile at
// or past it is ignored.
constexpr int PROFILE_COUNT = 3;

} // namespace

// The controls whose edits are saved to the device, plus the default button, switched as one
// group; the channel and profile combos are not in it.
QList<QWidget*> CVideoConfig::SettingControls() const
{
    return {m_pComboColorMode,  m_pSliderBrightness, m_pSliderContrast,    m_pSliderGamma,     m_pSliderSaturation,
            m_pSliderSharpness, m_pComboAntiFlicker, m_pComboExposureMode, m_pComboShutter,    m_pEditShutterMin,
            m_pEditShutterMax,  m_pEditGainMin,      m_pEditGainMax,       m_pCheckChannelName, m_pEditChannelName,
            m_pEditNameRect,    m_pComboDayNight,    m_pComboBackLight,    m_pSliderBackLight, m_pComboWatermark,
            m_pComboFlip,       m_pBtnDefault};
}

void CVideoConfig::SetSettingsEnabled(bool bEnabled)
{
    for (QWidget* pControl : SettingControls())
        pControl->setEnabled(bEnabled);
    // Enabling the whole group would undo the recorder restriction, so it is applied again
    // afterwards; disabling needs no such step.
    if (bEnabled)
        ApplyDeviceRestriction();
}

// The seven exposure controls; FillExposureRows turns them off when the device sent no exposure
// record.
void CVideoConfig::SetExposureControlsEnabled(bool bEnabled)
{
    for (QWidget* pControl : std::initializer_list<QWidget*>{m_pComboAntiFlicker, m_pComboExposureMode, m_pComboShutter,
                                                             m_pEditShutterMin, m_pEditShutterMax, m_pEditGainMin,
                                                             m_pEditGainMax})
        pControl->setEnabled(bEnabled);
}

// On a recorder, the profile, colour, day/night, backlight, flip and exposure controls are
// disabled and the default button is hidden. The watermark and channel-name controls are not
// touched here.
void CVideoConfig::ApplyDeviceRestriction()
{
    const bool bRecorder = IsRecorder();
    for (QWidget* pControl : std::initializer_list<QWidget*>{
             m_pComboProfile, m_pComboColorMode, m_pSliderBrightness, m_pSliderContrast, m_pSliderGamma,
             m_pSliderSaturation, m_pSliderSharpness, m_pComboDayNight, m_pComboBackLight, m_pSliderBackLight,
             m_pComboFlip, m_pComboAntiFlicker, m_pComboExposureMode, m_pComboShutter, m_pEditShutterMin,
             m_pEditShutterMax, m_pEditGainMin, m_pEditGainMax})
        pControl->setEnabled(!bRecorder);
    m_pBtnDefault->setVisible(!bRecorder);
}

void CVideoConfig::LoadFromDevice()
{
    if (!m_pDevice)
        return;
    const bool bRecorder = IsRecorder();
    // The settings come back on; what the records lack is switched off again below.
    SetSettingsEnabled(true);
    // The channel combo is outside SettingControls. The profile combo is enabled only on a camera,
    // which matches what ApplyDeviceRestriction just set.
    m_pComboChannel->setEnabled(true);
    if (!bRecorder)
        m_pComboProfile->setEnabled(true);

    // The cache is copied once under the lock, so that the fill below reads a fixed snapshot and
    // holds no lock while the widgets change.
    std::unique_ptr<CDevice::IMAGE_CACHE> pCache(new CDevice::IMAGE_CACHE());
    {
        auto lock = m_pDevice->LockCameraCfg();
        *pCache = m_pDevice->ImageCache();
    }
    const CDevice::IMAGE_CACHE& stCache = *pCache;

    // Every control set below stays blocked until clear(). Without this, each setCurrentIndex or
    // setValue would reach a save slot and write the value straight back to the device.
    std::vector<std::unique_ptr<QSignalBlocker>> vecBlockers;
    for (QObject* pControl : std::initializer_list<QObject*>{
             m_pComboProfile, m_pComboChannel, m_pComboColorMode, m_pSliderBrightness, m_pSliderContrast,
             m_pSliderGamma, m_pSliderSaturation, m_pSliderSharpness, m_pComboAntiFlicker, m_pComboExposureMode,
             m_pComboShutter, m_pEditShutterMin, m_pEditShutterMax, m_pEditGainMin, m_pEditGainMax,
             m_pCheckChannelName, m_pEditChannelName, m_pEditNameRect, m_pComboDayNight, m_pComboBackLight,
             m_pSliderBackLight, m_pComboWatermark, m_pComboFlip})
        vecBlockers.emplace_back(new QSignalBlocker(pControl));

    const BK_VIDEO_COLOR_CFG& stColor = stCache.m_stColorCfg;
    // A profile outside 0 to 2 leaves the combo where it was.
    if (stColor.nProfile >= 0 && stColor.nProfile < PROFILE_COUNT)
        m_pComboProfile->setCurrentIndex(stColor.nProfile);
    // On a camera, colour mode 0 turns the combo off; on a recorder, ApplyDeviceRestriction
    // already keeps it off.
    if (!bRecorder)
        m_pComboColorMode->setEnabled(stColor.nColorMode != 0);
    // Modes 1 to 3 map to indices 0 to 2 (mode 2 gives index 1); any other mode, including 0,
    // shows index 1.
    m_pComboColorMode->setCurrentIndex(stColor.nColorMode >= 1 && stColor.nColorMode <= 3 ? stColor.nColorMode - 1
                                                                                           : 1);
    // A zero dwSize marks a colour record the device did not fill, and all four sliders then show
    // 50.
    const bool bColor = stColor.dwSize != 0;
    m_pSliderBrightness->setValue(bColor ? stColor.nBrightness : 50);
    m_pSliderContrast->setValue(bColor ? stColor.nContrast : 50);
    m_pSliderGamma->setValue(bColor ? stColor.nGamma : 50);
    m_pSliderSaturation->setValue(bColor ? stColor.nSaturation : 50);

    // Sharpness is read from the JSON table entry at the current profile's index. If the document,
    // the table, the entry or a numeric Sharpness member is missing, the slider shows 0.
    int nSharpness = 0;
    const int nProfile = GetCurrentProfile();
    const Json::Value* pTable = JsonPath(stCache.m_jsSharpness, {"params", "table"});
    // A negative profile becomes a huge unsigned index in the size test and fails it, so it also
    // leaves 0.
    if (stCache.m_jsSharpness.isObject() && pTable && pTable->isArray() && nProfile < PROFILE_COUNT &&
        static_cast<Json::ArrayIndex>(nProfile) < pTable->size()) {
        const Json::Value& jsEntry = (*pTable)[static_cast<Json::ArrayIndex>(nProfile)];
        if (jsEntry.isObject() && jsEntry.isMember("Sharpness") && jsEntry["Sharpness"].isNumeric())
            nSharpness = jsEntry["Sharpness"].asInt();
    }
    m_pSliderSharpness->setValue(nSharpness);

    // Day/night modes 0 to 2 are used as combo indices directly; any other mode leaves the combo
    // unchanged.
    const int nDayNight = stCache.m_stDayNightCfg.nMode;
    if (nDayNight >= 0 && nDayNight <= 2)
        m_pComboDayNight->setCurrentIndex(nDayNight);

    const BK_VIDEO_BACKLIGHT_CFG& stBacklight = stCache.m_stBacklightCfg;
    // Modes 1 to 4 map to indices 0 to 3. Modes 1 and 2 hide the slider; mode 3 shows byWDRLevel
    // and mode 4 shows byHLCLevel. Any other mode changes nothing.
    if (stBacklight.nMode >= 1 && stBacklight.nMode <= 4) {
        m_pComboBackLight->setCurrentIndex(stBacklight.nMode - 1);
        if (stBacklight.nMode <= 2) {
            m_pSliderBackLight->hide();
        } else {
            m_pSliderBackLight->setValue(stBacklight.nMode == 3 ? stBacklight.byWDRLevel : stBacklight.byHLCLevel);
            m_pSliderBackLight->show();
        }
    }

    // Takes the lock again and reads the live cache rather than the snapshot; the exposure
    // controls are already blocked at this point.
    FillExposureRows();

    // A set bMirror shows index 0; saving index 0 writes 1 to both mirror and flip.
    m_pComboFlip->setCurrentIndex(stCache.m_stFlipCfg.bMirror ? 0 : 1);

    // Looked up without creating anything: a member the device did not send stays missing, and its row is off.
    const Json::Value* pOsd = JsonPath(stCache.m_jsVideoWidget, {"params", "table", "CommonOsdEnable"});
    const Json::Value* pBlend = JsonPath(stCache.m_jsVideoWidget, {"params", "table", "ChannelTitle", "EncodeBlend"});
    const Json::Value* pRect = JsonPath(stCache.m_jsVideoWidget, {"params", "table", "ChannelTitle", "Rect"});
    // Index 0 only when the member is a bool that is true; a member that is present but not a bool
    // shows index 1 and stays enabled.
    m_pComboWatermark->setCurrentIndex(pOsd && pOsd->isBool() && pOsd->asBool() ? 0 : 1);
    m_pComboWatermark->setEnabled(pOsd != nullptr);
    m_pCheckChannelName->setChecked(pBlend && pBlend->isBool() && pBlend->asBool());
    m_pCheckChannelName->setEnabled(pBlend != nullptr);
    // Written in the same form StoredRectText gives after a save, so a loaded rectangle and a
    // saved one look alike.
    m_pEditNameRect->setText(pRect ? StyledJsonText(*pRect) : QString());
    m_pEditNameRect->setEnabled(pRect != nullptr);
    // szName may have no terminator, so qstrnlen caps the length at the array size.
    const BK_CHANNEL_TITLE_CFG& stTitle = stCache.m_stChannelTitle;
    m_pEditChannelName->setText(QString::fromLocal8Bit(stTitle.szName, static_cast<int>(qstrnlen(stTitle.szName,
                                                                                                  sizeof(stTitle.szName)))));

    // Signals come back before the deferred call; the zero-delay timer runs SlotResetVideoGridRows
    // after this fill has returned to the event loop.
    vecBlockers.clear();
    QTimer::singleShot(0, this, &CVideoConfig::SlotResetVideoGridRows);
}

// Copies the exposure record under the lock. Without a device, or with a zero dwSize, the exposure
// controls go off and only the rows are refreshed. On a recorder the controls are not switched
// back on, which keeps ApplyDeviceRestriction's state.
void CVideoConfig::FillExposureRows()
{
    BK_VIDEO_EXPOSURE_CFG stRecord = {};
    if (m_pDevice) {
        auto lock = m_pDevice->LockCameraCfg();
        stRecord = m_pDevice->ImageCache().m_stExposureCfg;
    }
    if (!m_pDevice || stRecord.dwSize == 0) {
        SetExposureControlsEnabled(false);
        UpdateExposureRows();
        return;
    }
    if (!IsRecorder())
        SetExposureControlsEnabled(true);
    ShowExposureRecord(stRecord);
}

void CVideoConfig::ShowExposureRecord(const BK_VIDEO_EXPOSURE_CFG& stRecord)
{
    {
        const QSignalBlocker blockFlicker(m_pComboAntiFlicker);
        const QSignalBlocker blockMode(m_pComboExposureMode);
        const QSignalBlocker blockShutter(m_pComboShutter);
        // An anti-flicker value outside 0 to 2 shows index 0.
        m_pComboAntiFlicker->setCurrentIndex(stRecord.nAntiFlicker >= 0 && stRecord.nAntiFlicker <= 2
                                                 ? stRecord.nAntiFlicker
                                                 : 0);
        // Items past the first four can only be entries added below for unknown modes. Removing
        // them first keeps at most one such entry: a device mode of 7 adds an "Other" item holding
        // 7, and the next load removes it.
        while (m_pComboExposureMode->count() > 4)
            m_pComboExposureMode->removeItem(m_pComboExposureMode->count() - 1);
        int nMode = m_pComboExposureMode->findData(stRecord.nMode);
        if (nMode < 0) {
            m_pComboExposureMode->addItem(tr("Other"), stRecord.nMode);
            nMode = m_pComboExposureMode->findData(stRecord.nMode);
        }
        m_pComboExposureMode->setCurrentIndex(nMode < 0 ? 0 : nMode);
        // The preset follows the limit of the mode just selected.
        m_pComboShutter->setCurrentIndex(MatchShutterPreset(stRecord.dbShutterMin, stRecord.dbShutterMax));
        m_pEditShutterMin->setText(QString::number(stRecord.dbShutterMin, 'f', 2));
        m_pEditShutterMax->setText(QString::number(stRecord.dbShutterMax, 'f', 2));
        m_pEditGainMin->setText(QString::number(stRecord.nGainMin));
        m_pEditGainMax->setText(QString::number(stRecord.nGainMax));
    }
    // Runs after this block's blockers end.
    UpdateExposureRows();
}
