#include "CVideoInFocusWidget.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>

CVideoInFocusWidget::CVideoInFocusWidget(QWidget* parent)
    : QWidget(parent)
{
}

int CVideoInFocusWidget::FigureY(const QRect& rcArea, int nValue) const
{
    // The largest figure lands one pixel inside the band's lower edge.
    const double dScale = static_cast<double>(rcArea.height() - BEST_AREA_HEIGHT) / m_nMaximum;
    return static_cast<int>(rcArea.bottom() - nValue * dScale);
}

// Segments from sample nFirst on, at most nCount of them; nOffset shifts every x by that many steps.
void CVideoInFocusWidget::DrawCurve(QPainter& painter, const QRect& rcArea, int nFirst, int nCount,
                                    int nOffset) const
{
    const int nStep = rcArea.width() / CURVE_WINDOW;
    const int nSamples = static_cast<int>(m_vecSamples.size());
    for (int k = 0; k < nCount && nFirst + k + 1 < nSamples; ++k) {
        const int x1 = rcArea.left() + (k + nOffset) * nStep;
        painter.drawLine(x1, FigureY(rcArea, m_vecSamples[static_cast<size_t>(nFirst + k)]), x1 + nStep,
                         FigureY(rcArea, m_vecSamples[static_cast<size_t>(nFirst + k + 1)]));
    }
}

void CVideoInFocusWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect rcArea = rect();
    painter.fillRect(rcArea, Qt::black);
    painter.setPen(Qt::green);
    const int nSamples = static_cast<int>(m_vecSamples.size());

    if (m_nMode == 0) {
        const QFontMetrics fm(QApplication::font("QLabel"));
        painter.setFont(QApplication::font("QLabel"));
        painter.drawText((rcArea.width() - fm.horizontalAdvance(m_strMessage)) / 2,
                         (rcArea.height() - fm.height()) / 2, m_strMessage);
        return;
    }
    if (m_nMode == 1) {
        // Without a positive figure there is no scale: nothing to draw yet.
        if (m_nMaximum <= 0)
            return;
        if (nSamples < CURVE_WINDOW)
            DrawCurve(painter, rcArea, 0, nSamples - 1, 0);
        else
            DrawCurve(painter, rcArea, nSamples - CURVE_WINDOW, CURVE_WINDOW - 1, 1);
        return;
    }

    const QRect rcBand(rcArea.left(), rcArea.top(), rcArea.width(), BEST_AREA_HEIGHT);
    painter.fillRect(rcBand, Qt::darkGray);
    painter.drawText(rcBand.right() - 100, rcBand.top() + 30, m_strBestArea);
    if (m_nMaximum <= 0)
        return;
    if (nSamples < CURVE_WINDOW) {
        DrawCurve(painter, rcArea, 0, nSamples - 1, 0);
    } else {
        // The window of samples around the best one, kept inside the list.
        int nStart = m_nMaximumIndex - CURVE_WINDOW / 2;
        if (nStart < 0)
            nStart = 0;
        else if (m_nMaximumIndex + CURVE_WINDOW / 2 > nSamples - 1)
            nStart = nSamples - CURVE_WINDOW;
        DrawCurve(painter, rcArea, nStart, CURVE_WINDOW, 1);
    }
    painter.setPen(Qt::red);
    const int y = FigureY(rcArea, m_nCurrent);
    painter.drawLine(rcArea.left(), y, rcArea.right(), y);
}
