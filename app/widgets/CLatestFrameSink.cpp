/*
 * Copies frames handed in from any thread into one shared image under a mutex, and queues at most
 * one Deliver call to this object's thread. Deliver then hands the latest image to the widget.
 */
#include "CLatestFrameSink.h"

#include "QVideoWidget.h"

#include <QMetaObject>

#include <cstring>

CLatestFrameSink::CLatestFrameSink(QVideoWidget* pTarget, QObject* parent)
    : QObject(parent)
    , m_pTarget(pTarget)
{
}

void CLatestFrameSink::PushFrame(const uchar* pData, int nWidth, int nHeight, int nStride)
{
    // Each pixel takes 4 bytes, so a 640-wide frame needs a stride of at least 2560.
    if (!pData || nWidth <= 0 || nHeight <= 0 || nStride < nWidth * 4)
        return;
    bool bQueue = false;
    {
        std::lock_guard<std::mutex> lock(m_mtxFrame);
        if (m_bQueued)
            ++m_nDropped;
        // A frame not taken yet is overwritten in place: no new buffer per frame while the GUI thread is busy.
        if (m_imgLatest.width() != nWidth || m_imgLatest.height() != nHeight || m_imgLatest.isDetached() == false)
            m_imgLatest = QImage(nWidth, nHeight, QImage::Format_RGB32);
        if (m_imgLatest.isNull())
            return;
        // Copied row by row because the source stride may be wider than a row.
        for (int y = 0; y < nHeight; ++y)
            std::memcpy(m_imgLatest.scanLine(y), pData + static_cast<size_t>(y) * static_cast<size_t>(nStride),
                        static_cast<size_t>(nWidth) * 4);
        bQueue = !m_bQueued;
        m_bQueued = true;
    }
    if (bQueue)
        QMetaObject::invokeMethod(this, "Deliver", Qt::QueuedConnection);
}

int CLatestFrameSink::PendingDeliveries()
{
    std::lock_guard<std::mutex> lock(m_mtxFrame);
    return m_bQueued ? 1 : 0;
}

void CLatestFrameSink::Deliver()
{
    QImage imgFrame;
    {
        std::lock_guard<std::mutex> lock(m_mtxFrame);
        // The image is copied while the lock is held, and SetFrame runs outside it so a push is
        // not blocked in the meantime.
        imgFrame = m_imgLatest;
        m_bQueued = false;
    }
    if (m_pTarget)
        m_pTarget->SetFrame(imgFrame);
}
