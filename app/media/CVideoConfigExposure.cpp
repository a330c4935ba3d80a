/*
 * Keeps the exposure rows of the video page in line with the selected exposure mode and sends the
 * chosen exposure settings to the device. Each of the five exposure slots ends in ApplyExposure.
 * ApplyExposure copies the cached exposure record under LockCameraCfg and overlays mode,
 * anti-flicker and the gain or shutter values the mode uses. It checks them, and only then writes
 * the whole record back and calls SetExposureConfig. Mode and shutter changes first run
 * UpdateExposureRows, so the shutter limit, validators, enabled presets and visible rows match the
 * mode before ApplyExposure reads them.
 */
#include "CVideoConfig.h"

#include "device/CDevice.h"

#include <QComboBox>
#include <QDoubleValidator>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStandardItemModel>

#include <cmath>

// Exposure: the shutter presets and limits, which rows show, and the checked exposure save.

namespace {

// These equal the item data of the exposure mode combo; mode 0 (Auto) shows neither the shutter
// nor the gain rows.
constexpr int MODE_MANUAL = 4;
constexpr int MODE_GAIN = 7;
constexpr int MODE_SHUTTER = 8;
// Slack in milliseconds when matching a stored shutter range to a preset.
constexpr double MATCH_SLACK = 0.005;
// Slack in milliseconds when testing a value against the shutter limit, so a value equal to the
// limit after rounding passes.
constexpr double LIMIT_SLACK = 0.001;

// Enables or disables one combo row; a model that is not a QStandardItemModel, or a missing row,
// leaves the combo unchanged.
void SetItemEnabled(QComboBox* pCombo, int nIndex, bool bEnabled)
{
    auto* pModel = qobject_cast<QStandardItemModel*>(pCombo->model());
    if (!pModel)
        return;
    if (QStandardItem* pItem = pModel->item(nIndex))
        pItem->setEnabled(bEnabled);
}

} // namespace

// Shutter Priority has its own limit; every other mode uses SHUTTER_LIMIT.
double CVideoConfig::ShutterLimit() const
{
    return m_pComboExposureMode->currentData().toInt() == MODE_SHUTTER ? SHUTTER_PRIORITY_LIMIT : SHUTTER_LIMIT;
}

// Returns the preset row matching a stored range, or the Custom Range row when min and max differ
// by more than 0.005 ms, min exceeds the limit, or no preset matches.
int CVideoConfig::MatchShutterPreset(double dbMinimum, double dbMaximum) const
{
    const int nCustom = m_pComboShutter->findData(-1);
    const double dbLimit = ShutterLimit();
    if (std::fabs(dbMinimum - dbMaximum) > MATCH_SLACK || dbMinimum > dbLimit + MATCH_SLACK)
        return nCustom;
    for (int n = 0; n < m_pComboShutter->count(); ++n) {
        const int nDenominator = m_pComboShutter->itemData(n).toInt();
        // The Custom Range row carries -1 and is skipped.
        if (nDenominator <= 0)
            continue;
        // A preset 1/N lasts 1000 / N ms; presets above the current limit are never matched.
        const double dbValue = 1000.0 / nDenominator;
        if (dbValue > dbLimit + MATCH_SLACK)
            continue;
        // Tolerance is 1% of the preset or MATCH_SLACK, whichever is larger: 1/100 gives 10 ms
        // with tolerance 0.1, so a minimum of 10.05 matches.
        const double dbTolerance = qMax(dbValue * 0.01, MATCH_SLACK);
        if (std::fabs(dbMinimum - dbValue) <= dbTolerance)
            return n;
    }
    return nCustom;
}

void CVideoConfig::UpdateExposureRows()
{
    const int nMode = m_pComboExposureMode->currentData().toInt();
    const bool bShutterRows = nMode == MODE_SHUTTER || nMode == MODE_MANUAL;
    const bool bGainRows = nMode == MODE_GAIN || nMode == MODE_MANUAL;
    const double dbLimit = ShutterLimit();
    m_pShutterValidatorMin->setTop(dbLimit);
    m_pShutterValidatorMax->setTop(dbLimit);

    bool bSelectedDisabled = false;
    for (int n = 0; n < m_pComboShutter->count(); ++n) {
        const int nDenominator = m_pComboShutter->itemData(n).toInt();
        // A preset is disabled when its 1000 / N ms exceeds the limit plus LIMIT_SLACK; the
        // validators above get the same limit as their top.
        const bool bDisabled = nDenominator > 0 && 1000.0 / nDenominator > dbLimit + LIMIT_SLACK;
        SetItemEnabled(m_pComboShutter, n, !bDisabled);
        if (bDisabled && n == m_pComboShutter->currentIndex())
            bSelectedDisabled = true;
    }
    // A selected preset that became disabled is replaced by Custom Range; the blocker keeps
    // SlotShutterChanged from running again here.
    if (bSelectedDisabled) {
        const QSignalBlocker blocker(m_pComboShutter);
        m_pComboShutter->setCurrentIndex(m_pComboShutter->findData(-1));
    }

    const bool bCustom = m_pComboShutter->currentData().toInt() < 0;
    // Updates are paused so the several visibility changes are laid out and painted once.
    m_pContent->setUpdatesEnabled(false);
    m_pLabShutter->setVisible(bShutterRows);
    m_pComboShutter->setVisible(bShutterRows);
    // The range edits show only for Custom Range, and only in the modes with shutter rows.
    m_pLabShutterRange->setVisible(bShutterRows && bCustom);
    m_pShutterRangeBox->setVisible(bShutterRows && bCustom);
    m_pLabGainRange->setVisible(bGainRows);
    m_pGainRangeBox->setVisible(bGainRows);
    m_pContent->setUpdatesEnabled(true);
    // The label's range text follows the mode, matching the two limits ShutterLimit chooses
    // between.
    m_pLabShutterRange->setText(tr("Shutter Range") + "\n" +
                                (nMode == MODE_SHUTTER ? QString("(0~40.00 ms)") : QString("(0~333.33 ms)")));
}

void CVideoConfig::SlotAntiFlickerChanged(int /*index*/)
{
    ApplyExposure();
}

void CVideoConfig::SlotExposureModeChanged(int /*index*/)
{
    // Rows and limits are refreshed first so ApplyExposure validates against the new mode.
    UpdateExposureRows();
    ApplyExposure();
}

void CVideoConfig::SlotShutterChanged(int /*index*/)
{
    UpdateExposureRows();
    ApplyExposure();
}

void CVideoConfig::SlotGainRangeEditingFinished()
{
    ApplyExposure();
}

void CVideoConfig::SlotShutterRangeEditingFinished()
{
    ApplyExposure();
}

void CVideoConfig::ApplyExposure()
{
    // Starts from the cached record so members this page does not edit are sent unchanged.
    BK_VIDEO_EXPOSURE_CFG stRecord = {};
    if (m_pDevice) {
        auto lock = m_pDevice->LockCameraCfg();
        stRecord = m_pDevice->ImageCache().m_stExposureCfg;
    }
    // A missing device or an empty cached record means exposure cannot be set here.
    if (!m_pDevice || stRecord.dwSize == 0) {
        ShowMessage(tr("The Channel Video effect setting is not supported."));
        return;
    }
    // Every check runs on a copy: a refused range leaves the record and the controls as they were.
    const BK_VIDEO_EXPOSURE_CFG stStored = stRecord;
    const int nMode = m_pComboExposureMode->currentData().toInt();
    stRecord.nProfile = GetCurrentProfile();
    stRecord.nAntiFlicker = m_pComboAntiFlicker->currentIndex();
    stRecord.nMode = nMode;

    // Gain must parse in base 10 and satisfy 0 <= min <= max <= 100, the same bounds as the gain
    // validators; a refusal shows the stored record again.
    if (nMode == MODE_GAIN || nMode == MODE_MANUAL) {
        bool bMin = false;
        bool bMax = false;
        const int nMin = m_pEditGainMin->text().toInt(&bMin, 10);
        const int nMax = m_pEditGainMax->text().toInt(&bMax, 10);
        if (!bMin || !bMax || nMin < 0 || nMax > 100 || nMax < nMin) {
            ShowMessage(tr("Invalid gain range."));
            ShowExposureRecord(stStored);
            return;
        }
        stRecord.nGainMin = nMin;
        stRecord.nGainMax = nMax;
    }
    // Auto mode changes neither gain nor shutter, only profile, anti-flicker and mode.
    if (nMode == MODE_SHUTTER || nMode == MODE_MANUAL) {
        const double dbLimit = ShutterLimit();
        const int nDenominator = m_pComboShutter->currentData().toInt();
        if (nDenominator <= 0) {
            bool bMin = false;
            bool bMax = false;
            // Parsed with the C locale, which the shutter validators also use, so the decimal
            // point is read the same way.
            const double dbMin = QLocale::c().toDouble(m_pEditShutterMin->text().trimmed(), &bMin);
            const double dbMax = QLocale::c().toDouble(m_pEditShutterMax->text().trimmed(), &bMax);
            if (!bMin || !bMax || dbMin < 0 || dbMin > dbMax || dbMin > dbLimit + LIMIT_SLACK ||
                dbMax > dbLimit + LIMIT_SLACK) {
                ShowMessage(tr("Invalid shutter range."));
                ShowExposureRecord(stStored);
                return;
            }
            stRecord.dbShutterMin = dbMin;
            stRecord.dbShutterMax = dbMax;
        } else {
            // A preset sets min and max to the same value, such as 1/50 giving 20 ms for both.
            const double dbValue = 1000.0 / nDenominator;
            if (dbValue > dbLimit + LIMIT_SLACK) {
                ShowMessage(tr("Invalid shutter range."));
                ShowExposureRecord(stStored);
                return;
            }
            stRecord.dbShutterMin = dbValue;
            stRecord.dbShutterMax = dbValue;
        }
    }
    {
        // The whole checked record replaces the cached one under the lock before the device is
        // told to apply it.
        auto lock = m_pDevice->LockCameraCfg();
        m_pDevice->ImageCache().m_stExposureCfg = stRecord;
    }
    m_pDevice->SetExposureConfig(GetCurrentChannel());
}
