/*
 * Puts a channel's default image settings back on the page and on the device for the current
 * profile. SlotBtnVideoDefaultClicked asks the device for its defaults and copies the color,
 * sharpness and exposure entries out of the device's image cache under LockCameraCfg. It keeps the
 * four color defaults in the m_nDef members. DefaultsAlreadyShown then compares each control the
 * reset touches with those values. Only on a difference does the slot rewrite the cached sharpness
 * document and exposure record, send them through SetSharpness and SetExposureConfig, and reset
 * the sliders, combos and name fields. Each cache access takes the lock in its own short scope,
 * and widget updates and device sends run after it is released.
 */
#include "CVideoConfig.h"

#include "device/CDevice.h"

#include "widgets/QCustomSlider.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>

#include <cmath>

// "Default": the device's default image settings put back, written only when something differs.

namespace {

// Profiles at or above this index write into the first entry of the sharpness table.
constexpr int PROFILE_COUNT = 3;
// Mode given to sharpness entries padded into the table; the default entry's own Mode replaces it
// when present.
constexpr int SHARPNESS_MODE = 1;
// Text written into the channel-name rectangle edit on reset; the editingFinished emitted after it
// passes it to that edit's slot.
const char* const DEFAULT_RECT_TEXT = "[ 5319, 7511, 7929, 7928 ]";

// The entry of a default document for a profile: the table itself, or its element for the profile.
Json::Value ProfileEntry(const Json::Value& jsDoc, int nProfile)
{
    // A document without an object "params" holding "table" yields a null value, which the later
    // isObject and isMember checks treat as absent.
    if (!jsDoc.isObject() || !jsDoc["params"].isObject() || !jsDoc["params"].isMember("table"))
        return Json::Value();
    const Json::Value& jsTable = jsDoc["params"]["table"];
    // A table that is not an array is one entry shared by every profile and is returned as it is.
    if (!jsTable.isArray())
        return jsTable;
    // A negative or out-of-range profile gives null rather than reading past the table; for
    // example a two-entry table with profile 2 returns null.
    if (nProfile >= 0 && static_cast<Json::ArrayIndex>(nProfile) < jsTable.size())
        return jsTable[static_cast<Json::ArrayIndex>(nProfile)];
    return Json::Value();
}

// Copies a numeric member into nValue and returns true; on a missing or non-numeric member nValue
// keeps its old value, so a default the device leaves out keeps whatever value was there before.
bool MemberInt(const Json::Value& jsEntry, const char* szName, int& nValue)
{
    if (!jsEntry.isObject() || !jsEntry.isMember(szName) || !jsEntry[szName].isNumeric())
        return false;
    nValue = jsEntry[szName].asInt();
    return true;
}

// Relative comparison after shifting both values by 1, so values at or near zero still compare: 0
// and 0 become 1 and 1 with difference 0, while 2.5 and 2.5000000001 become 3.5 and 3.5000000001,
// whose difference 1e-10 exceeds 3.5e-12, so they differ.
bool SameDouble(double dbA, double dbB)
{
    const double dbX = dbA + 1.0;
    const double dbY = dbB + 1.0;
    return std::fabs(dbX - dbY) <= 1e-12 * qMin(std::fabs(dbX), std::fabs(dbY));
}

} // namespace

// Returns true only when every control the reset would change already shows the value the reset
// would give it, so a second click sends nothing.
bool CVideoConfig::DefaultsAlreadyShown(const Json::Value& jsExposure, bool bExposure, bool bSharpness,
                                        int nSharpness) const
{
    if (m_pSliderBrightness->value() != m_nDefBrightness || m_pSliderContrast->value() != m_nDefContrast ||
        m_pSliderGamma->value() != m_nDefGamma || m_pSliderSaturation->value() != m_nDefSaturation)
        return false;
    // Sharpness is compared only when the default entry carries it, and the exposure controls only
    // when bExposure says the exposure part would be applied.
    if (bSharpness && m_pSliderSharpness->value() != nSharpness)
        return false;
    if (bExposure) {
        auto intIs = [&](const char* szName, int nShown) {
            return jsExposure.isMember(szName) && jsExposure[szName].isNumeric() &&
                   jsExposure[szName].asInt() == nShown;
        };
        bool bMin = false;
        bool bMax = false;
        // An empty or non-numeric gain edit fails the parse and counts as a difference.
        const int nGainMin = m_pEditGainMin->text().toInt(&bMin);
        const int nGainMax = m_pEditGainMax->text().toInt(&bMax);
        if (!intIs("AntiFlicker", m_pComboAntiFlicker->currentIndex()) ||
            !intIs("Mode", m_pComboExposureMode->currentData().toInt()) || !bMin || !bMax ||
            !intIs("GainMin", nGainMin) || !intIs("GainMax", nGainMax))
            return false;
        const double dbShutterMin = m_pEditShutterMin->text().toDouble();
        const double dbShutterMax = m_pEditShutterMax->text().toDouble();
        if (!jsExposure["Value1"].isNumeric() || !jsExposure["Value2"].isNumeric() ||
            !SameDouble(dbShutterMin, jsExposure["Value1"].asDouble()) ||
            !SameDouble(dbShutterMax, jsExposure["Value2"].asDouble()))
            return false;
    }
    // The remaining controls are compared with the fixed values the slot sets at its end.
    return m_pComboBackLight->currentIndex() == 0 && m_pComboColorMode->currentIndex() == 1 &&
           m_pComboDayNight->currentIndex() == 1 && m_pComboWatermark->currentIndex() == 0 &&
           m_pComboFlip->currentIndex() == 1 && m_pEditChannelName->text() == " ";
}

void CVideoConfig::SlotBtnVideoDefaultClicked()
{
    if (!m_pDevice)
        return;
    const int nChannel = GetCurrentChannel();
    const int nProfile = GetCurrentProfile();
    // The defaults are then read from the device's image cache, not from a return value.
    m_pDevice->GetDefaultVideoConfig(nChannel);
    Json::Value jsColor;
    Json::Value jsSharpnessEntry;
    Json::Value jsExposure;
    bool bExposureValid = false;
    {
        // The entries and the exposure record's size are copied out under the lock, so the rest of
        // the slot works on copies.
        auto lock = m_pDevice->LockCameraCfg();
        const CDevice::IMAGE_CACHE& stCache = m_pDevice->ImageCache();
        jsColor = ProfileEntry(stCache.m_jsDefaultColor, nProfile);
        jsSharpnessEntry = ProfileEntry(stCache.m_jsDefaultSharpness, nProfile);
        jsExposure = ProfileEntry(stCache.m_jsDefaultExposure, nProfile);
        // A zero dwSize marks an empty cached exposure record, the same test ApplyExposure uses to
        // refuse exposure changes.
        bExposureValid = stCache.m_stExposureCfg.dwSize != 0;
    }
    MemberInt(jsColor, "Brightness", m_nDefBrightness);
    MemberInt(jsColor, "Contrast", m_nDefContrast);
    MemberInt(jsColor, "Gamma", m_nDefGamma);
    MemberInt(jsColor, "Saturation", m_nDefSaturation);
    int nSharpness = 0;
    const bool bSharpness = MemberInt(jsSharpnessEntry, "Sharpness", nSharpness);
    // Exposure is applied only with an object entry, a filled cached record and a device for which
    // IsRecorder() is false.
    const bool bExposure = jsExposure.isObject() && bExposureValid && !IsRecorder();

    // Nothing differs, so no cache write and no device send happens.
    if (DefaultsAlreadyShown(jsExposure, bExposure, bSharpness, nSharpness))
        return;

    m_pSliderBrightness->setValue(m_nDefBrightness);
    m_pSliderContrast->setValue(m_nDefContrast);
    m_pSliderGamma->setValue(m_nDefGamma);
    m_pSliderSaturation->setValue(m_nDefSaturation);

    if (bSharpness) {
        {
            auto lock = m_pDevice->LockCameraCfg();
            // The cached sharpness document is built up as needed: a non-object becomes an empty
            // object and a non-array table becomes an empty array.
            Json::Value& jsDoc = m_pDevice->ImageCache().m_jsSharpness;
            if (!jsDoc.isObject())
                jsDoc = Json::Value(Json::objectValue);
            Json::Value& jsTable = jsDoc["params"]["table"];
            if (!jsTable.isArray())
                jsTable = Json::Value(Json::arrayValue);
            const int nIndex = nProfile < PROFILE_COUNT ? nProfile : 0;
            // Pads the table up to the profile's index with default entries; a one-entry table and
            // profile 2 get two entries appended.
            while (jsTable.size() <= static_cast<Json::ArrayIndex>(nIndex)) {
                Json::Value jsEntry(Json::objectValue);
                jsEntry["Mode"] = SHARPNESS_MODE;
                jsEntry["Sharpness"] = 0;
                jsTable.append(jsEntry);
            }
            Json::Value& jsEntry = jsTable[static_cast<Json::ArrayIndex>(nIndex)];
            if (!jsEntry.isObject())
                jsEntry = Json::Value(Json::objectValue);
            jsEntry["Sharpness"] = nSharpness;
            if (jsSharpnessEntry.isMember("Mode"))
                jsEntry["Mode"] = jsSharpnessEntry["Mode"];
        }
        {
            // The blocker keeps the slider's own signals from firing on this setValue; the single
            // SetSharpness below sends the new value.
            const QSignalBlocker blocker(m_pSliderSharpness);
            m_pSliderSharpness->setValue(nSharpness);
        }
        m_pDevice->SetSharpness(nChannel);
    }

    if (bExposure) {
        BK_VIDEO_EXPOSURE_CFG stRecord;
        {
            auto lock = m_pDevice->LockCameraCfg();
            BK_VIDEO_EXPOSURE_CFG& stExposure = m_pDevice->ImageCache().m_stExposureCfg;
            // Only members that are present and numeric overwrite the cached record; Value1 and
            // Value2 become the shutter minimum and maximum, and IrisAuto is taken as bool or
            // number and stored as 1 or 0.
            MemberInt(jsExposure, "Mode", stExposure.nMode);
            MemberInt(jsExposure, "AntiFlicker", stExposure.nAntiFlicker);
            MemberInt(jsExposure, "Compensation", stExposure.nCompensation);
            MemberInt(jsExposure, "Gain", stExposure.nGain);
            MemberInt(jsExposure, "GainMin", stExposure.nGainMin);
            MemberInt(jsExposure, "GainMax", stExposure.nGainMax);
            MemberInt(jsExposure, "Iris", stExposure.nIris);
            if (jsExposure["Value1"].isNumeric())
                stExposure.dbShutterMin = jsExposure["Value1"].asDouble();
            if (jsExposure["Value2"].isNumeric())
                stExposure.dbShutterMax = jsExposure["Value2"].asDouble();
            if (jsExposure["IrisAuto"].isBool() || jsExposure["IrisAuto"].isNumeric())
                stExposure.bIrisAuto = jsExposure["IrisAuto"].asBool() ? 1 : 0;
            stExposure.nProfile = nProfile;
            // The record is copied so ShowExposureRecord runs after the lock is released.
            stRecord = stExposure;
        }
        ShowExposureRecord(stRecord);
        m_pDevice->SetExposureConfig(nChannel);
    }

    {
        auto lock = m_pDevice->LockCameraCfg();
        BK_VIDEO_COLOR_CFG& stColor = m_pDevice->ImageCache().m_stColorCfg;
        if (stColor.nColorMode != 0)
            stColor.nColorMode = 2;
    }
    // setCurrentIndex emits currentIndexChanged only when the index changes, so only the combos
    // that differed run their slots.
    m_pComboDayNight->setCurrentIndex(1);
    m_pComboColorMode->setCurrentIndex(1);
    m_pComboBackLight->setCurrentIndex(0);
    m_pCheckChannelName->setChecked(false);
    m_pComboWatermark->setCurrentIndex(0);
    m_pComboFlip->setCurrentIndex(1);
    m_pEditNameRect->setText(DEFAULT_RECT_TEXT);
    // setText does not emit editingFinished, so it is emitted here to run the rectangle edit's
    // slot with the new text.
    emit m_pEditNameRect->editingFinished();
}
