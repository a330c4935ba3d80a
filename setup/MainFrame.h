#pragma once

#include "widgets/CBaseDlg.h"

#include <QString>

class PageBase;
class QEvent;
class QPaintEvent;
class SetupManager;

// The wizard's one window: the title bar with logo, minimise and close, and one page below it. GUI thread.
class MainFrame : public CBaseDlg
{
    Q_OBJECT

public:
    MainFrame(QString strMode, QString strPath, QString strInstallDir, QString strLanguage);
    ~MainFrame() override;

    void OpenPage(const QString& strPageId, const QString& strParam);
    PageBase* CreatePage(const QString& strPageId);
    void ShowPage(PageBase* pPage, const QString& strParam);

    PageBase* CurrentPage() const { return m_pCurrentPage; }
    // The logo the title bar shows: the Chinese one only for "zh".
    static QString LogoPath();
    SetupManager* Manager() const { return m_pSetupManager; }

public slots:
    void OnClose();
    void OnMinimized();
    void OnNextPage(QString strPageId, QString strParam);
    void OnPrePage(QString strPageId, QString strParam);

protected:
    void changeEvent(QEvent* pEvent) override;
    void paintEvent(QPaintEvent* pEvent) override;

private slots:
    void OnNextPageId(QString strPageId);
    void OnPrePageId(QString strPageId);

private:
    // The window title, also shown as the title bar's text beside the logo.
    void ShowTitle(const QString& strTitle);

    PageBase* m_pCurrentPage = nullptr;
    SetupManager* m_pSetupManager = nullptr;
};
