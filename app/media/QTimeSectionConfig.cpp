/*
 * Builds and runs the dialog that edits one day's sections as begin and end times plus per-type
 * check boxes, then writes that day into any chosen set of days. SetCurrentDay must come before
 * SetPlan, because SetPlan fills the editors from m_nCurrentDay's row of its copied plan. Saving
 * rebuilds the day from the editors through the same merge, combine and write steps the bars use,
 * copies it into every checked day of the dialog's plan and emits sgnOnOK before closing, so a
 * receiver can take the result through Plan().
 */
#include "QTimeSectionConfig.h"

#include "widgets/CNotifyDlg.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTime>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

const char* const TYPE_TEXTS[] = {QT_TRANSLATE_NOOP("QTimeSectionConfig", "Regular"),
                                  QT_TRANSLATE_NOOP("QTimeSectionConfig", "Motion"),
                                  QT_TRANSLATE_NOOP("QTimeSectionConfig", "Alarm"),
                                  QT_TRANSLATE_NOOP("QTimeSectionConfig", "MD&Alarm"),
                                  QT_TRANSLATE_NOOP("QTimeSectionConfig", "Smart")};
const char* const DAY_TEXTS[] = {
    QT_TRANSLATE_NOOP("QTimeSectionConfig", "SUN"), QT_TRANSLATE_NOOP("QTimeSectionConfig", "MON"),
    QT_TRANSLATE_NOOP("QTimeSectionConfig", "TUE"), QT_TRANSLATE_NOOP("QTimeSectionConfig", "WED"),
    QT_TRANSLATE_NOOP("QTimeSectionConfig", "THU"), QT_TRANSLATE_NOOP("QTimeSectionConfig", "FRI"),
    QT_TRANSLATE_NOOP("QTimeSectionConfig", "SAT"), QT_TRANSLATE_NOOP("QTimeSectionConfig", "Holiday")};
const char* const DAY_NAMES[] = {"chkSun", "chkMon", "chkTue", "chkWed", "chkThu", "chkFri", "chkSat", "chkHoliday"};

QFrame* SunkenLine(const QString& strName)
{
    auto* pLine = new QFrame();
    pLine->setObjectName(strName);
    pLine->setFrameShape(QFrame::HLine);
    pLine->setFrameShadow(QFrame::Sunken);
    return pLine;
}

// Seconds since midnight, e.g. 08:30 gives 30600.
int SecondsOf(const QTime& tm)
{
    return QTime(0, 0).secsTo(tm);
}

} // namespace

QTimeSectionConfig::QTimeSectionConfig(QWidget* parent)
    : CBaseDlg(parent)
{
    QTimeSectionConfig::InitUI();
}

QTimeSectionConfig::~QTimeSectionConfig() = default;

void QTimeSectionConfig::InitUI()
{
    setWindowFlags(windowFlags() | Qt::Tool);
    setFocusPolicy(Qt::StrongFocus);
    SetTitle(tr("Time Section"));
    resize(617, 357);
    m_pMainLayout->setContentsMargins(18, 60, 18, 15);

    // Row 0 holds hidden type captions over the check-box columns; each section row holds a label,
    // begin editor, separator, end editor and one box per type from column 4.
    auto* pGrid = new QGridLayout();
    for (int t = 0; t < RecPlan::TYPES; ++t) {
        auto* pTip = new QLabel(tr(TYPE_TEXTS[t]));
        pTip->setObjectName(QString("lblTip_%1").arg(t + 1));
        pTip->hide();
        pGrid->addWidget(pTip, 0, 4 + t);
    }
    for (int s = 0; s < RecPlan::SECTIONS; ++s) {
        const int nRow = s + 1;
        auto* pLabel = new QLabel(tr("Section%1").arg(s + 1));
        pLabel->setObjectName(QString("lblSection_%1").arg(s + 1));
        pGrid->addWidget(pLabel, nRow, 0);
        // Both editors of a section are made in one loop and stored through these pointers.
        QTimeEdit** ppEdits[] = {&m_pTmBegin[s], &m_pTmEnd[s]};
        const char* const EDIT_NAMES[] = {"tmBegin_%1", "tmEnd_%1"};
        for (int e = 0; e < 2; ++e) {
            auto* pEdit = new QTimeEdit();
            pEdit->setObjectName(QString(EDIT_NAMES[e]).arg(s + 1));
            pEdit->setDisplayFormat("HH:mm");
            pEdit->setMinimumSize(100, 30);
            pEdit->setMaximumHeight(30);
            *ppEdits[e] = pEdit;
        }
        pGrid->addWidget(m_pTmBegin[s], nRow, 1);
        pGrid->addWidget(SunkenLine(QString("line_%1").arg(s + 1)), nRow, 2);
        pGrid->addWidget(m_pTmEnd[s], nRow, 3);
        for (int t = 0; t < RecPlan::TYPES; ++t) {
            auto* pBox = new QCheckBox(QString());
            pBox->setObjectName(QString("chkSection%1_%2").arg(nRow).arg(t + 1));
            // Only Regular is offered; the hidden boxes carry the other types' bits through a save.
            pBox->setVisible(t == 0);
            // OnCheckType does nothing, so a click only toggles the box.
            connect(pBox, &QCheckBox::clicked, this, &QTimeSectionConfig::OnCheckType);
            m_pChkType[s][t] = pBox;
            pGrid->addWidget(pBox, nRow, 4 + t);
        }
    }

    m_pChkAll = new QCheckBox(tr("All"));
    m_pChkAll->setObjectName("chkAll");
    // The All box and every day box share OnCheckWeek, which tells them apart by sender().
    connect(m_pChkAll, &QCheckBox::clicked, this, &QTimeSectionConfig::OnCheckWeek);
    auto* pDays = new QHBoxLayout();
    for (int d = 0; d < RecPlan::DAYS; ++d) {
        m_pChkDays[d] = new QCheckBox(tr(DAY_TEXTS[d]));
        m_pChkDays[d]->setObjectName(DAY_NAMES[d]);
        connect(m_pChkDays[d], &QCheckBox::clicked, this, &QTimeSectionConfig::OnCheckWeek);
        pDays->addWidget(m_pChkDays[d]);
    }
    pDays->addStretch();

    auto* pButtons = new QHBoxLayout();
    auto* pBtnOK = new QPushButton(tr("Save"));
    pBtnOK->setObjectName("btnOK");
    auto* pBtnCancel = new QPushButton(tr("Cancel"));
    pBtnCancel->setObjectName("btnCancel");
    connect(pBtnOK, &QPushButton::clicked, this, &QTimeSectionConfig::OnOK);
    connect(pBtnCancel, &QPushButton::clicked, this, &QTimeSectionConfig::OnCancel);
    pButtons->addStretch();
    pButtons->addWidget(pBtnOK);
    pButtons->addWidget(pBtnCancel);

    m_pMainLayout->addLayout(pGrid);
    m_pMainLayout->addWidget(m_pChkAll);
    m_pMainLayout->addWidget(SunkenLine("line_7"));
    m_pMainLayout->addLayout(pDays);
    m_pMainLayout->addStretch();
    m_pMainLayout->addLayout(pButtons);
}

void QTimeSectionConfig::SetCurrentDay(int nDay)
{
    if (nDay < 0 || nDay >= RecPlan::DAYS)
        return;
    // The current day is checked and disabled so a save always writes back the day being edited;
    // the other days start unchecked.
    m_pChkAll->setChecked(false);
    for (QCheckBox* pBox : m_pChkDays) {
        pBox->setChecked(false);
        pBox->setEnabled(true);
    }
    m_nCurrentDay = nDay;
    m_pChkDays[nDay]->setChecked(true);
    m_pChkDays[nDay]->setEnabled(false);
}

void QTimeSectionConfig::SetPlan(const RECORD_PLAN& plan)
{
    m_plan = plan;
    for (int s = 0; s < RecPlan::SECTIONS; ++s) {
        const ST_TIME_SECTION& st = m_plan[static_cast<size_t>(m_nCurrentDay)][static_cast<size_t>(s)];
        m_pTmBegin[s]->setTime(QTime(st.nBeginHour, st.nBeginMin, st.nBeginSec));
        m_pTmEnd[s]->setTime(QTime(st.nEndHour, st.nEndMin, st.nEndSec));
        for (int t = 0; t < RecPlan::TYPES; ++t)
            m_pChkType[s][t]->setChecked((st.nType & TypeIndexToMask(t)) != 0);
        // A checked MD&Alarm box disables the Motion and Alarm boxes of that section.
        const bool bMdAlarm = m_pChkType[s][3]->isChecked();
        m_pChkType[s][1]->setEnabled(!bMdAlarm);
        m_pChkType[s][2]->setEnabled(!bMdAlarm);
    }
}

void QTimeSectionConfig::OnCheckType(bool /*bCheck*/)
{
    // Only the Regular boxes are shown; a click changes nothing but the box itself.
}

void QTimeSectionConfig::OnCheckWeek()
{
    // The All box sets every day except the fixed current one.
    if (sender() == m_pChkAll) {
        for (int d = 0; d < RecPlan::DAYS; ++d) {
            if (d != m_nCurrentDay)
                m_pChkDays[d]->setChecked(m_pChkAll->isChecked());
        }
        return;
    }
    // A day click checks All only when every other day is checked.
    bool bAll = true;
    for (int d = 0; d < RecPlan::DAYS; ++d) {
        if (d != m_nCurrentDay && !m_pChkDays[d]->isChecked())
            bAll = false;
    }
    m_pChkAll->setChecked(bAll);
}

void QTimeSectionConfig::OnOK()
{
    TYPE_LISTS lists;
    for (int s = 0; s < RecPlan::SECTIONS; ++s) {
        const int nBegin = SecondsOf(m_pTmBegin[s]->time());
        const int nEnd = SecondsOf(m_pTmEnd[s]->time());
        for (int t = 0; t < RecPlan::TYPES; ++t) {
            if (!m_pChkType[s][t]->isChecked())
                continue;
            // Sections with no checked box are skipped, so their times need no order; a checked
            // one needs begin before end, e.g. 08:00 to 07:00 keeps the dialog open with a message
            // and saves nothing.
            if (nBegin >= nEnd) {
                CNotifyDlg::ShowMsgBox(tr("Begin time can't exceed end time!"), this, NOTIFY_OK, true);
                return;
            }
            // Each checked type becomes one range in that type's list, carrying that type's mask.
            lists[static_cast<size_t>(t)].push_back({true, TypeIndexToMask(t), nBegin, nEnd});
        }
    }
    for (TIME_RANGE_LIST& lst : lists)
        MergeList(lst);
    // Ranges shared by several types fold into one section with the combined mask before counting
    // against the section limit.
    CombineSameRange(lists);
    // The dialog's empty sections end at 23:59:00, as its editors show minutes only.
    DAY_PLAN day;
    // More than SECTIONS valid ranges fails here and leaves m_plan untouched.
    if (!WriteListsToDay(lists, day, 23 * 3600 + 59 * 60)) {
        CNotifyDlg::ShowMsgBox(tr("Section can't exceed 5!"), this, NOTIFY_OK, true);
        return;
    }
    // The same day goes into every checked day, the current one included.
    for (int d = 0; d < RecPlan::DAYS; ++d) {
        if (m_pChkDays[d]->isChecked())
            m_plan[static_cast<size_t>(d)] = day;
    }
    // The receiver takes the whole plan copy through Plan().
    emit sgnOnOK();
    accept();
}

void QTimeSectionConfig::OnCancel()
{
    reject();
}
