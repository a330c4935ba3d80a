#pragma once

#include <QWidget>

class QLabel;

// A tab whose page is not built yet: it says so and starts nothing. The tabs of the device configuration page
// derive from it until their own pages arrive. GUI thread only.
class CPlaceholderPage : public QWidget
{
    Q_OBJECT

public:
    CPlaceholderPage(const QString& strTitle, QWidget* parent = nullptr);
    ~CPlaceholderPage() override;

    QString Text() const;

private:
    QLabel* m_pLabText = nullptr;
};
