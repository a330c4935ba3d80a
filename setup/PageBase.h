#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QResizeEvent;

// Base of the wizard's pages: a rounded background and the signals that move the wizard on. GUI thread.
class PageBase : public QWidget
{
    Q_OBJECT

public:
    explicit PageBase(QWidget* parent = nullptr);

    virtual void SetPageParam(QString strParam);
    virtual void RetranslatePage();

public slots:
    virtual void OnPageClose();
    virtual void OnPageMinimized();

signals:
    void SignalPageClose();
    void SignalPageMinimized();
    void SignalPrePage(QString strPageId, QString strParam);
    void SignalPrePage(QString strPageId);
    void SignalNextPage(QString strPageId, QString strParam);
    void SignalNextPage(QString strPageId);

protected:
    void resizeEvent(QResizeEvent* pEvent) override;

    QLabel* m_pBackground = nullptr;
};
