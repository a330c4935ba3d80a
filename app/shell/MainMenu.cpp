/*
 * Main menu whose four actions all lead to one slot that tells them apart by sender. Help and Q&A
 * open the manual and the Q&A document in the current language. About and Settings each build
 * their dialog on the stack, centre it on the parent window and run it with exec, so every opening
 * gets a fresh dialog loaded from the current values.
 */
#include "MainMenu.h"

#include "CAboutUsDlg.h"
#include "CUserSetting.h"
#include "DocumentPaths.h"
#include "StartUp.h"

#include <QAction>
#include <QDialog>

MainMenu::MainMenu(QWidget* parent)
    : QMenu(parent)
{
    setObjectName("MainMenu");
    // "&" would mark a shortcut and vanish from the menu; doubled it shows as itself.
    m_pActQA = new QAction(tr("Q&A").replace("&", "&&"), this);
    m_pActAbout = new QAction(tr("About"), this);
    m_pActHelp = new QAction(tr("Help"), this);
    m_pActSettings = new QAction(tr("Settings"), this);
    addAction(m_pActHelp);
    addAction(m_pActQA);
    addAction(m_pActAbout);
    addAction(m_pActSettings);
    for (QAction* pAction : {m_pActQA, m_pActAbout, m_pActHelp, m_pActSettings})
        connect(pAction, &QAction::triggered, this, &MainMenu::SlotActionTriggered);
}

QAction* MainMenu::Action(ACTION emAction) const
{
    // Each enumerator has its own case; any other value gives nullptr.
    switch (emAction)
    {
    case ACTION_HELP:
        return m_pActHelp;
    case ACTION_QA:
        return m_pActQA;
    case ACTION_ABOUT:
        return m_pActAbout;
    case ACTION_SETTINGS:
        return m_pActSettings;
    }
    return nullptr;
}

void MainMenu::CentreOnWindow(QDialog* pDialog, QWidget* pWindow)
{
    pDialog->setModal(true);
    // The dialog is shown before it is moved, so its frame geometry has its real size for the
    // centring.
    pDialog->setVisible(true);
    // Without a window, the dialog stays wherever it first appears.
    if (!pWindow)
        return;
    const QRect rcFrame = pWindow->frameGeometry();
    // For example, a window at (100,100) with an 800x600 frame and a dialog frame of 400x300 moves
    // the dialog to (300,250).
    const QPoint ptCentre = pWindow->pos() + QPoint(rcFrame.width() / 2, rcFrame.height() / 2);
    pDialog->move(ptCentre - QPoint(pDialog->frameGeometry().width() / 2, pDialog->frameGeometry().height() / 2));
}

void MainMenu::SlotActionTriggered()
{
    QObject* pSender = sender();
    QWidget* pWindow = parentWidget();
    if (pSender == m_pActHelp)
    {
        OpenDocument(GetManualPath(g_strLanguage));
    }
    else if (pSender == m_pActQA)
    {
        OpenDocument(GetQAPath(g_strLanguage));
    }
    else if (pSender == m_pActAbout)
    {
        CAboutUsDlg dlgAbout(pWindow);
        CentreOnWindow(&dlgAbout, pWindow);
        dlgAbout.exec();
    }
    else if (pSender == m_pActSettings)
    {
        CUserSetting dlgSetting(pWindow);
        CentreOnWindow(&dlgSetting, pWindow);
        dlgSetting.exec();
    }
}
