#pragma once

#include <QColor>
#include <QList>
#include <QRect>
#include <QString>
#include <QWidget>

// One painted range of a day bar: its row and its seconds of the day.
struct PlanSegment
{
    int nRow = 0;
    int nBegin = 0;
    int nEnd = 0;
};

// The bar of one day of the record-plan tab: paints the day's ranges over 24 hours and reports presses, moves
// and releases as seconds of the day. Holds no schedule. GUI thread.
class QRecPlanControl : public QWidget
{
    Q_OBJECT

public:
    explicit QRecPlanControl(QWidget* parent = nullptr);

    void SetDay(int nDay) { m_nDay = nDay; }
    int Day() const { return m_nDay; }
    void SetRows(int nRows) { m_nRows = nRows > 0 ? nRows : 1; }
    void SetSegments(const QList<PlanSegment>& lstSegments);
    const QList<PlanSegment>& Segments() const { return m_lstSegments; }
    // During a drag: widens the tracked range and shows it as a tool tip at the pointer.
    void UpdateRangeTip(bool bDraw, int nFromSecond, int nToSecond);
    QString RangeTipText() const { return m_strRangeTip; }

    // The second of the day under x; integer arithmetic so the last column gives exactly 86400.
    int SecondAt(int nX) const;

signals:
    void sgnOnLBtnDown(int nDay, int nType, int nSecond);
    void sgnOnLBtnUp(int nDay, int nType, int nSecond);
    void sgnOnMouseMove(int nDay, int nType, int nSecond, bool bLBtnDown);
    void sgnOnMouseLeave(int nDay);

protected:
    void paintEvent(QPaintEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;
    void leaveEvent(QEvent* pEvent) override;

private:
    QRect PlotRect() const;
    double RowHeight() const;
    int ClampedSecondAt(int nX) const;

    int m_nDay = 0;
    int m_nPressedRow = 0;
    QColor m_clrRows[5];
    QList<PlanSegment> m_lstSegments;
    int m_nRows = 1;
    int m_nTipBegin = 86400;
    int m_nTipEnd = 0;
    QString m_strRangeTip;
};
