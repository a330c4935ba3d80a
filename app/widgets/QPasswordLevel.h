#pragma once

#include <QWidget>

class QLabel;

// Three-step strength indicator ("Weak", "Middle", "Strong") placed under a new password.
class QPasswordLevel : public QWidget
{
    Q_OBJECT

public:
    enum { LEVEL_COUNT = 3 };

    explicit QPasswordLevel(QWidget* parent = nullptr);

    // 1 weak, 2 middle, 3 strong; any other value highlights nothing.
    void SetLevel(int nLevel);
    int Level() const { return m_nLevel; }
    QLabel* LevelLabel(int nLevel) const;

public slots:
    // Follows an edited password: the level is the one the shared password rule gives for it.
    void SlotPasswordChanged(const QString& strPassword);

private:
    QLabel* m_pLabels[LEVEL_COUNT] = {};
    int m_nLevel = 0;
};
