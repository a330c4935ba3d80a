/*
 * Serves as the wizard's top window. It reads the stored environment value, sets up the
 * SetupManager instance, records the mode, path and language in globals, and then opens the first
 * page for the mode. Each page is created from its id, placed below the 50-pixel title bar and
 * sized into the frame. A page's next, back, close and minimise signals come back queued, and an
 * id always becomes a new page while the old one is deleted. The close and minimise buttons reach
 * only the current page, which decides whether the frame closes or minimises. The destructor tears
 * down the page before the manager.
 */
#include "MainFrame.h"

#include "PageBase.h"
#include "PageInstallEnd.h"
#include "PageInstallStart.h"
#include "PageInstalling.h"
#include "PageUnInstallEnd.h"
#include "PageUnInstallStart.h"
#include "PageUnInstalling.h"
#include "SetupConstants.h"
#include "SetupGlobals.h"
#include "SetupManager.h"
#include "SetupPublic.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>

namespace {

const int TITLE_HEIGHT = 50;
// The rectangle in which paintEvent draws the logo.
const QRect LOGO_RECT(12, 12, 140, 40);
// The title text starts this far right of the logo.
const int TITLE_GAP = 12;

} // namespace

MainFrame::MainFrame(QString strMode, QString strPath, QString strInstallDir, QString strLanguage)
    : CBaseDlg(nullptr)
{
    InitSetupResources();
    setObjectName("MainFrame");
    // Pages sit edge to edge below the title bar, so the frame draws no shadow margin around them.
    m_nShadowWidth = 0;
    // The title text starts at LOGO_RECT.right() + TITLE_GAP, which is 12+140-1+12 = 163 pixels
    // from the left.
    m_pTitleLayout->setContentsMargins(LOGO_RECT.right() + TITLE_GAP, 2, 0, 0);
    SetMinMaxButtonsVisible(true, false);
    m_pBtnMin->setIcon(QIcon(":/img/minimize_normal.png"));
    m_pBtnClose->setIcon(QIcon(":/img/close_normal.png"));
    // The page decides about closing and minimising; the base's own handling would bypass it.
    disconnect(m_pBtnClose, nullptr, this, nullptr);
    disconnect(m_pBtnMin, nullptr, this, nullptr);
    // This size holds only until the first page is shown, since ShowPage fixes the frame to the
    // page's size.
    resize(500, 300);

    QString strEnv;
    SetupPublic::ReadRegistryValue(SetupConst::USER_KEY, SetupConst::VALUE_ENV, strEnv);

    m_pSetupManager = new SetupManager(this);
    // The manager is registered as the instance before Init, and before any page is created.
    SetupManager::SetInstance(m_pSetupManager);
    m_pSetupManager->Init(strLanguage, strEnv);

    // The globals are set before the first page opens, so that page already sees the mode, path
    // and language.
    g_strSetupMode = strMode;
    g_strSetupPath = strPath;
    g_strSetupLanguage = strLanguage;

    if (strMode == SetupConst::MODE_INSTALL)
    {
        ShowTitle(SetupWindowTitle(SetupConst::MODE_INSTALL));
        OpenPage(SetupConst::PAGE_INSTALL_START, QString());
    }
    else if (strMode == SetupConst::MODE_COVER)
    {
        ShowTitle(SetupWindowTitle(SetupConst::MODE_INSTALL));
        // Cover mode skips the start page and begins copying straight away, with the install
        // folder passed as the page parameter.
        OpenPage(SetupConst::PAGE_INSTALL_ING, strInstallDir);
    }
    else if (strMode == SetupConst::MODE_UNINSTALL)
    {
        ShowTitle(SetupWindowTitle(SetupConst::MODE_UNINSTALL));
        OpenPage(SetupConst::PAGE_UNINSTALL_START, QString());
    }
}

MainFrame::~MainFrame()
{
    // The page goes first: it may own a worker that still reports to the manager.
    delete m_pCurrentPage;
    m_pCurrentPage = nullptr;
    // The instance is cleared before Shutdown, so nothing reaches the manager while it is shutting
    // down.
    SetupManager::SetInstance(nullptr);
    m_pSetupManager->Shutdown();
    delete m_pSetupManager;
    m_pSetupManager = nullptr;
}

void MainFrame::OpenPage(const QString& strPageId, const QString& strParam)
{
    ShowPage(CreatePage(strPageId), strParam);
}

PageBase* MainFrame::CreatePage(const QString& strPageId)
{
    if (strPageId == SetupConst::PAGE_INSTALL_START)
        return new PageInstallStart(this);
    if (strPageId == SetupConst::PAGE_INSTALL_ING)
        return new PageInstalling(this);
    if (strPageId == SetupConst::PAGE_INSTALL_END)
        return new PageInstallEnd(this);
    if (strPageId == SetupConst::PAGE_UNINSTALL_START)
        return new PageUnInstallStart(this);
    if (strPageId == SetupConst::PAGE_UNINSTALL_ING)
        return new PageUnInstalling(this);
    if (strPageId == SetupConst::PAGE_UNINSTALL_END)
        return new PageUnInstallEnd(this);
    // An unknown id gets a plain PageBase, so the frame never shows a null page.
    return new PageBase(this);
}

void MainFrame::ShowPage(PageBase* pPage, const QString& strParam)
{
    // A null page is ignored, and the current page stays.
    if (!pPage)
        return;
    if (m_pCurrentPage)
    {
        m_pCurrentPage->hide();
        // The old page is deleted at once; its connections to the buttons and to the frame go with
        // it.
        delete m_pCurrentPage;
    }
    m_pCurrentPage = pPage;

    // Queued, so a page may ask for the next page from its own slot and is deleted after that slot returns.
    connect(m_pBtnClose, &QToolButton::clicked, pPage, &PageBase::OnPageClose, Qt::QueuedConnection);
    connect(m_pBtnMin, &QToolButton::clicked, pPage, &PageBase::OnPageMinimized, Qt::QueuedConnection);
    connect(pPage, &PageBase::SignalPageClose, this, &MainFrame::OnClose, Qt::QueuedConnection);
    connect(pPage, &PageBase::SignalPageMinimized, this, &MainFrame::OnMinimized, Qt::QueuedConnection);
    connect(pPage, qOverload<QString, QString>(&PageBase::SignalPrePage), this, &MainFrame::OnPrePage,
            Qt::QueuedConnection);
    connect(pPage, qOverload<QString>(&PageBase::SignalPrePage), this, &MainFrame::OnPrePageId,
            Qt::QueuedConnection);
    connect(pPage, qOverload<QString, QString>(&PageBase::SignalNextPage), this, &MainFrame::OnNextPage,
            Qt::QueuedConnection);
    connect(pPage, qOverload<QString>(&PageBase::SignalNextPage), this, &MainFrame::OnNextPageId,
            Qt::QueuedConnection);

    // The page keeps its current size, and the frame is that size plus the title bar. For example,
    // a 600x400 page makes a 600x450 frame.
    pPage->setFixedSize(pPage->size());
    setFixedSize(pPage->width(), pPage->height() + TITLE_HEIGHT);
    pPage->move(0, TITLE_HEIGHT);
    // The parameter is given to the page before show(), so the page starts from it.
    pPage->SetPageParam(strParam);
    pPage->show();
}

void MainFrame::OnClose()
{
    close();
}

void MainFrame::OnMinimized()
{
    showMinimized();
}

void MainFrame::OnNextPage(QString strPageId, QString strParam)
{
    OpenPage(strPageId, strParam);
}

void MainFrame::OnPrePage(QString strPageId, QString strParam)
{
    OpenPage(strPageId, strParam);
}

void MainFrame::OnNextPageId(QString strPageId)
{
    OpenPage(strPageId, QString());
}

void MainFrame::OnPrePageId(QString strPageId)
{
    OpenPage(strPageId, QString());
}

void MainFrame::changeEvent(QEvent* pEvent)
{
    if (pEvent->type() == QEvent::LanguageChange)
    {
        // Only the install start page switches languages; an uninstall keeps saying what it does.
        ShowTitle(g_strSetupMode == SetupConst::MODE_UNINSTALL ? SetupWindowTitle(SetupConst::MODE_UNINSTALL)
                                                               : SetupProductTitle());
        if (m_pCurrentPage)
            m_pCurrentPage->RetranslatePage();
        // Returning here keeps a language change from reaching the base class.
        return;
    }
    CBaseDlg::changeEvent(pEvent);
}

void MainFrame::ShowTitle(const QString& strTitle)
{
    setWindowTitle(strTitle);
    SetTitle(strTitle);
}

void MainFrame::paintEvent(QPaintEvent* pEvent)
{
    CBaseDlg::paintEvent(pEvent);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setPen(Qt::NoPen);
    // The logo is loaded from resources on every paint, so it follows a change of language.
    painter.drawPixmap(LOGO_RECT, QPixmap(LogoPath()));
}

QString MainFrame::LogoPath()
{
    // Only "zh" uses logo.png; every other language uses the English logo.
    return g_strSetupLanguage == "zh" ? ":/img/logo.png" : ":/img/logo_en.png";
}
