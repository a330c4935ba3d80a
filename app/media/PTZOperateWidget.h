#pragma once

#include <QString>
#include <QWidget>

class CDevice;
class QComboBox;
class QLabel;
class QToolButton;

namespace Zelt {
class PTZBtns;
}

// Pan/tilt control beside the live preview: the direction pad above a speed selector. A press starts a
// continuous movement of the device and the release stops it. The requests run on the GUI thread and wait for
// the device's answer, so a start and its stop always go out in order.
class PTZOperateWidget : public QWidget
{
    Q_OBJECT

public:
    explicit PTZOperateWidget(QWidget* parent = nullptr);
    ~PTZOperateWidget() override;

    // The device the requests address (not owned; null sends nothing) and its channel, counted from 0.
    void SetDevice(CDevice* pDevice);
    // The device is gone: a press under way ends without a request.
    void ForgetDevice();
    void SetChannel(int channel);
    static QString GetDirectionCode(int sector);

    Zelt::PTZBtns* Pad() const { return m_pWgtBtns; }
    QComboBox* SpeedBox() const { return m_pCmbSpeed; }

public slots:
    void OnBtnDirectionPressed(int iDirection);
    void OnBtnDirectionReleased(int iDirection);
    void OnOperateBtnsPressed();
    void OnOperateBtnsRelease();

private:
    void InitUI();
    void SendDirection(bool bStart, int iDirection);

    int m_nChannel = 0;
    CDevice* m_pDevice = nullptr; // not owned
    Zelt::PTZBtns* m_pWgtBtns = nullptr;
    QLabel* m_pLblSpeed = nullptr;
    QComboBox* m_pCmbSpeed = nullptr;
    QLabel* m_pLblZoom = nullptr;
    QLabel* m_pLblFocus = nullptr;
    QLabel* m_pLblIris = nullptr;
    QToolButton* m_pBtnZoomAdd = nullptr;
    QToolButton* m_pBtnZoomDe = nullptr;
    QToolButton* m_pBtnFocusAdd = nullptr;
    QToolButton* m_pBtnFocusDe = nullptr;
    QToolButton* m_pBtnIrisAdd = nullptr;
    QToolButton* m_pBtnIrisDe = nullptr;
};
