#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>

#include <atomic>
#include <mutex>

class QVideoWidget;

// Carries decoded frames from a player thread to a video widget. Only the latest frame is kept and at most one
// delivery is queued to the GUI thread, so a GUI thread that is busy (waiting on a device) never piles frames up.
class CLatestFrameSink : public QObject
{
    Q_OBJECT

public:
    explicit CLatestFrameSink(QVideoWidget* pTarget, QObject* parent = nullptr);

    // Any thread: copies an RGB32 frame as the latest one.
    void PushFrame(const uchar* pData, int nWidth, int nHeight, int nStride);
    // Frames replaced before the GUI thread took them.
    int DroppedFrames() const { return m_nDropped; }
    // Deliveries queued and not yet run (0 or 1).
    int PendingDeliveries();

private slots:
    void Deliver();

private:
    QPointer<QVideoWidget> m_pTarget;
    std::mutex m_mtxFrame;
    QImage m_imgLatest;
    bool m_bQueued = false;
    std::atomic<int> m_nDropped{0};
};
