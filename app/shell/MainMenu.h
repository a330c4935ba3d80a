#pragma once

#include <QMenu>

class QAction;
class QDialog;

// Drop-down menu behind the main window's "More" button: manual, Q&A, about box and user settings.
class MainMenu : public QMenu
{
    Q_OBJECT

public:
    enum ACTION
    {
        ACTION_HELP = 0,
        ACTION_QA,
        ACTION_ABOUT,
        ACTION_SETTINGS,
    };
    Q_ENUM(ACTION)

    explicit MainMenu(QWidget* parent);

    QAction* Action(ACTION emAction) const;

    // Makes the dialog modal and visible and puts its centre on the centre of the window's frame.
    static void CentreOnWindow(QDialog* pDialog, QWidget* pWindow);

signals:
    void SgShowAction(MainMenu::ACTION emAction);

public slots:
    void SlotActionTriggered();

private:
    QAction* m_pActQA = nullptr;
    QAction* m_pActAbout = nullptr;
    QAction* m_pActHelp = nullptr;
    QAction* m_pActSettings = nullptr;
};
