#include "WaitingWidget.h"

#include <QBitmap>
#include <QKeyEvent>
#include <QLabel>
#include <QMovie>
#include <QPixmap>
#include <QTimer>

namespace {

const char* const WAITING_MOVIE = ":/VdProvix/Resources/Skin/waitting.gif";

} // namespace

WaitingWidget::WaitingWidget(QWidget* parent)
    : QDialog(parent)
{
    m_pLabel = new QLabel(this);
    m_pMovie = std::make_unique<QMovie>(WAITING_MOVIE);
    m_pTimer = new QTimer(this);
    m_pTimer->setSingleShot(true);
    connect(m_pTimer, &QTimer::timeout, this, &WaitingWidget::OnTimeOutToStopWaiting);

    const QPixmap pixFirst(WAITING_MOVIE);
    setMinimumSize(pixFirst.size());
    setMaximumSize(pixFirst.size());
    const QBitmap bmMask = pixFirst.mask();
    if (!bmMask.isNull())
        setMask(bmMask);
    m_pLabel->setMovie(m_pMovie.get());
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
}

WaitingWidget::~WaitingWidget()
{
    // The movie goes before the label does.
    m_pLabel->clear();
}

void WaitingWidget::SetTimeout(int nSeconds)
{
    m_nTimeout = nSeconds;
}

void WaitingWidget::SetEscStop(bool bEscStop)
{
    m_bEscStop = bEscStop;
}

void WaitingWidget::StartWaiting()
{
    m_pLabel->setGeometry(rect());
    m_pLabel->show();
    m_pMovie->start();
    if (m_nTimeout != -1)
        m_pTimer->start(m_nTimeout * 1000);
    // Forget where it was shown last, so it is centred over its parent again.
    setAttribute(Qt::WA_Moved, false);
    setModal(true);
    show();
}

void WaitingWidget::StopWaiting(bool bNormal)
{
    m_pMovie->stop();
    m_pTimer->stop();
    m_pLabel->hide();
    close();
    if (!bNormal)
        emit sgnUnNormalExit();
}

void WaitingWidget::OnTimeOutToStopWaiting()
{
    StopWaiting(false);
}

void WaitingWidget::keyPressEvent(QKeyEvent* pEvent)
{
    // Nothing reaches QDialog's own handling, so Esc never rejects the widget behind the page's back.
    if (isHidden() || pEvent->key() != Qt::Key_Escape)
    {
        pEvent->ignore();
        return;
    }
    pEvent->accept();
    if (m_bEscStop)
        StopWaiting(false);
    else
        emit sgnReadyToStopWaiting();
}
