/*
 * Builds a fixed-size focus assistant dialog: a drawing widget with Sample, Adjust and Stop
 * buttons on the left, and three numbered instructions on the right. The buttons move one state
 * kept both in m_nState and in the widget's m_nMode: 0 when stopped, 1 after Sample, 2 after
 * Adjust. Callers feed figures through AddFocusValue. In mode 1 they are collected along with
 * their running maximum, in other modes only the latest is kept, and each change repaints the
 * widget. SetStatusText places either an error or the best-area text on the widget.
 */
#include "CVideoInFocusDlg.h"

#include "CVideoInFocusWidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const char* const STEP_TITLE_STYLE = "QLabel{color: #FF7B1D;}";
// A size smaller than the page's text, so the three instructions fit the fixed height beside the drawing.
const char* const STEP_TIP_STYLE = "QLabel{font-size: 12px;}";

// Titles get the accent colour and tips the smaller font; both kinds wrap.
QLabel* MakeLabel(QWidget* pParent, const QString& strText, bool bTitle)
{
    auto* pLabel = new QLabel(strText, pParent);
    pLabel->setWordWrap(true);
    pLabel->setStyleSheet(bTitle ? STEP_TITLE_STYLE : STEP_TIP_STYLE);
    return pLabel;
}

QPushButton* MakeButton(QWidget* pParent, const QString& strText)
{
    auto* pButton = new QPushButton(strText, pParent);
    pButton->setMinimumSize(80, 26);
    return pButton;
}

} // namespace

CVideoInFocusDlg::CVideoInFocusDlg(QWidget* parent)
    : CBaseDlg(parent)
{
    CVideoInFocusDlg::InitUI();
    setFocus();
}

void CVideoInFocusDlg::InitUI()
{
    // 0xb: a tool window over its parent page.
    setWindowFlags(windowFlags() | Qt::WindowType(0x0b));
    SetTitle(tr("Focus Assistant"));
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(800, 400);

    m_pWidget = new CVideoInFocusWidget(this);
    m_pWidget->setFixedSize(550, 290);
    m_pWidget->setObjectName("VideoWindow");
    m_pWidget->setStyleSheet("QWidget#VideoWindow{background: black;}");

    m_pLblStep1 = MakeLabel(this, tr("1. Switch the focal length to the smallest number."), true);
    m_pLblStep1Tip = MakeLabel(this,
                               tr("Before adjusting focus, please manually set up focal length to the minimum "
                                  "value, and make sure there is no moving object in front of the camera."),
                               false);
    m_pLblStep2 = MakeLabel(this, tr("2. Switch the focal length to the biggest number."), true);
    m_pLblStep2Tip =
        MakeLabel(this, tr("Click the Sample button, and switch focus length to the maximum value manually."), false);
    m_pLblStep3 = MakeLabel(this, tr("3. Tune the focus length."), true);
    m_pLblStep3Tip = MakeLabel(this,
                               tr("Click the Adjust button, and manually adjust camera's focal length until the "
                                  "instruction line moves into the best area."),
                               false);

    m_pBtnSampling = MakeButton(this, tr("Sample"));
    m_pBtnFocus = MakeButton(this, tr("Adjust"));
    m_pBtnStop = MakeButton(this, tr("Stop"));
    connect(m_pBtnSampling, &QPushButton::clicked, this, &CVideoInFocusDlg::SlotBtnSamplingClicked);
    connect(m_pBtnFocus, &QPushButton::clicked, this, &CVideoInFocusDlg::SlotBtnFocusClicked);
    connect(m_pBtnStop, &QPushButton::clicked, this, &CVideoInFocusDlg::SlotBtnStopClicked);

    auto* pButtonRow = new QHBoxLayout();
    pButtonRow->setContentsMargins(0, 0, 0, 0);
    pButtonRow->setSpacing(10);
    pButtonRow->addStretch();
    pButtonRow->addWidget(m_pBtnSampling);
    pButtonRow->addWidget(m_pBtnFocus);
    pButtonRow->addWidget(m_pBtnStop);
    pButtonRow->addStretch();

    auto* pLeft = new QVBoxLayout();
    pLeft->setContentsMargins(0, 0, 0, 0);
    pLeft->addWidget(m_pWidget);
    pLeft->addLayout(pButtonRow);

    auto* pRight = new QVBoxLayout();
    pRight->setContentsMargins(0, 0, 0, 0);
    // Six wrapped labels share the fixed height: tight rows keep the last line of each visible.
    pRight->setSpacing(2);
    pRight->addWidget(m_pLblStep1);
    pRight->addWidget(m_pLblStep1Tip);
    pRight->addSpacing(10);
    pRight->addWidget(m_pLblStep2);
    pRight->addWidget(m_pLblStep2Tip);
    pRight->addSpacing(10);
    pRight->addWidget(m_pLblStep3);
    pRight->addWidget(m_pLblStep3Tip);
    pRight->addStretch();

    auto* pColumns = new QHBoxLayout();
    pColumns->setContentsMargins(0, 0, 0, 0);
    pColumns->addLayout(pLeft);
    pColumns->addLayout(pRight);
    m_pMainLayout->setContentsMargins(10, 60, 10, 15);
    m_pMainLayout->addLayout(pColumns);

    // Only Sample starts enabled, the same buttons SlotBtnStopClicked leaves on.
    m_pBtnFocus->setEnabled(false);
    m_pBtnStop->setEnabled(false);
}

// Keeps the dialog's state and the widget's drawing mode equal, so the paint code and
// AddFocusValue agree on the mode.
void CVideoInFocusDlg::SetState(int nState, bool bSample, bool bAdjust, bool bStop)
{
    m_pBtnSampling->setEnabled(bSample);
    m_pBtnFocus->setEnabled(bAdjust);
    m_pBtnStop->setEnabled(bStop);
    m_nState = nState;
    m_pWidget->m_nMode = nState;
}

void CVideoInFocusDlg::SlotBtnSamplingClicked()
{
    // While sampling, only Adjust and Stop can be pressed.
    SetState(1, false, true, true);
    m_pWidget->update();
}

void CVideoInFocusDlg::SlotBtnFocusClicked()
{
    // While adjusting, only Stop can be pressed.
    SetState(2, false, false, true);
    m_pWidget->update();
}

void CVideoInFocusDlg::SlotBtnStopClicked()
{
    SetState(0, true, false, false);
    // The maximum index and the current figure stay; a new sampling run replaces them.
    m_pWidget->m_nMaximum = 0;
    m_pWidget->m_vecSamples.clear();
    m_pWidget->update();
}

// Ignored while stopped. In mode 1, figures past MAX_SAMPLES are dropped, and a new strict maximum
// records its position in the list: 5, 5, 8, 6 stores 5, 8, 6 with maximum 8 at index 1. Because
// Stop resets the maximum to 0, figures of 0 or below never set it. In other modes the figure only
// replaces m_nCurrent.
void CVideoInFocusDlg::AddFocusValue(int value)
{
    if (m_nState == 0)
        return;
    CVideoInFocusWidget& widget = *m_pWidget;
    if (widget.m_nMode == 1) {
        const int nCount = static_cast<int>(widget.m_vecSamples.size());
        if (nCount >= MAX_SAMPLES)
            return;
        // The camera repeats its figure while nothing moves: keep one of each run.
        if (nCount > 0 && value == widget.m_vecSamples.back())
            return;
        if (value > widget.m_nMaximum) {
            widget.m_nMaximum = value;
            widget.m_nMaximumIndex = nCount;
        }
        widget.m_vecSamples.push_back(value);
    } else {
        widget.m_nCurrent = value;
    }
    widget.update();
}

// An error replaces only the message. Any other text becomes the best-area label and clears the
// message.
void CVideoInFocusDlg::SetStatusText(const QString& text, bool isError)
{
    if (isError) {
        m_pWidget->m_strMessage = text;
    } else {
        m_pWidget->m_strBestArea = text;
        // A failure from an earlier opening no longer holds once the assistant is on.
        m_pWidget->m_strMessage.clear();
    }
    m_pWidget->update();
}
