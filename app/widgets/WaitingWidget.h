#pragma once

#include <QDialog>

#include <memory>

class QKeyEvent;
class QLabel;
class QMovie;
class QTimer;

// Small frameless modal dialog with a waiting animation while a page waits for a device's answer; it can
// end itself after a time-out, and Esc either stops the waiting or only asks to stop. GUI thread only.
class WaitingWidget : public QDialog
{
    Q_OBJECT

public:
    explicit WaitingWidget(QWidget* parent);
    ~WaitingWidget() override;

    // Seconds until the waiting ends by itself; -1 for none.
    void SetTimeout(int nSeconds);
    void SetEscStop(bool bEscStop);
    void StartWaiting();
    void StopWaiting(bool bNormal);

    int Timeout() const { return m_nTimeout; }
    QTimer* TimeoutTimer() const { return m_pTimer; }
    QMovie* Movie() const { return m_pMovie.get(); }

signals:
    void sgnUnNormalExit();
    void sgnReadyToStopWaiting();

public slots:
    void OnTimeOutToStopWaiting();

protected:
    void keyPressEvent(QKeyEvent* pEvent) override;

private:
    QLabel* m_pLabel = nullptr;
    std::unique_ptr<QMovie> m_pMovie;
    QTimer* m_pTimer = nullptr;
    int m_nTimeout = -1;
    bool m_bEscStop = false;
};
