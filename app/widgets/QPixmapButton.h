#pragma once

#include <QPixmap>
#include <QPushButton>

class QMouseEvent;

// A push button drawn entirely from state pictures, stretched or shrunk to the button's size around their
// centre so rounded corners keep their shape.
class QPixmapButton : public QPushButton
{
    Q_OBJECT

public:
    enum PIXMAP_STATE
    {
        STATE_HOVER = 0,
        STATE_PRESSED = 1,
        STATE_NORMAL = 2,
    };

    explicit QPixmapButton(QWidget* parent = nullptr);

    bool SetPixmaps(const QPixmap& normal, const QPixmap& hover, const QPixmap& pressed, const QPixmap& disabled,
                    const QPixmap& checked);

    int State() const { return m_nState; }
    // The pictures as currently fitted to the button (in the order normal, hover, pressed, disabled, checked).
    QPixmap ShownPixmap(int nIndex) const;

    // Fits one picture to a size as the button does; exposed so the fitting can be checked on its own.
    static QPixmap StretchPixmap(const QPixmap& pixSource, const QSize& size);
    static QPixmap ShrinkPixmap(const QPixmap& pixSource, const QSize& size);

signals:
    void sgnRightClicked(QMouseEvent* event);
    void sgnLeftClicked(QMouseEvent* event);
    void sgnReleased();
    void sgnEnter();
    void sgnLeave();
    void sgnMove(QMouseEvent* event);

protected:
    void enterEvent(QEvent* pEvent) override;
    void leaveEvent(QEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void paintEvent(QPaintEvent* pEvent) override;
    void resizeEvent(QResizeEvent* pEvent) override;

private:
    enum { PIXMAP_NORMAL, PIXMAP_HOVER, PIXMAP_PRESSED, PIXMAP_DISABLED, PIXMAP_CHECKED, PIXMAP_COUNT };

    void SetState(int nState);
    void FitPixmaps(const QSize& size);

    // The pictures as given; every fitting starts from these, so resizing back and forth loses nothing.
    QPixmap m_pixOriginal[PIXMAP_COUNT];
    QPixmap m_pixShown[PIXMAP_COUNT];
    int m_nState = STATE_NORMAL;
    QColor m_clrText = QColor(254, 254, 254);
    QColor m_clrTextHover = QColor(254, 254, 254);
};
