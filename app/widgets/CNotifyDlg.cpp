/*
 * Builds the message box and runs it in one of two ways. ShowMsg sets the text, shows the buttons
 * nType asks for and centres the box. A non-modal call just shows the box; a modal call first asks
 * AnswerDialog and, if given an answer, replays it through ApplyAnswer as clicks once exec() runs.
 * Every button leads to OnExit, which records whether OK was pressed and either decides at once
 * or, when fading out, waits for SgFadeOutFinished. paintEvent draws a short message itself and
 * hands a long one to the text area.
 */
#include "CNotifyDlg.h"

#include "MessageLineBreaks.h"

#include "foundation/DialogSeam.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMovie>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>
#include <QTextOption>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const int BOX_WIDTH = 400;
const int BOX_HEIGHT = 300;
const int BUSY_SIZE = 35;
const char* const BUSY_MOVIE = ":/Skin/loading";
const char* const NO_PROMPT_NAME = "Don't prompt again";
// Answers for the two ways out that are not buttons of the box.
const char* const CLOSE_NAME = "Close";
const char* const ESC_NAME = "Esc";

} // namespace

CNotifyDlg::CNotifyDlg(QWidget* parent)
    : CBaseDlg(parent)
{
    m_bOkClicked = false;
    m_strMessage.clear();
    CNotifyDlg::InitUI();
}

CNotifyDlg::~CNotifyDlg() = default;

void CNotifyDlg::InitUI()
{
    m_bOkClicked = false;
    setWindowFlags(windowFlags() | Qt::Tool | Qt::WindowStaysOnTopHint);
    SetTitle(tr("Tip"));

    // m_strOkName stays untranslated: it is the name VisibleControlNames reports and ApplyAnswer
    // matches, while the button itself shows the translated text.
    m_strOkName = "OK";
    m_pBtnOK = new QPushButton(tr("OK"), this);
    m_pBtnOK->setMinimumSize(70, 30);
    m_pBtnCancel = new QPushButton(tr("Cancel"), this);
    m_pBtnCancel->setMinimumSize(70, 30);
    m_pBtnCancel->setObjectName("cancelbtn");
    connect(m_pBtnOK, &QPushButton::clicked, this, &CNotifyDlg::OnExit);
    connect(m_pBtnCancel, &QPushButton::clicked, this, &CNotifyDlg::OnExit);

    m_pCheckBox = new QCheckBox(tr(NO_PROMPT_NAME), this);

    m_pTextEdit = new QTextEdit(this);
    m_pTextEdit->setReadOnly(true);
    m_pTextEdit->setContextMenuPolicy(Qt::NoContextMenu);
    m_pTextEdit->setStyleSheet("background:transparent; border:none; font: 15pt;color: #666666;");
    QSizePolicy policy = m_pTextEdit->sizePolicy();
    // The layout keeps the text area's space while it is hidden, because paintEvent draws short
    // messages into that same rectangle.
    policy.setRetainSizeWhenHidden(true);
    m_pTextEdit->setSizePolicy(policy);

    m_pBusyMovie = new QMovie(BUSY_MOVIE, QByteArray(), this);
    m_pBusyLabel = new QLabel(this);
    m_pBusyLabel->setMovie(m_pBusyMovie);
    m_pBusyLabel->setFixedSize(BUSY_SIZE, BUSY_SIZE);
    m_pBusyLabel->hide();

    // The box has no warning picture: the text says it all, so the label stays empty and hidden.
    m_pWarnLabel = new QLabel(this);
    m_pWarnLabel->hide();

    auto* pButtonRow = new QHBoxLayout();
    pButtonRow->addWidget(m_pCheckBox);
    pButtonRow->addStretch();
    pButtonRow->addWidget(m_pBtnOK);
    pButtonRow->addWidget(m_pBtnCancel);

    m_pMainLayout->setContentsMargins(20, 70, 20, 30);
    m_pMainLayout->addWidget(m_pTextEdit);
    m_pMainLayout->addLayout(pButtonRow);

    // On the fade-out path, Decide runs only when the fade-out ends.
    connect(this, &CBaseDlg::SgFadeOutFinished, this, &CNotifyDlg::OnAnimaFinished);
}

int CNotifyDlg::ShowMsg(const QString& strText, int nType, bool bModal)
{
    // Stops anything an earlier use of the same box may have left running.
    m_pBusyLabel->hide();
    m_pBusyMovie->stop();
    m_pFadeOutTimer->stop();

    m_strMessage = tr(strText.toUtf8().constData());
    m_pTextEdit->show();
    m_pTextEdit->setText(m_strMessage);

    ArrangeButtons(nType);

    QPoint ptCentre;
    if (QWidget* pParent = parentWidget())
        ptCentre = pParent->mapToGlobal(QPoint(0, 0)) + QPoint(pParent->width() / 2, pParent->height() / 2);
    else
        ptCentre = QPoint(DesktopAvailableWidth() / 2, DesktopAvailableHeight() / 2);
    // Example: a parent centred at (960, 540) puts the 400x300 box at (760, 390).
    setGeometry(ptCentre.x() - BOX_WIDTH / 2, ptCentre.y() - BOX_HEIGHT / 2, BOX_WIDTH, BOX_HEIGHT);
    // The busy animation sits where the buttons would be; a busy box has none.
    m_pBusyLabel->move((BOX_WIDTH - BUSY_SIZE) / 2, BOX_HEIGHT - 30 - BUSY_SIZE - 2);
    update();

    if (!bModal)
    {
        // Non-modal: returns 1 at once, without waiting for any button.
        setWindowModality(Qt::WindowModal);
        show();
        return 1;
    }

    DIALOG_REQUEST stRequest;
    stRequest.eKind = DIALOG_MESSAGE_BOX;
    stRequest.strTitle = m_pTitleLabel->text();
    stRequest.strText = m_strMessage;
    // Lists the controls shown for this nType, in the order check box, OK, Cancel.
    stRequest.lstButtons = VisibleControlNames();
    QString strAnswer;
    if (AnswerDialog(stRequest, strAnswer))
    {
        // Pressed once the box runs, so the answer takes the same road as a click.
        QPointer<CNotifyDlg> pThis(this);
        QTimer::singleShot(0, this, [pThis, strAnswer] {
            if (pThis)
                pThis->ApplyAnswer(strAnswer);
        });
    }
    // exec() returns 1 after accept() and 0 after reject().
    return exec();
}

int CNotifyDlg::ShowMsgBox(const QString& strText, QWidget* pParent, int nType, bool bModal)
{
    // On the heap: a parent that dies during exec() deletes the box with it.
    QPointer<CNotifyDlg> pBox = new CNotifyDlg(pParent);
    pBox->SetFadeEffect(true, true, 200, 200);
    const int nResult = pBox->ShowMsg(strText, nType, bModal);
    // A null pointer here means the parent deleted the box during exec(), so 0 is returned.
    if (!pBox)
        return 0;
    delete pBox.data();
    return nResult;
}

void CNotifyDlg::SetMsgText(const QString& strText)
{
    m_strMessage = tr(strText.toUtf8().constData());
    // A long text is shown by the text area, so it must not keep the last one.
    m_pTextEdit->setText(m_strMessage);
    // update() makes paintEvent measure the new text and choose again between drawing it and
    // showing the text area.
    update();
}

void CNotifyDlg::Exit()
{
    OnExit();
}

QStringList CNotifyDlg::VisibleControlNames() const
{
    QStringList lstNames;
    // Uses isHidden rather than isVisible, so the names are correct even before the box is first
    // shown.
    if (!m_pCheckBox->isHidden())
        lstNames << NO_PROMPT_NAME;
    if (!m_pBtnOK->isHidden())
        lstNames << m_strOkName;
    if (!m_pBtnCancel->isHidden())
        lstNames << "Cancel";
    return lstNames;
}

void CNotifyDlg::ArrangeButtons(int nType)
{
    switch (nType)
    {
    case NOTIFY_BUSY:
        m_pBtnOK->hide();
        m_pBtnCancel->hide();
        m_pCheckBox->hide();
        m_pBusyMovie->start();
        m_pBusyLabel->show();
        m_pWarnLabel->hide();
        break;
    case NOTIFY_OK:
    case NOTIFY_OK_NO_PROMPT:
    case NOTIFY_STOP_IMPORT:
        m_strOkName = nType == NOTIFY_STOP_IMPORT ? "Stop Import" : "OK";
        m_pBtnOK->setText(nType == NOTIFY_STOP_IMPORT ? tr("Stop Import") : tr("OK"));
        m_pBtnOK->show();
        m_pBtnCancel->hide();
        m_pCheckBox->setVisible(nType == NOTIFY_OK_NO_PROMPT);
        // The box starts unticked on every showing, so pressing OK alone rejects until the box is
        // ticked.
        if (nType == NOTIFY_OK_NO_PROMPT)
            m_pCheckBox->setChecked(false);
        m_pBtnOK->setFocus(Qt::OtherFocusReason);
        break;
    case NOTIFY_CANCEL:
        m_pBtnOK->hide();
        m_pBtnCancel->show();
        m_pCheckBox->hide();
        m_pBtnCancel->setFocus(Qt::OtherFocusReason);
        break;
    case NOTIFY_OK_CANCEL:
        m_strOkName = "OK";
        m_pBtnOK->setText(tr("OK"));
        m_pBtnOK->show();
        m_pBtnCancel->show();
        m_pCheckBox->hide();
        m_pBtnOK->setFocus(Qt::OtherFocusReason);
        break;
    // Any other value leaves the controls as the last call set them.
    default:
        break;
    }
}

void CNotifyDlg::OnExit()
{
    // When Exit calls this directly, the OK button is not the sender, so the result is a
    // rejection.
    m_bOkClicked = sender() == m_pBtnOK;
    if (m_bFadeOut)
    {
        emit sigBtnOKClicked();
        StartFadeOut();
        return;
    }
    Decide();
}

void CNotifyDlg::OnAnimaFinished()
{
    Decide();
}

void CNotifyDlg::Decide()
{
    // Example: with NOTIFY_OK_NO_PROMPT, pressing OK accepts only if the box was ticked; with
    // NOTIFY_OK the box is hidden and OK accepts.
    const bool bUnticked = !m_pCheckBox->isHidden() && !m_pCheckBox->isChecked();
    if (m_bOkClicked && !bUnticked)
        accept();
    else
        reject();
}

void CNotifyDlg::ApplyAnswer(const QString& strAnswer)
{
    // Example: "Don't prompt again+OK" ticks the box and then clicks OK. A plain "Cancel" leaves
    // lstParts empty after takeLast.
    QStringList lstParts = strAnswer.split('+');
    QString strPress = lstParts.takeLast().trimmed();
    for (const QString& strPart : lstParts)
    {
        if (strPart.trimmed() == NO_PROMPT_NAME && !m_pCheckBox->isHidden())
            m_pCheckBox->setChecked(true);
        else
            qWarning("Dialog answer \"%s\" names no control of the box", qUtf8Printable(strPart));
    }
    // Each press goes through the real control, so OnExit and Decide run just as for a user click.
    // A hidden control is not pressed.
    if (strPress == m_strOkName && !m_pBtnOK->isHidden())
        m_pBtnOK->click();
    else if (strPress == "Cancel" && !m_pBtnCancel->isHidden())
        m_pBtnCancel->click();
    else if (strPress == CLOSE_NAME)
        m_pBtnClose->click();
    else if (strPress == ESC_NAME)
    {
        // Sent synchronously to the box, so it is handled just as a real Escape key press would
        // be.
        QKeyEvent keyEsc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(this, &keyEsc);
    }
    else
    {
        qWarning("Dialog answer \"%s\" names no control of the box; it is closed", qUtf8Printable(strPress));
        // An unknown name still ends the box, as a rejection.
        reject();
    }
}

void CNotifyDlg::paintEvent(QPaintEvent* pEvent)
{
    CBaseDlg::paintEvent(pEvent);
    // Nothing is drawn while the fade-out runs.
    if (m_pFadeOutTimer->isActive())
        return;

    const QRect rcText = m_pTextEdit->geometry();
    QFont font("Arial");
    font.setPixelSize(21);
    QTextOption option(Qt::AlignHCenter | Qt::AlignVCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);

    const QString strShown = KeepWordsTogether(m_strMessage);
    QPainter painter(this);
    painter.setFont(font);
    const QRectF rcNeeded = painter.boundingRect(QRectF(rcText), strShown, option);
    // A message whose wrapped height fits the text area's rectangle is painted here with the text
    // area hidden; a taller one is left to the scrollable text area.
    const bool bFits = rcText.height() >= rcNeeded.height();
    // Visibility is changed only when it has to be; otherwise setVisible would be called on every
    // repaint.
    if (m_pTextEdit->isHidden() != bFits)
        m_pTextEdit->setVisible(!bFits);
    if (!bFits)
        return;
    painter.setPen(QColor("#38442E"));
    painter.drawText(QRectF(rcText), strShown, option);
}
