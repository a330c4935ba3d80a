#include "ConfirmDlg.h"

#include "SetupGlobals.h"

#include "foundation/DialogSeam.h"

#include <QIcon>
#include <QLabel>
#include <QPalette>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

namespace {

const int BG_WIDTH = 400;
const int BG_HEIGHT = 200;
const int TITLE_HEIGHT = 50;
const int TEXT_HEIGHT = 65;
const int BUTTON_WIDTH = 100;
const int BUTTON_HEIGHT = 30;
const int BUTTON_GAP = 30;
// How dark the veil over the wizard is (0-255).
const int SHADE_ALPHA = 150;

} // namespace

ConfirmDlg::ConfirmDlg(QWidget* parent, bool bStayOnTop)
    : CBaseDlg(parent)
    , m_bStayOnTop(bStayOnTop)
{
    ConfirmDlg::InitUI();
}

ConfirmDlg::~ConfirmDlg()
{
    if (m_pShade)
        m_pShade->deleteLater();
}

void ConfirmDlg::InitUI()
{
    InitSetupResources();
    if (m_bStayOnTop)
        setWindowFlag(Qt::WindowStaysOnTopHint, true);
    setModal(true);
    // The body sits edge to edge below the title bar, so the frame draws no shadow margin around it.
    m_nShadowWidth = 0;
    m_pBtnClose->setIcon(QIcon(":/img/close_normal.png"));

    m_pBG = new QWidget(this);
    m_pBG->setObjectName("wgtBG");
    // Paints its own white ground, so nothing behind the dialog shows through the body.
    m_pBG->setAttribute(Qt::WA_StyledBackground, true);
    m_pBG->setAutoFillBackground(true);
    QPalette palBG = m_pBG->palette();
    palBG.setColor(QPalette::Window, Qt::white);
    m_pBG->setPalette(palBG);
    m_pBG->setGeometry(0, TITLE_HEIGHT, BG_WIDTH, BG_HEIGHT);

    m_pText = new QLabel(m_pBG);
    m_pText->setObjectName("labText");
    m_pText->setAlignment(Qt::AlignCenter);
    m_pText->setWordWrap(true);
    m_pText->setStyleSheet("font-size: 16px;");
    m_pText->setGeometry(20, 40, BG_WIDTH - 40, TEXT_HEIGHT);

    m_pOK = new QPushButton(tr("OK"), m_pBG);
    m_pOK->setObjectName("btnOK");
    m_pOK->setFixedSize(BUTTON_WIDTH, BUTTON_HEIGHT);
    m_pCancel = new QPushButton(tr("Cancel"), m_pBG);
    m_pCancel->setObjectName("btnCancel");
    m_pCancel->setFixedSize(BUTTON_WIDTH, BUTTON_HEIGHT);
    HideCancel(false);

    SetTitle(tr("Prompt"));
    setFixedSize(BG_WIDTH, BG_HEIGHT + TITLE_HEIGHT);

    connect(m_pOK, &QPushButton::clicked, this, &ConfirmDlg::OnOK);
    connect(m_pCancel, &QPushButton::clicked, this, &ConfirmDlg::OnCancel);
}

void ConfirmDlg::SetTitle(const QString& strTitle)
{
    CBaseDlg::SetTitle(strTitle);
    setWindowTitle(strTitle);
}

void ConfirmDlg::SetText(const QString& strText)
{
    m_pText->setText(strText);
}

void ConfirmDlg::SetOkText(const QString& strText)
{
    m_pOK->setText(strText);
}

void ConfirmDlg::SetCancelText(const QString& strText)
{
    m_pCancel->setText(strText);
}

void ConfirmDlg::HideCancel(bool bHide)
{
    m_pCancel->setVisible(!bHide);
    // One button sits in the middle; two are centred as a pair.
    const int nY = BG_HEIGHT - 30 - BUTTON_HEIGHT;
    if (bHide)
    {
        m_pOK->move((BG_WIDTH - BUTTON_WIDTH) / 2, nY);
        return;
    }
    const int nLeft = (BG_WIDTH - 2 * BUTTON_WIDTH - BUTTON_GAP) / 2;
    m_pOK->move(nLeft, nY);
    m_pCancel->move(nLeft + BUTTON_WIDTH + BUTTON_GAP, nY);
}

int ConfirmDlg::exec()
{
    DIALOG_REQUEST stRequest;
    stRequest.eKind = DIALOG_MESSAGE_BOX;
    stRequest.strTitle = windowTitle();
    stRequest.strText = m_pText->text();
    stRequest.lstButtons << "OK";
    if (!m_pCancel->isHidden())
        stRequest.lstButtons << "Cancel";
    QString strAnswer;
    if (AnswerDialog(stRequest, strAnswer))
    {
        // Pressed once the dialog runs, so the answer takes the same road as a click.
        QPointer<ConfirmDlg> pThis(this);
        QTimer::singleShot(0, this, [pThis, strAnswer] {
            if (!pThis)
                return;
            if (strAnswer.trimmed() == "OK")
                pThis->OnOK();
            else
                pThis->OnCancel();
        });
    }
    return CBaseDlg::exec();
}

void ConfirmDlg::OnOK()
{
    m_bAccepted = true;
    hide();
}

void ConfirmDlg::OnCancel()
{
    m_bAccepted = false;
    hide();
}

void ConfirmDlg::showEvent(QShowEvent* pEvent)
{
    m_bAccepted = false;
    // The page behind goes dim, so the prompt stands apart from the wizard's own heading and buttons.
    if (QWidget* pParent = parentWidget())
    {
        QWidget* pWindow = pParent->window();
        if (!m_pShade)
        {
            m_pShade = new QWidget(pWindow);
            m_pShade->setObjectName("wgtShade");
            m_pShade->setAttribute(Qt::WA_StyledBackground, true);
            m_pShade->setStyleSheet(QString("QWidget#wgtShade { background-color: rgba(0, 0, 0, %1); }").arg(SHADE_ALPHA));
        }
        m_pShade->setGeometry(pWindow->rect());
        m_pShade->raise();
        m_pShade->show();
        // Centred on the page below the wizard's title bar, whose text stays readable.
        const QRect rcWindow = pWindow->geometry();
        move(rcWindow.x() + (rcWindow.width() - width()) / 2,
             rcWindow.y() + TITLE_HEIGHT + std::max(0, (rcWindow.height() - TITLE_HEIGHT - height()) / 2));
    }
    CBaseDlg::showEvent(pEvent);
}

void ConfirmDlg::hideEvent(QHideEvent* pEvent)
{
    if (m_pShade)
        m_pShade->hide();
    CBaseDlg::hideEvent(pEvent);
}
