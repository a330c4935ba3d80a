/*
 * Turns the day bars' mouse signals into plan edits. Hovering picks draw or erase mode and its
 * cursor, a press commits the half hour under the pointer, and each move and the release recommit
 * the range from the press to the pointer. Every commit hands the plan and the lock boxes to
 * CommitPlanEdit and redraws the bars only when that succeeds. The mode set by the last hover
 * holds for the whole drag, because only moves without the button re-evaluate it.
 */
#include "QRecPlanConfig.h"

#include "QRecPlanControl.h"

#include "widgets/CNotifyDlg.h"

#include <QCheckBox>

#include <algorithm>

// The record-plan tab's edits: drawing and erasing half hours with the mouse on the day bars.

namespace {

const int HALF_HOUR = 1800;

int Floor30(int nSecond)
{
    return nSecond / HALF_HOUR * HALF_HOUR;
}

} // namespace

void QRecPlanConfig::CommitDraw(int nDay, int nType, int nFromSecond, int nToSecond)
{
    CommitEdit(true, nDay, nType, nFromSecond, nToSecond);
}

void QRecPlanConfig::CommitErase(int nDay, int nType, int nFromSecond, int nToSecond)
{
    CommitEdit(false, nDay, nType, nFromSecond, nToSecond);
}

void QRecPlanConfig::CommitEdit(bool bDraw, int nDay, int nType, int nFrom, int nTo)
{
    std::array<bool, RecPlan::DAYS> arrChecked = {};
    for (int d = 0; d < RecPlan::DAYS; ++d)
        arrChecked[static_cast<size_t>(d)] = m_pChkLock[d]->isChecked();
    // On failure the plan is left as it was and the bars are not redrawn.
    if (!CommitPlanEdit(m_plan, bDraw, nDay, nType, nFrom, nTo, arrChecked)) {
        CNotifyDlg::ShowMsgBox(tr("Section can't exceed 5!"), this, NOTIFY_OK, true);
        return;
    }
    RefreshBars();
}

void QRecPlanConfig::UpdateEditMode(int nDay, int nType, int nSecond)
{
    // Erase is chosen only when nSecond lies within a section of the selected type, ends included;
    // otherwise, and for a day outside the plan, the mode is draw.
    m_bDrawMode = true;
    if (nDay < 0 || nDay >= RecPlan::DAYS)
        return;
    const int nMask = TypeIndexToMask(nType);
    for (const ST_TIME_SECTION& st : m_plan[static_cast<size_t>(nDay)]) {
        if ((st.nType & nMask) && BeginSeconds(st) <= nSecond && nSecond <= EndSeconds(st))
            m_bDrawMode = false;
    }
}

void QRecPlanConfig::DragRange(int nSecond, int& nFrom, int& nTo) const
{
    // Both ends snap outward to half hours, e.g. a press at 4000 and the pointer at 1000 give 0 to
    // 5400.
    nFrom = Floor30(std::min(nSecond, m_nPressSecond));
    nTo = Floor30(std::max(nSecond, m_nPressSecond)) + HALF_HOUR;
    if (nTo >= RecPlan::DAY_SECONDS)
        nTo = RecPlan::LAST_SECOND;
}

void QRecPlanConfig::ShowEditCursor()
{
    setCursor(m_bDrawMode ? m_curDraw : m_curErase);
    m_nCursorKind = m_bDrawMode ? 1 : 2;
}

void QRecPlanConfig::OnLBtnDown(int nDay, int /*nType*/, int nSecond)
{
    // A press on the bar's last column reports 86400: it belongs to the day's last half hour.
    m_nPressSecond = std::min(std::max(nSecond, 0), static_cast<int>(RecPlan::LAST_SECOND));
    m_bPressed = true;
    // Committing here lets a plain click edit one half hour without any move; the bar's row is
    // ignored in favour of the selected type.
    const int nFrom = Floor30(m_nPressSecond);
    const int nTo = std::min(nFrom + HALF_HOUR, static_cast<int>(RecPlan::LAST_SECOND));
    CommitEdit(m_bDrawMode, nDay, m_nSelectedType, nFrom, nTo);
}

void QRecPlanConfig::OnMouseMove(int nDay, int /*nType*/, int nSecond, bool bLBtnDown)
{
    if (!bLBtnDown) {
        UpdateEditMode(nDay, m_nSelectedType, nSecond);
        ShowEditCursor();
        return;
    }
    if (!m_bPressed)
        return;
    int nFrom = 0;
    int nTo = 0;
    DragRange(nSecond, nFrom, nTo);
    CommitEdit(m_bDrawMode, nDay, m_nSelectedType, nFrom, nTo);
    if (auto* pBar = qobject_cast<QRecPlanControl*>(sender()))
        pBar->UpdateRangeTip(m_bDrawMode, nFrom, nTo);
}

void QRecPlanConfig::OnLBtnUp(int nDay, int /*nType*/, int nSecond)
{
    if (m_bPressed) {
        int nFrom = 0;
        int nTo = 0;
        DragRange(nSecond, nFrom, nTo);
        CommitEdit(m_bDrawMode, nDay, m_nSelectedType, nFrom, nTo);
    }
    m_bPressed = false;
    // Read from the edited plan, so after a draw the pointer over the new range shows the erase
    // cursor.
    UpdateEditMode(nDay, m_nSelectedType, nSecond);
    ShowEditCursor();
}

void QRecPlanConfig::OnMouseLeave(int /*nDay*/)
{
    setCursor(Qt::ArrowCursor);
    m_nCursorKind = 3;
}
