/*
 * Builds the camera's Function tab and moves its settings between the widgets and the device's
 * function cache. BuildFunctionTab lays out ON/OFF combo switches, a 1–5 sensitivity slider and a
 * night-vision combo in a grid, then places the ExceptionHandleCfg page beneath them inside a
 * scroll area. LoadFunctionConfig copies the cache under LockCameraCfg and fills the controls from
 * its JSON tables and the record plan snapshot. Switches are enabled only where the device's
 * ability table allows them. BuildFunctionConfig writes the controls back into the cache under the
 * same lock, and the save slot then calls SetFunctionConfig, with m_bSetting blocking a second
 * save meanwhile.
 */
#include "CDevIPCConfigUI.h"

#include "CNightVisionComboDelegate.h"
#include "ExceptionHandleCfg.h"
#include "FunctionConfigModel.h"

#include "device/CDevice.h"
#include "device/JsonAccess.h"
#include "widgets/CNotifyDlg.h"
#include "widgets/QCustomSlider.h"
#include "widgets/StyledWidgets.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

// The "Function" tab: a camera's everyday switches, with the exception events page below them (all a recorder
// shows).

namespace {

// One night-vision choice. nValue is stored as the combo item's data and saved to m_nIotValue;
// both strings are translation keys passed through tr when the combo is built.
struct NIGHT_VISION
{
    int nValue;
    const char* szName;
    const char* szDescription;
};

// The combo items follow this order, but loading looks an item up by nValue with findData, so a
// device value not listed here leaves the combo with no selection.
const NIGHT_VISION NIGHT_VISIONS[] = {
    {0, QT_TRANSLATE_NOOP("CDevIPCConfigUI", "Smart Night Vision"),
     QT_TRANSLATE_NOOP("CDevIPCConfigUI",
                       "At night, IR light turns on automatically with a black-and-white image; when a target is "
                       "detected, white light turns on for a full-color image.")},
    {1, QT_TRANSLATE_NOOP("CDevIPCConfigUI", "Full Color Night Vision"),
     QT_TRANSLATE_NOOP("CDevIPCConfigUI", "At night, white light turns on automatically and the image is full color.")},
    {2, QT_TRANSLATE_NOOP("CDevIPCConfigUI", "Infrared Night Vision"),
     QT_TRANSLATE_NOOP("CDevIPCConfigUI",
                       "At night, IR light turns on automatically and the image is black and white.")},
    {3, QT_TRANSLATE_NOOP("CDevIPCConfigUI", "Normal Night Vision"),
     QT_TRANSLATE_NOOP("CDevIPCConfigUI",
                       "At night, neither white light nor IR light turns on automatically; the image depends on "
                       "ambient light.")},
};

// Combo indices of the "ON" and "OFF" items created in BuildFunctionTab, so true maps to index 0
// and false to index 1.
constexpr int SWITCH_ON = 0;
constexpr int SWITCH_OFF = 1;

// Returns the "params"/"table" member of a config document, or the shared null value when JsonPath
// finds none, so callers can read from the result without a null check.
const Json::Value& TableOf(const Json::Value& jsDocument)
{
    const Json::Value* pTable = JsonPath(jsDocument, {"params", "table"});
    return pTable ? *pTable : Json::Value::nullSingleton();
}

bool BoolAt(const Json::Value& jsValue, std::initializer_list<const char*> lstPath)
{
    return JsonIsTrue(JsonPath(jsValue, lstPath));
}

} // namespace

QWidget* CDevIPCConfigUI::BuildFunctionTab()
{
    // The tab scrolls: a recorder's exception page, or a camera's switches above it, are taller than the frame
    // at the default window size, and a squeezed layout would draw its sections over each other.
    auto* pTab = new QWidget();
    auto* pTabLayout = new QVBoxLayout(pTab);
    pTabLayout->setContentsMargins(0, 0, 0, 0);
    auto* pScroll = new QScrollArea(pTab);
    pScroll->setObjectName("functionScrollArea");
    pScroll->setWidgetResizable(true);
    pScroll->setFrameShape(QFrame::NoFrame);
    pTabLayout->addWidget(pScroll);
    auto* pContent = new QWidget();
    pContent->setObjectName("functionContent");
    pContent->setStyleSheet("QWidget#functionContent{background: transparent;}");
    auto* pColumn = new QVBoxLayout(pContent);
    pColumn->setContentsMargins(20, 10, 20, 10);
    m_pFunctionWidget = new QWidget(pContent);
    m_pFunctionWidget->setObjectName("widget");
    m_pFunctionWidget->setStyleSheet("QWidget#widget{background: transparent;}");
    auto* pGrid = new QGridLayout(m_pFunctionWidget);
    pGrid->setContentsMargins(0, 0, 0, 0);
    pGrid->setVerticalSpacing(8);
    pGrid->setHorizontalSpacing(20);
    // Indexed by the FUNC_* constants, so the text order must match those index values.
    const char* const SWITCH_TEXTS[FUNC_SWITCH_COUNT] = {
        QT_TR_NOOP("Motion Detection"), QT_TR_NOOP("Light Alarm"),     QT_TR_NOOP("Human Detection"),
        QT_TR_NOOP("Sound Alarm"),      QT_TR_NOOP("Smart Tracking"),  QT_TR_NOOP("Indicator Light"),
        QT_TR_NOOP("Store Event Recording"), QT_TR_NOOP("Store Non-stop Recording")};
    for (int n = 0; n < FUNC_SWITCH_COUNT; ++n) {
        m_pFuncLabels[n] = new QLabel(tr(SWITCH_TEXTS[n]), m_pFunctionWidget);
        m_pFuncSwitches[n] = CreateComboBox({tr("ON"), tr("OFF")}, m_pFunctionWidget);
        m_pFuncSwitches[n]->setMinimumSize(160, 30);
    }
    // Motion detection is the only switch wired here: its changes show or hide the human-detection
    // and smart-tracking rows.
    connect(m_pFuncSwitches[FUNC_MOTION], QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CDevIPCConfigUI::SlotComboMoveDetectChanged);
    m_pLabSensitivity = new QLabel(tr("Detection Sensitivity"), m_pFunctionWidget);
    m_pSliderSensitivity = new QCustomSlider(Qt::Horizontal, m_pFunctionWidget);
    // Levels 1 to 5 are what FunctionConfigModel::LevelValues turns into a window's Sensitive and
    // Threshold on save.
    m_pSliderSensitivity->setRange(1, 5);
    m_pLabNightVision = new QLabel(tr("Night Vision Mode"), m_pFunctionWidget);
    m_pCombNightVision = CreateComboBox({}, m_pFunctionWidget);
    // As narrow as the switches: the column stretches, and a wider minimum pushed the tab past its view.
    m_pCombNightVision->setMinimumSize(160, 30);
    m_pCombNightVision->setItemDelegate(new CNightVisionComboDelegate(m_pCombNightVision));
    for (const NIGHT_VISION& stMode : NIGHT_VISIONS) {
        const QString strDescription = tr(stMode.szDescription);
        m_pCombNightVision->addItem(tr(stMode.szName), stMode.nValue);
        const int nIndex = m_pCombNightVision->count() - 1;
        // addItem already put nValue in Qt::UserRole, which findData and currentData read, so the
        // description goes into the next role rather than overwriting it.
        m_pCombNightVision->setItemData(nIndex, strDescription, Qt::UserRole + 1);
        m_pCombNightVision->setItemData(nIndex, QString("(%1)").arg(strDescription), Qt::ToolTipRole);
    }

    // Both lambdas share nRow by reference. heading uses two full-width rows, a title and a line
    // across four columns. pair fills columns nColumn and nColumn + 1 of the current row without
    // advancing, so each ++nRow ends a row. For example, after the first heading nRow is 2, motion
    // takes columns 0–1 of row 2 and light alarm takes columns 2–3.
    int nRow = 0;
    auto heading = [&](const QString& strText) {
        pGrid->addWidget(CreateHeadLabel(strText, m_pFunctionWidget), nRow++, 0, 1, 4);
        pGrid->addWidget(CreateSplitLine(m_pFunctionWidget), nRow++, 0, 1, 4);
    };
    auto pair = [&](int nColumn, QWidget* pLabel, QWidget* pControl) {
        pGrid->addWidget(pLabel, nRow, nColumn);
        pGrid->addWidget(pControl, nRow, nColumn + 1);
    };
    heading(tr("Arming Settings"));
    pair(0, m_pFuncLabels[FUNC_MOTION], m_pFuncSwitches[FUNC_MOTION]);
    pair(2, m_pFuncLabels[FUNC_LIGHT_ALARM], m_pFuncSwitches[FUNC_LIGHT_ALARM]);
    ++nRow;
    pair(0, m_pFuncLabels[FUNC_HUMAN], m_pFuncSwitches[FUNC_HUMAN]);
    pair(2, m_pFuncLabels[FUNC_SOUND_ALARM], m_pFuncSwitches[FUNC_SOUND_ALARM]);
    ++nRow;
    pair(0, m_pLabSensitivity, m_pSliderSensitivity);
    pair(2, m_pFuncLabels[FUNC_SMART_TRACK], m_pFuncSwitches[FUNC_SMART_TRACK]);
    ++nRow;
    heading(tr("Night Vision Settings"));
    pair(0, m_pLabNightVision, m_pCombNightVision);
    ++nRow;
    heading(tr("Indicator Light Settings"));
    pair(0, m_pFuncLabels[FUNC_INDICATOR], m_pFuncSwitches[FUNC_INDICATOR]);
    ++nRow;
    heading(tr("Storage Settings"));
    pair(0, m_pFuncLabels[FUNC_EVENT_RECORD], m_pFuncSwitches[FUNC_EVENT_RECORD]);
    ++nRow;
    pair(0, m_pFuncLabels[FUNC_NONSTOP_RECORD], m_pFuncSwitches[FUNC_NONSTOP_RECORD]);
    ++nRow;
    pGrid->addWidget(CreateSplitLine(m_pFunctionWidget), nRow++, 0, 1, 4);
    m_pBtnSaveFunc = CreateTopButton(tr("Save"), m_pFunctionWidget);
    connect(m_pBtnSaveFunc, &QPushButton::clicked, this, &CDevIPCConfigUI::SlotBtnSaveFuncClicked);
    pGrid->addWidget(m_pBtnSaveFunc, nRow, 3, Qt::AlignRight);
    // Only the control columns 1 and 3 take extra width; the label columns stay at their natural
    // size.
    pGrid->setColumnStretch(1, 1);
    pGrid->setColumnStretch(3, 1);

    m_pExceptionCfg = new ExceptionHandleCfg(pContent);
    pColumn->addWidget(m_pFunctionWidget);
    pColumn->addWidget(m_pExceptionCfg);
    // The stretch keeps both sections at the top when the scroll view is taller than they are.
    pColumn->addStretch();
    pScroll->setWidget(pContent);
    // The viewport is not filled, so the transparent content shows the tab's own background.
    pScroll->viewport()->setAutoFillBackground(false);
    return pTab;
}

void CDevIPCConfigUI::LoadFunctionConfig()
{
    // Only IPC devices get their switches filled; the exception page below is loaded for every
    // device.
    if (m_pDevice && m_pDevice->m_strDevType == "IPC") {
        // The cache is copied while the lock is held, so the widgets below are updated from a
        // snapshot and the lock is not held during those updates.
        std::unique_ptr<CDevice::FUNCTION_CACHE> pCopy(new CDevice::FUNCTION_CACHE());
        {
            auto lock = m_pDevice->LockCameraCfg();
            *pCopy = m_pDevice->FunctionCache();
        }
        const Json::Value jsRecord = TableOf(m_pDevice->RecordPlanSnapshot().m_jsRecordCfg);
        const CDevice::FUNCTION_CACHE& c = *pCopy;
        auto setSwitch = [&](int nSwitch, bool bOn) {
            m_pFuncSwitches[nSwitch]->setCurrentIndex(bOn ? SWITCH_ON : SWITCH_OFF);
        };
        // Resets these switches and the slider before filling them. FUNC_EVENT_RECORD is not
        // reset, so a record mode other than 0 or 2 leaves that switch as it already was.
        for (int nSwitch : {FUNC_MOTION, FUNC_LIGHT_ALARM, FUNC_SOUND_ALARM, FUNC_HUMAN, FUNC_NONSTOP_RECORD,
                            FUNC_INDICATOR})
            setSwitch(nSwitch, false);
        m_pSliderSensitivity->setValue(1);
        setSwitch(FUNC_SMART_TRACK, c.m_stCfg8001.nValue != 0);

        // Without m_bIotValid the row is hidden and the index is set to -1, which
        // BuildFunctionConfig reads as "leave m_nIotValue alone".
        m_pLabNightVision->setVisible(c.m_bIotValid);
        m_pCombNightVision->setVisible(c.m_bIotValid);
        {
            // Blocks signals so that nothing connected to the combo reacts to the load.
            const QSignalBlocker blocker(m_pCombNightVision);
            m_pCombNightVision->setCurrentIndex(c.m_bIotValid ? m_pCombNightVision->findData(c.m_nIotValue) : -1);
        }
        // Mode 0 is event recording ON and 2 is OFF, matching what BuildFunctionConfig writes
        // back.
        if (c.m_stRecordMode.nMode == 0)
            setSwitch(FUNC_EVENT_RECORD, true);
        else if (c.m_stRecordMode.nMode == 2)
            setSwitch(FUNC_EVENT_RECORD, false);

        // Each label and switch is enabled only when its ability key is true. Both storage
        // switches depend on the same "LocalStore" key.
        const Json::Value& jsAbility = TableOf(c.m_jsDeviceAbility);
        auto enable = [&](int nSwitch, const char* szKey) {
            const bool bOn = BoolAt(jsAbility, {szKey});
            m_pFuncLabels[nSwitch]->setEnabled(bOn);
            m_pFuncSwitches[nSwitch]->setEnabled(bOn);
        };
        enable(FUNC_LIGHT_ALARM, "WhiteLightLink");
        enable(FUNC_SOUND_ALARM, "AlarmSpeaker");
        enable(FUNC_SMART_TRACK, "SmartTrack");
        enable(FUNC_EVENT_RECORD, "LocalStore");
        enable(FUNC_NONSTOP_RECORD, "LocalStore");
        enable(FUNC_INDICATOR, "Led");

        const Json::Value& jsMotion = TableOf(c.m_jsMotionDetect);
        setSwitch(FUNC_MOTION, BoolAt(jsMotion, {"Enable"}));
        // setCurrentIndex emits currentIndexChanged only when the index actually changes, so the
        // visibility slot is called directly to cover a load that leaves motion at its reset
        // value.
        SlotComboMoveDetectChanged(m_pFuncSwitches[FUNC_MOTION]->currentIndex());
        // -1 means no usable window, or a window whose values matched no level. Non-integer values
        // are passed in as 0. The slider then shows 1, and BuildFunctionConfig keeps the window
        // unless the slider is moved.
        m_nLoadedSensitivity = -1;
        const Json::Value* pWindows = JsonPath(jsMotion, {"MotionDetectWindow"});
        if (pWindows && pWindows->isArray() && pWindows->size() > 0 && (*pWindows)[0].isObject()) {
            const Json::Value& jsWindow = (*pWindows)[0];
            const int nLevel = FunctionConfigModel::SensitivityLevel(jsWindow["Sensitive"].isInt() ? jsWindow["Sensitive"].asInt() : 0,
                                                                     jsWindow["Threshold"].isInt() ? jsWindow["Threshold"].asInt() : 0);
            m_nLoadedSensitivity = nLevel > 0 ? nLevel : -1;
        }
        m_pSliderSensitivity->setRange(1, 5);
        m_pSliderSensitivity->setValue(m_nLoadedSensitivity > 0 ? m_nLoadedSensitivity : 1);
        // Light and sound alarm are read from the motion-detect handler only, although saving
        // writes them to both the motion and the smart tables.
        setSwitch(FUNC_LIGHT_ALARM, BoolAt(jsMotion, {"EventHandler", "LightingLink", "Enable"}));
        setSwitch(FUNC_SOUND_ALARM, BoolAt(jsMotion, {"EventHandler", "VoiceEnable"}));
        setSwitch(FUNC_HUMAN, BoolAt(TableOf(c.m_jsSmartMotionDetect), {"Enable"}));
        const bool bNonStop = FunctionConfigModel::NonStopRecording(jsRecord);
        setSwitch(FUNC_NONSTOP_RECORD, bNonStop);
        // Remembers the loaded state so that saving touches the record plan only if the user
        // flipped this switch.
        m_nLoadedNonStop = bNonStop ? SWITCH_ON : SWITCH_OFF;
        setSwitch(FUNC_INDICATOR, BoolAt(TableOf(c.m_jsLightGlobal), {"Enable"}));
    }
    m_pExceptionCfg->LoadExceptionHandle();
}

void CDevIPCConfigUI::SlotComboMoveDetectChanged(int index)
{
    // Any index other than ON hides the two rows, including -1.
    const bool bOn = index == SWITCH_ON;
    for (int nSwitch : {FUNC_HUMAN, FUNC_SMART_TRACK}) {
        m_pFuncLabels[nSwitch]->setVisible(bOn);
        m_pFuncSwitches[nSwitch]->setVisible(bOn);
    }
}

// Every path returns true. Without a device it does nothing.
bool CDevIPCConfigUI::BuildFunctionConfig()
{
    if (!m_pDevice)
        return true;
    auto on = [&](int nSwitch) { return m_pFuncSwitches[nSwitch]->currentIndex() == SWITCH_ON; };
    const int nLevel = m_pSliderSensitivity->value();
    // A window that matched no level keeps its values unless the slider was moved from where the fill put it.
    const bool bKeepWindow = m_nLoadedSensitivity < 0 && nLevel == 1;
    int nSensitive = 0;
    int nThreshold = 0;
    FunctionConfigModel::LevelValues(nLevel, nSensitive, nThreshold);
    const bool bNonStop = on(FUNC_NONSTOP_RECORD);
    // A negative m_nLoadedNonStop never counts as a change, so the plan is left alone unless a
    // load recorded a state first.
    const bool bPlanChanged = m_nLoadedNonStop >= 0 && (bNonStop ? SWITCH_ON : SWITCH_OFF) != m_nLoadedNonStop;
    {
        auto lock = m_pDevice->LockCameraCfg();
        CDevice::FUNCTION_CACHE& c = m_pDevice->FunctionCache();
        // Json::Value's operator[] creates missing members, so these writes build "params"/"table"
        // and window entry 0 if the cache lacks them.
        Json::Value& jsMotion = c.m_jsMotionDetect["params"]["table"];
        jsMotion["Enable"] = on(FUNC_MOTION);
        if (!bKeepWindow) {
            jsMotion["MotionDetectWindow"][0]["Sensitive"] = nSensitive;
            jsMotion["MotionDetectWindow"][0]["Threshold"] = nThreshold;
        }
        jsMotion["EventHandler"]["LightingLink"]["Enable"] = on(FUNC_LIGHT_ALARM);
        jsMotion["EventHandler"]["VoiceEnable"] = on(FUNC_SOUND_ALARM);
        // "Sensitivity" stays as read.
        Json::Value& jsSmart = c.m_jsSmartMotionDetect["params"]["table"];
        jsSmart["Enable"] = on(FUNC_HUMAN);
        // The smart-detect handler gets the same light and sound links as motion detection.
        jsSmart["EventHandler"]["LightingLink"]["Enable"] = on(FUNC_LIGHT_ALARM);
        jsSmart["EventHandler"]["VoiceEnable"] = on(FUNC_SOUND_ALARM);
        c.m_stCfg8001.nValue = on(FUNC_SMART_TRACK) ? 1 : 0;
        // With no selection, because the row is hidden or no item matched, the cached night-vision
        // value is kept.
        if (m_pCombNightVision->currentIndex() >= 0)
            c.m_nIotValue = m_pCombNightVision->currentData().toInt();
        // Switching event recording OFF writes mode 2 even if the loaded mode was some other
        // value.
        c.m_stRecordMode.nMode = on(FUNC_EVENT_RECORD) ? 0 : 2;
        c.m_jsLightGlobal["params"]["table"]["Enable"] = on(FUNC_INDICATOR);
    }
    // The record plan is touched only when the switch changed.
    if (bPlanChanged) {
        // bNonStop is captured by value. The plan is changed only when its "params"/"table" is an
        // object; otherwise this update leaves it as it is.
        m_pDevice->UpdateRecordPlan([bNonStop](CDevice::RECORD_PLAN_CACHE& stCache) {
            Json::Value& jsPlan = stCache.m_jsRecordCfg;
            if (jsPlan.isObject() && jsPlan["params"].isObject() && jsPlan["params"]["table"].isObject())
                FunctionConfigModel::ApplyNonStopRecording(jsPlan["params"]["table"], bNonStop);
        });
    }
    return true;
}

void CDevIPCConfigUI::SlotBtnSaveFuncClicked()
{
    // While a save is pending, a second click only shows the wait message.
    if (m_bSetting) {
        m_pNotifyDlg->ShowMsg(tr("Setting up, please wait..."), NOTIFY_OK, false);
        return;
    }
    if (!m_pDevice || !BuildFunctionConfig())
        return;
    // The flag is set before SetFunctionConfig is called.
    m_bSetting = true;
    m_pDevice->SetFunctionConfig(0);
}
