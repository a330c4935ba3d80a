/*
 * Edits a device's weekly recording schedule. LoadRecordPlan reads the schedule table from the
 * device's cached record configuration into m_plan and draws it as one bar per day. A day's config
 * button opens the time-section dialog, and its OK replaces m_plan and redraws the bars. The type
 * boxes act as one exclusive choice; choosing Event greys out the bars and shows a hint. Apply
 * writes m_plan back into the cache's params.table, turned into an event plan when Event is
 * chosen, then calls SetRecordConfig. The lock boxes and the Whole row mirror each other.
 */
#include "QRecPlanConfig.h"

#include "QRecPlanControl.h"
#include "QScaleControl.h"
#include "QTimeSectionConfig.h"

#include "device/CDevice.h"
#include "device/JsonAccess.h"
#include "widgets/CNotifyDlg.h"
#include "widgets/QPixmapButton.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVariant>
#include <QVBoxLayout>

namespace {

const char SKIN[] = ":/VdProvix/Resources/Skin/";

// The texts are only marked for translation here; tr() in this class's context translates them
// when the boxes and labels are built.
const char* const TYPE_TEXTS[] = {
    QT_TRANSLATE_NOOP("QRecPlanConfig", "Normal"), QT_TRANSLATE_NOOP("QRecPlanConfig", "Motion"),
    QT_TRANSLATE_NOOP("QRecPlanConfig", "Alarm"), QT_TRANSLATE_NOOP("QRecPlanConfig", "Event"),
    QT_TRANSLATE_NOOP("QRecPlanConfig", "Smart")};
const char* const DAY_TEXTS[] = {
    QT_TRANSLATE_NOOP("QRecPlanConfig", "Sunday"),   QT_TRANSLATE_NOOP("QRecPlanConfig", "Monday"),
    QT_TRANSLATE_NOOP("QRecPlanConfig", "Tuesday"),  QT_TRANSLATE_NOOP("QRecPlanConfig", "Wednesday"),
    QT_TRANSLATE_NOOP("QRecPlanConfig", "Thursday"), QT_TRANSLATE_NOOP("QRecPlanConfig", "Friday"),
    QT_TRANSLATE_NOOP("QRecPlanConfig", "Saturday"), QT_TRANSLATE_NOOP("QRecPlanConfig", "Holiday")};
// Suffixes of the per-day object names, in DAY_TEXTS order, e.g. "btnMon", "lblMon", "btnPlanMon",
// "btnConfigMon".
const char* const DAY_KEYS[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Holiday"};

// QString::arg fills every %1 with the skin folder, giving the lock and unlock pictures in their
// normal and hover forms.
QString LockStyle()
{
    const QString strSkin(SKIN);
    return QString("QCheckBox::indicator { width: 32px; height: 32px; }"
                   "QCheckBox::indicator:checked { image: url(%1lock_n.png); }"
                   "QCheckBox::indicator:checked:hover { image: url(%1lock_h.png); }"
                   "QCheckBox::indicator:unchecked { image: url(%1unlock_n.png); }"
                   "QCheckBox::indicator:unchecked:hover { image: url(%1unlock_h.png); }")
        .arg(strSkin);
}

// The hotspot sits at the picture's middle, so the click point is the icon's centre; a picture
// that fails to load falls back to the cross cursor.
QCursor CentredCursor(const QString& strPath)
{
    const QPixmap pix(strPath);
    return pix.isNull() ? QCursor(Qt::CrossCursor) : QCursor(pix, pix.width() / 2, pix.height() / 2);
}

} // namespace

QRecPlanConfig::QRecPlanConfig(QWidget* parent)
    : QWidget(parent)
{
    InitUI();
}

QRecPlanConfig::~QRecPlanConfig()
{
    // The dialog has no parent; drop its connection before it goes.
    if (m_pDialog)
        disconnect(m_pDialog.get(), nullptr, this, nullptr);
}

void QRecPlanConfig::InitUI()
{
    setObjectName("QRecPlanConfig");
    resize(653, 551);
    auto* pInner = new QWidget(this);
    pInner->setObjectName("widget");
    pInner->setProperty("devmanger", "widget");
    auto* pOuter = new QVBoxLayout(this);
    pOuter->setContentsMargins(0, 0, 0, 0);
    pOuter->addWidget(pInner);
    auto* pBox = new QVBoxLayout(pInner);

    auto* pTypeRow = new QHBoxLayout();
    auto* pLabel = new QLabel(tr("Record Type"));
    pLabel->setObjectName("label");
    pLabel->setMinimumWidth(100);
    pTypeRow->addWidget(pLabel);
    for (int t = 0; t < RecPlan::TYPES; ++t) {
        m_pChkType[t] = new QCheckBox(tr(TYPE_TEXTS[t]));
        m_pChkType[t]->setObjectName(QString("chkType_%1").arg(t + 1));
        // Only "Normal" and "Event" are offered.
        m_pChkType[t]->setVisible(t == 0 || t == 3);
        connect(m_pChkType[t], &QCheckBox::clicked, this, &QRecPlanConfig::OnCheckType);
        pTypeRow->addWidget(m_pChkType[t]);
    }
    // Normal is chosen until LoadRecordPlan picks the type from the device's plan.
    m_pChkType[0]->setChecked(true);
    pTypeRow->addStretch();
    pBox->addLayout(pTypeRow);

    m_pWidgetPlan = new QWidget();
    m_pWidgetPlan->setObjectName("widget_2");
    auto* pGrid = new QGridLayout(m_pWidgetPlan);
    const QString strLockStyle = LockStyle();
    const QPixmap pixStrip(QString(SKIN) + "setting.png");
    // One pass per day, then a last pass for the Whole row. Days sit in rows 1 onward, Whole sits
    // in row 0 beside the time scale, and Whole gets only its lock box and label.
    for (int i = 0; i <= RecPlan::DAYS; ++i) {
        const bool bWhole = i == RecPlan::DAYS;
        const int nRow = bWhole ? 0 : i + 1;
        m_pChkLock[i] = new QCheckBox();
        m_pChkLock[i]->setObjectName(bWhole ? QString("btnWeek") : QString("btn") + DAY_KEYS[i]);
        m_pChkLock[i]->setFixedSize(32, 32);
        m_pChkLock[i]->setStyleSheet(strLockStyle);
        connect(m_pChkLock[i], &QCheckBox::clicked, this, &QRecPlanConfig::OnCheckDay);
        m_pLblDays[i] = new QLabel(bWhole ? tr("Whole") : tr(DAY_TEXTS[i]));
        m_pLblDays[i]->setObjectName(bWhole ? QString("lblWeek") : QString("lbl") + DAY_KEYS[i]);
        auto* pLockRow = new QHBoxLayout();
        pLockRow->addWidget(m_pChkLock[i]);
        pLockRow->addWidget(m_pLblDays[i]);
        pLockRow->addStretch();
        pGrid->addLayout(pLockRow, nRow, 0);
        if (bWhole)
            continue;
        m_pBars[i] = new QRecPlanControl();
        m_pBars[i]->setObjectName(QString("btnPlan") + DAY_KEYS[i]);
        m_pBars[i]->setMaximumHeight(50);
        m_pBars[i]->setMinimumHeight(30);
        m_pBars[i]->SetDay(i);
        m_pBars[i]->SetRows(1);
        connect(m_pBars[i], &QRecPlanControl::sgnOnLBtnDown, this, &QRecPlanConfig::OnLBtnDown);
        connect(m_pBars[i], &QRecPlanControl::sgnOnLBtnUp, this, &QRecPlanConfig::OnLBtnUp);
        connect(m_pBars[i], &QRecPlanControl::sgnOnMouseMove, this, &QRecPlanConfig::OnMouseMove);
        connect(m_pBars[i], &QRecPlanControl::sgnOnMouseLeave, this, &QRecPlanConfig::OnMouseLeave);
        pGrid->addWidget(m_pBars[i], nRow, 1);
        m_pBtnConfig[i] = new QPixmapButton();
        m_pBtnConfig[i]->setObjectName(QString("btnConfig") + DAY_KEYS[i]);
        m_pBtnConfig[i]->setFixedSize(20, 20);
        // Four 20×20 frames cut side by side from the strip at x 0, 20, 40 and 60, plus an empty
        // fifth picture.
        m_pBtnConfig[i]->SetPixmaps(pixStrip.copy(0, 0, 20, 20), pixStrip.copy(20, 0, 20, 20),
                                    pixStrip.copy(40, 0, 20, 20), pixStrip.copy(60, 0, 20, 20), QPixmap());
        connect(m_pBtnConfig[i], &QPushButton::clicked, this, &QRecPlanConfig::OnConfig);
        pGrid->addWidget(m_pBtnConfig[i], nRow, 2);
    }
    m_pScale = new QScaleControl();
    m_pScale->setObjectName("btnPlanScale");
    m_pScale->setMaximumHeight(20);
    m_pScale->setMinimumHeight(20);
    m_pScale->SetShowScale(true);
    pGrid->addWidget(m_pScale, 0, 1);
    pGrid->setColumnStretch(1, 1);
    pBox->addWidget(m_pWidgetPlan);

    m_pLblEventHint = new QLabel(tr("After selecting event recording, the recording starts upon the event alarm "
                                    "trigger, without the need to set a time period."));
    m_pLblEventHint->setObjectName("label_2");
    m_pLblEventHint->setWordWrap(true);
    m_pLblEventHint->setMinimumSize(100, 25);
    m_pLblEventHint->hide();
    pBox->addWidget(m_pLblEventHint);

    auto* pApplyRow = new QHBoxLayout();
    m_pBtnApply = new QPushButton(tr("Apply"));
    m_pBtnApply->setObjectName("btnApply");
    m_pBtnApply->setMinimumSize(90, 24);
    connect(m_pBtnApply, &QPushButton::clicked, this, &QRecPlanConfig::SlotBtnApplyClicked);
    pApplyRow->addStretch();
    pApplyRow->addWidget(m_pBtnApply);
    pBox->addLayout(pApplyRow);
    pBox->addStretch();

    m_curDraw = CentredCursor(QString(SKIN) + "cursor/draw.png");
    m_curErase = CentredCursor(QString(SKIN) + "cursor/erase.ico");
    // The dialog has no parent and is owned here; OnConfig shows it modally.
    m_pDialog = std::make_unique<QTimeSectionConfig>();
    m_pDialog->hide();
    connect(m_pDialog.get(), &QTimeSectionConfig::sgnOnOK, this, &QRecPlanConfig::OnConfigOK);
}

void QRecPlanConfig::SetDevice(CDevice* pDevice)
{
    m_pDevice = pDevice;
}

// A null argument also clears the device.
void QRecPlanConfig::ReleaseDevice(IDevice* pDevice)
{
    if (!pDevice || pDevice == m_pDevice)
        m_pDevice = nullptr;
}

void QRecPlanConfig::LoadRecordPlan(const QVariant& /*param*/)
{
    ++m_nLoads;
    // Every lock box, Whole included, is cleared on each load.
    for (QCheckBox* pBox : m_pChkLock)
        pBox->setChecked(false);
    // Without a device or without params.table, jsTable stays a null Json::Value and
    // ReadRecordPlan receives that.
    Json::Value jsTable;
    if (m_pDevice) {
        const Json::Value jsDoc = m_pDevice->RecordPlanSnapshot().m_jsRecordCfg;
        if (const Json::Value* pTable = JsonPath(jsDoc, {"params", "table"}))
            jsTable = *pTable;
    }
    bool bHolidayPresent = false;
    m_plan = ReadRecordPlan(jsTable, bHolidayPresent);
    RefreshBars();
    // Emitting the box's clicked signal runs OnCheckType with that box as sender. That selects the
    // box, sets m_nSelectedType and enables or disables the bars. RefreshBars must run first,
    // since it decides m_bEventMode.
    emit m_pChkType[m_bEventMode ? RecPlan::TYPE_EVENT : RecPlan::TYPE_REGULAR]->clicked(false);
    // A recorder never shows the Holiday row; another device only when its table enables holidays and has one.
    const bool bRecorder = m_pDevice && m_pDevice->m_strDevType == "NVR";
    m_bHolidayVisible = !bRecorder && HolidayEnabled(jsTable) && bHolidayPresent;
    const int nHoliday = RecPlan::HOLIDAY;
    m_pChkLock[nHoliday]->setVisible(m_bHolidayVisible);
    m_pLblDays[nHoliday]->setVisible(m_bHolidayVisible);
    m_pBars[nHoliday]->setVisible(m_bHolidayVisible);
    m_pBtnConfig[nHoliday]->setVisible(m_bHolidayVisible);
}

void QRecPlanConfig::SaveRecordPlan()
{
    if (!m_pDevice)
        return;
    // With Event chosen, MakeEventPlan rewrites m_plan before it is written out, and m_bEventMode
    // follows.
    if (m_nSelectedType == RecPlan::TYPE_EVENT) {
        MakeEventPlan(m_plan);
        m_bEventMode = true;
    }
    m_pDevice->UpdateRecordPlan([this](CDevice::RECORD_PLAN_CACHE& stCache) {
        Json::Value& jsDoc = stCache.m_jsRecordCfg;
        const Json::Value* pTable = JsonPath(jsDoc, {"params", "table"});
        // The existing table is the base WriteRecordPlan writes into; a missing one starts as an
        // empty object.
        Json::Value jsTable = pTable ? *pTable : Json::Value(Json::objectValue);
        WriteRecordPlan(m_plan, jsTable);
        // The document and params are made objects before the writes below, because jsoncpp's
        // operator[] accepts only an object or a null value.
        if (!jsDoc.isObject())
            jsDoc = Json::Value(Json::objectValue);
        if (!jsDoc["params"].isObject())
            jsDoc["params"] = Json::Value(Json::objectValue);
        jsDoc["params"]["table"] = jsTable;
    });
}

void QRecPlanConfig::SlotBtnApplyClicked()
{
    if (!m_pDevice)
        return;
    SaveRecordPlan();
    m_pDevice->SetRecordConfig(0, true);
}

void QRecPlanConfig::RefreshBars()
{
    // m_bEventMode stays true only if no section carries the regular mask. An empty plan therefore
    // counts as event mode, and LoadRecordPlan then selects the Event box.
    m_bEventMode = true;
    for (int d = 0; d < RecPlan::DAYS; ++d) {
        QList<PlanSegment> lstSegments;
        for (ST_TIME_SECTION& st : m_plan[static_cast<size_t>(d)]) {
            // ApplyHour24 gets the section by reference, so any change it makes stays in m_plan.
            ApplyHour24(st);
            const int nBegin = BeginSeconds(st);
            const int nEnd = EndSeconds(st);
            if (st.nType & RecPlan::MASK_REGULAR) {
                lstSegments.append({0, nBegin, nEnd});
                m_bEventMode = false;
            }
            if (st.nType & RecPlan::MASK_SMART)
                lstSegments.append({4, nBegin, nEnd});
            // A section with MASK_MD_ALARM gives one kind-3 segment and no separate kind 1 or 2
            // segments; otherwise motion and alarm each add their own. Example: MASK_REGULAR |
            // MASK_MOTION yields kinds 0 and 1 over the same span.
            if (st.nType & RecPlan::MASK_MD_ALARM) {
                lstSegments.append({3, nBegin, nEnd});
            } else {
                if (st.nType & RecPlan::MASK_MOTION)
                    lstSegments.append({1, nBegin, nEnd});
                if (st.nType & RecPlan::MASK_ALARM)
                    lstSegments.append({2, nBegin, nEnd});
            }
        }
        m_pBars[d]->SetSegments(lstSegments);
    }
}

// Makes the type boxes exclusive: the sender is checked and every other box cleared. Clicking the
// already checked box, which Qt unticks, therefore ticks it back.
void QRecPlanConfig::OnCheckType(bool /*bCheck*/)
{
    auto* pSender = qobject_cast<QCheckBox*>(sender());
    for (int t = 0; t < RecPlan::TYPES; ++t) {
        m_pChkType[t]->setChecked(m_pChkType[t] == pSender);
        if (m_pChkType[t] == pSender)
            m_nSelectedType = t;
    }
    const bool bEvent = pSender == m_pChkType[RecPlan::TYPE_EVENT];
    m_pWidgetPlan->setEnabled(!bEvent);
    m_pLblEventHint->setVisible(bEvent);
}

// setChecked does not emit clicked, so the updates below never re-enter this slot. Ticking Whole
// copies its state to every day; ticking a day ticks Whole only when all days are ticked.
void QRecPlanConfig::OnCheckDay(bool /*bCheck*/)
{
    QCheckBox* pWhole = m_pChkLock[RecPlan::DAYS];
    if (sender() == pWhole) {
        for (int d = 0; d < RecPlan::DAYS; ++d)
            m_pChkLock[d]->setChecked(pWhole->isChecked());
        return;
    }
    bool bAll = true;
    for (int d = 0; d < RecPlan::DAYS; ++d)
        bAll = bAll && m_pChkLock[d]->isChecked();
    pWhole->setChecked(bAll);
}

// Finds the day whose config button sent the click, hands the dialog that day and the whole plan,
// and exec blocks until the dialog closes.
void QRecPlanConfig::OnConfig()
{
    for (int d = 0; d < RecPlan::DAYS; ++d) {
        if (sender() != m_pBtnConfig[d])
            continue;
        m_pDialog->SetCurrentDay(d);
        m_pDialog->SetPlan(m_plan);
        m_pDialog->exec();
        return;
    }
}

// Replaces the plan for every day with the dialog's, then redraws all bars.
void QRecPlanConfig::OnConfigOK()
{
    m_plan = m_pDialog->Plan();
    RefreshBars();
}
