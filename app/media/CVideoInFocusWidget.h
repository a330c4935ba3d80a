#pragma once

#include <QString>
#include <QWidget>

#include <vector>

class QPaintEvent;
class QPainter;

// Drawing area of the focus assistant: the sampled focus curve and, while adjusting, the current figure as a
// line against the best-area band. Written only by its dialog; GUI thread only.
class CVideoInFocusWidget : public QWidget
{
    Q_OBJECT

public:
    explicit CVideoInFocusWidget(QWidget* parent = nullptr);

    // Height of the best-area band at the top, and the largest figure's distance from the top.
    static const int BEST_AREA_HEIGHT = 50;
    // Curve segments drawn at most in one paint.
    static const int CURVE_WINDOW = 100;

    const std::vector<int>& Samples() const { return m_vecSamples; }
    int Mode() const { return m_nMode; }
    int Maximum() const { return m_nMaximum; }
    int MaximumIndex() const { return m_nMaximumIndex; }
    int Current() const { return m_nCurrent; }
    const QString& BestAreaText() const { return m_strBestArea; }
    const QString& MessageText() const { return m_strMessage; }

protected:
    void paintEvent(QPaintEvent* pEvent) override;

private:
    friend class CVideoInFocusDlg;

    int FigureY(const QRect& rcArea, int nValue) const;
    void DrawCurve(QPainter& painter, const QRect& rcArea, int nFirst, int nCount, int nOffset) const;

    std::vector<int> m_vecSamples;
    int m_nMode = 0;
    int m_nMaximum = 0;
    int m_nMaximumIndex = -1;
    int m_nCurrent = 0;
    QString m_strBestArea;
    QString m_strMessage;
};
