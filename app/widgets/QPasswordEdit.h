#pragma once

#include <QLineEdit>

class QAction;

// Password field with an eye button at its end that shows or hides the typed text.
class QPasswordEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit QPasswordEdit(QWidget* parent = nullptr);

    bool IsShown() const { return m_bShown; }
    QAction* EyeAction() const { return m_pEyeAction; }

public slots:
    void SlotToggleVisible();
    // Hides the text again before clearing, so a reset field never shows the next password typed.
    void clear();

private:
    void ApplyShown();

    QAction* m_pEyeAction = nullptr;
    bool m_bShown = false;
};
