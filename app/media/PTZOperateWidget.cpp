/*
 * Connects the direction pad to a device. Each press of the up, right, down or left sector sends a
 * start request through CDevice::ControlPTZ with the chosen speed and channel, and each release
 * sends the matching stop. Changing the device or channel first ends any press under way, so its
 * stop reaches the device and channel that got the start. The zoom, focus and iris buttons are
 * laid out and connected but stay hidden.
 */
#include "PTZOperateWidget.h"

#include "PTZBtns.h"

#include "device/CDevice.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const int SPEED_COUNT = 8;
const int SPEED_DEFAULT_INDEX = 4;
// Gives the speed popup a white background and rows at least 20 px high.
const char* const SPEED_POPUP_STYLE = "QComboBox QAbstractItemView { background-color: #FFFFFF; }"
                                      "QComboBox QAbstractItemView::item{  min-height: 20px; }";

// A small 10×14 button showing "+" or "-"; the caller places and connects it.
QToolButton* MakeStepButton(QWidget* pParent, const char* szName, const QString& strText)
{
    auto* pButton = new QToolButton(pParent);
    pButton->setObjectName(szName);
    pButton->setText(strText);
    pButton->setFixedSize(10, 14);
    return pButton;
}

QLabel* MakeLabel(QWidget* pParent, const char* szName, const QString& strText)
{
    auto* pLabel = new QLabel(strText, pParent);
    pLabel->setObjectName(szName);
    return pLabel;
}

} // namespace

PTZOperateWidget::PTZOperateWidget(QWidget* parent)
    : QWidget(parent)
{
    InitUI();
}

PTZOperateWidget::~PTZOperateWidget()
{
    // The pad outlives this part of the object while the base class deletes its children.
    m_pWgtBtns->disconnect(this);
}

void PTZOperateWidget::InitUI()
{
    resize(200, 150);

    m_pWgtBtns = new Zelt::PTZBtns(this);
    m_pWgtBtns->setObjectName("wgtBtns");
    m_pWgtBtns->setFixedSize(120, 122);
    // With diagonals refused, the pad only emits sectors 0, 2, 4 and 6, the four that
    // GetDirectionCode names.
    m_pWgtBtns->SetDiagonalsDisabled(true);

    m_pLblSpeed = MakeLabel(this, "lblSpeed", tr("Step"));
    m_pLblSpeed->setMinimumSize(30, 18);
    m_pLblSpeed->setMaximumSize(60, 18);
    m_pLblSpeed->setAlignment(Qt::AlignCenter);

    m_pCmbSpeed = new QComboBox(this);
    m_pCmbSpeed->setObjectName("cmbSpeed");
    m_pCmbSpeed->setFixedSize(60, 24);
    // Items "1" to "8"; index 4 selects "5", the speed used until the user picks another.
    for (int i = 1; i <= SPEED_COUNT; ++i)
        m_pCmbSpeed->addItem(QString::number(i));
    m_pCmbSpeed->setCurrentIndex(SPEED_DEFAULT_INDEX);
    m_pCmbSpeed->setStyleSheet(SPEED_POPUP_STYLE);
    // A styled delegate, so the popup's item height from the style sheet applies.
    m_pCmbSpeed->setItemDelegate(new QStyledItemDelegate(m_pCmbSpeed));
    // Both ends live on the GUI thread, so these connections are direct: the stop emitted by
    // EndPress in SetDevice or SetChannel has been sent before those methods return.
    connect(m_pWgtBtns, &Zelt::PTZBtns::SignalPressed, this, &PTZOperateWidget::OnBtnDirectionPressed);
    connect(m_pWgtBtns, &Zelt::PTZBtns::SignalReleased, this, &PTZOperateWidget::OnBtnDirectionReleased);

    m_pLblZoom = MakeLabel(this, "lblZoom", tr("Zoom"));
    m_pLblFocus = MakeLabel(this, "lblFocus", tr("Focus"));
    m_pLblIris = MakeLabel(this, "lblIris", tr("Iris"));
    m_pBtnZoomAdd = MakeStepButton(this, "btnZoomAdd", "+");
    m_pBtnZoomDe = MakeStepButton(this, "btnZoomDe", "-");
    m_pBtnFocusAdd = MakeStepButton(this, "btnFocusAdd", "+");
    m_pBtnFocusDe = MakeStepButton(this, "btnFocusDe", "-");
    m_pBtnIrisAdd = MakeStepButton(this, "btnIrisAdd", "+");
    m_pBtnIrisDe = MakeStepButton(this, "btnIrisDe", "-");

    auto* pSpeedRow = new QHBoxLayout();
    pSpeedRow->addStretch();
    pSpeedRow->addWidget(m_pLblSpeed);
    pSpeedRow->addWidget(m_pCmbSpeed);
    pSpeedRow->addStretch();

    // Zoom, focus and iris: built for the form but hidden; they do nothing.
    auto* pStepGrid = new QGridLayout();
    QLabel* const labels[] = {m_pLblZoom, m_pLblFocus, m_pLblIris};
    QToolButton* const buttons[][2] = {
        {m_pBtnZoomAdd, m_pBtnZoomDe}, {m_pBtnFocusAdd, m_pBtnFocusDe}, {m_pBtnIrisAdd, m_pBtnIrisDe}};
    for (int i = 0; i < 3; ++i) {
        pStepGrid->addWidget(buttons[i][0], i, 0);
        pStepGrid->addWidget(labels[i], i, 1);
        pStepGrid->addWidget(buttons[i][1], i, 2);
        labels[i]->hide();
        for (QToolButton* pButton : buttons[i]) {
            connect(pButton, &QToolButton::pressed, this, &PTZOperateWidget::OnOperateBtnsPressed);
            connect(pButton, &QToolButton::released, this, &PTZOperateWidget::OnOperateBtnsRelease);
            pButton->hide();
        }
    }

    // The pad sits with the hidden step grid to its right, and the speed row goes below.
    auto* pPadRow = new QHBoxLayout();
    pPadRow->addStretch();
    pPadRow->addWidget(m_pWgtBtns);
    pPadRow->addLayout(pStepGrid);
    pPadRow->addStretch();

    auto* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->addLayout(pPadRow);
    pLayout->addLayout(pSpeedRow);
    pLayout->addStretch();
}

void PTZOperateWidget::SetDevice(CDevice* pDevice)
{
    // A movement under way is stopped on the device that started it, which is still alive here.
    if (pDevice != m_pDevice)
        m_pWgtBtns->EndPress();
    m_pDevice = pDevice;
}

void PTZOperateWidget::ForgetDevice()
{
    // The device is cleared first, so when EndPress reports the release, SendDirection finds no
    // device and sends nothing.
    m_pDevice = nullptr;
    m_pWgtBtns->EndPress();
}

void PTZOperateWidget::SetChannel(int channel)
{
    // The stop for a press under way still carries the old channel, because m_nChannel changes
    // only after EndPress.
    if (channel != m_nChannel)
        m_pWgtBtns->EndPress();
    m_nChannel = channel;
}

// Diagonals and SECTOR_NONE give an empty string.
QString PTZOperateWidget::GetDirectionCode(int sector)
{
    switch (sector) {
    case Zelt::PTZBtns::SECTOR_UP:
        return "Up";
    case Zelt::PTZBtns::SECTOR_RIGHT:
        return "Right";
    case Zelt::PTZBtns::SECTOR_DOWN:
        return "Down";
    case Zelt::PTZBtns::SECTOR_LEFT:
        return "Left";
    default:
        return QString();
    }
}

void PTZOperateWidget::SendDirection(bool bStart, int iDirection)
{
    if (!m_pDevice)
        return;
    // The combo's text is the speed itself: "5" gives 5. A stop passes the same speed but 0 where
    // a start repeats it.
    const int nSpeed = static_cast<int>(m_pCmbSpeed->currentText().toUInt());
    // The answer is not looked at: a refused start leaves nothing to stop, a refused stop has no retry.
    m_pDevice->ControlPTZ(bStart, GetDirectionCode(iDirection).toStdString(), nSpeed, bStart ? nSpeed : 0, 0,
                          m_nChannel);
}

void PTZOperateWidget::OnBtnDirectionPressed(int iDirection)
{
    SendDirection(true, iDirection);
}

void PTZOperateWidget::OnBtnDirectionReleased(int iDirection)
{
    SendDirection(false, iDirection);
}

void PTZOperateWidget::OnOperateBtnsPressed()
{
}

void PTZOperateWidget::OnOperateBtnsRelease()
{
}
