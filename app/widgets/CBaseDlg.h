#pragma once

#include <QDialog>
#include <QPoint>
#include <QRect>
#include <QString>

#include <memory>

class QGraphicsOpacityEffect;
class QHBoxLayout;
class QLabel;
class QMouseEvent;
class QPaintEvent;
class QResizeEvent;
class QShowEvent;
class QTimer;
class QToolButton;
class QVBoxLayout;

// Frameless base of the main window and of every dialog: dark title bar with three buttons, soft shadow on a
// translucent window, fades, dragging and maximise/restore. GUI thread only.
class CBaseDlg : public QDialog
{
    Q_OBJECT

public:
    explicit CBaseDlg(QWidget* parent, Qt::WindowFlags flags = Qt::WindowFlags());
    ~CBaseDlg() override;

    void SetFadeEffect(bool bFadeIn, bool bFadeOut, int nFadeInMs, int nFadeOutMs);
    void StartFadeOut();
    void RestoreWindow();
    void ShowLabelTip(QLabel* pLabel, const QString& strText, int nMsec);
    void SetMinMaxButtonsVisible(bool bMinimize, bool bMaximize);
    void SetTitleVisible(bool bVisible);

    static int DesktopAvailableWidth();
    static int DesktopAvailableHeight();

    // Read-only views of the frame's state, for the pages that place themselves and for tests.
    int ShadowWidth() const { return m_nShadowWidth; }
    // False where the window system cannot show see-through pixels: the margin is then an opaque edge.
    bool IsTranslucent() const { return m_bTranslucent; }
    bool IsMaximized() const { return m_bMaximized; }
    bool IsResizable() const { return m_bResizable; }
    float OpacityValue() const { return m_fOpacity; }
    qreal EffectOpacity() const;
    QTimer* FadeInTimer() const { return m_pFadeInTimer; }
    QTimer* FadeOutTimer() const { return m_pFadeOutTimer; }
    QLabel* TitleLabel() const { return m_pTitleLabel; }
    QToolButton* MaximizeButton() const { return m_pBtnMax; }
    QToolButton* MinimizeButton() const { return m_pBtnMin; }
    QToolButton* CloseButton() const { return m_pBtnClose; }

signals:
    void SgFadeOutFinished();

public slots:
    virtual void minimizeWindow();
    virtual void maximizeWindow();
    virtual void closeWindow();

public:
    virtual void ResizeWindow(int nWidth, int nHeight);
    virtual void SetTitle(const QString& strTitle);
    virtual void SetResizable(bool bResizable);

protected:
    virtual void InitUI();
    virtual void UpdateResizeRegion(const QPoint& ptGlobal);

    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void paintEvent(QPaintEvent* pEvent) override;
    void resizeEvent(QResizeEvent* pEvent) override;
    void showEvent(QShowEvent* pEvent) override;

    // The edges under the pointer while resizing is switched on (bits of RESIZE_EDGE).
    enum RESIZE_EDGE { EDGE_NONE = 0, EDGE_LEFT = 1, EDGE_TOP = 2, EDGE_RIGHT = 4, EDGE_BOTTOM = 8 };

    int m_nShadowWidth = 5;
    bool m_bTranslucent = true;
    QVBoxLayout* m_pMainLayout = nullptr;
    // Not a child layout of the dialog: resizeEvent places it over the painted title bar.
    std::unique_ptr<QHBoxLayout> m_pTitleLayout;
    QToolButton* m_pBtnMax = nullptr;
    QToolButton* m_pBtnMin = nullptr;
    QToolButton* m_pBtnClose = nullptr;
    bool m_bMaximized = false;
    bool m_bFadeIn = false;
    bool m_bFadeOut = false;
    QGraphicsOpacityEffect* m_pOpacityEffect = nullptr;
    QTimer* m_pFadeInTimer = nullptr;
    QTimer* m_pFadeOutTimer = nullptr;
    QLabel* m_pTitleLabel = nullptr;
    bool m_bLeftBtnDown = false;
    bool m_bDragging = false;
    int m_nDragX = 0;
    int m_nDragY = 0;
    bool m_bResizable = false;
    QTimer* m_pTipTimer = nullptr;
    float m_fOpacity = 1.0f;
    int m_nResizeEdges = EDGE_NONE;
    QPoint m_ptResizeStart;
    QRect m_rcResizeStart;

private slots:
    void OnFadeInTick();
    void OnFadeOutTick();

private:
    int EdgesAt(const QPoint& ptGlobal) const;
    void SetOpacity(float fValue);
};
