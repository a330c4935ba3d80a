#pragma once

#include <QWidget>

class QLabel;

// One slide of the progress page: a picture with a (hidden) title and description beside it.
class IntroductionView : public QWidget
{
    Q_OBJECT

public:
    IntroductionView(const QString& strId, const QString& strPicture, QWidget* parent = nullptr);

private:
    QLabel* m_pImage = nullptr;
    QLabel* m_pTitle = nullptr;
    QLabel* m_pDesc = nullptr;
};
