#include "StartUp.h"

#include "CAboutUsDlg.h"
#include "CSearchSetting.h"
#include "CUserSetting.h"
#include "MainMenu.h"
#include "ScreenshotPages.h"
#include "ScriptedClose.h"
#include "SearchTiming.h"
#include "VdProvix.h"

#include "foundation/FoundationConstants.h"
#include "os/CSingleInstanceLock.h"
#include "sdcard/CSDCardInfoUI.h"
#include "system/CDevBatchConfig.h"
#include "widgets/CNotifyDlg.h"
#include "widgets/CWheelBlocker.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolButton>

#include <memory>
#include <stdexcept>

namespace {

// Held until the process ends, so a second start sees this one running.
std::unique_ptr<CSingleInstanceLock> g_pInstanceLock;

const int SCREENSHOT_POLL_MS = 200;
// Lets the window's fade-in end before the picture is taken.
const int SCREENSHOT_MIN_WAIT_MS = 1500;
// Lets a box just shown reach the screen before the screen is pictured.
const int SCREENSHOT_SETTLE_MS = 300;
// Set while VDPROVIX_START_REFRESH waits for the first search to end.
bool g_bStartRefreshPending = false;

// Grabs the menu, the about box and the two settings dialogs beside the main picture.
void GrabDialogs(VdProvix* pWindow, const QString& strDir)
{
    MainMenu* pMenu = pWindow->Menu();
    pWindow->ShowMainMenu();
    pMenu->grab().save(strDir + "/menu.png");
    pMenu->hide();

    CAboutUsDlg dlgAbout(pWindow);
    MainMenu::CentreOnWindow(&dlgAbout, pWindow);
    dlgAbout.grab().save(strDir + "/about.png");
    dlgAbout.hide();

    CUserSetting dlgUser(pWindow);
    MainMenu::CentreOnWindow(&dlgUser, pWindow);
    dlgUser.grab().save(strDir + "/settings.png");
    dlgUser.hide();

    pWindow->SlotBtnSearchSettingClicked();
    pWindow->SearchSettingDlg()->grab().save(strDir + "/search-setting.png");
    pWindow->SearchSettingDlg()->hide();

    // A question as the message box shows it, and the SD-card page with its hint.
    CNotifyDlg dlgMsg(pWindow);
    dlgMsg.ShowMsg(QCoreApplication::translate("CDevInitUI",
                                               "The password should include 8 to 32 characters containing at least 2 "
                                               "types of letters, numbers and common symbols (except for ' \" : ; &)."),
                   NOTIFY_OK_CANCEL, false);
    dlgMsg.grab().save(strDir + "/message.png");
    // The box as the screen shows it, margin included, which a widget picture cannot show.
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < SCREENSHOT_SETTLE_MS)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (QScreen* pScreen = dlgMsg.screen())
        pScreen->grabWindow(0, dlgMsg.x(), dlgMsg.y(), dlgMsg.width(), dlgMsg.height())
            .save(strDir + "/message-screen.png");
    dlgMsg.hide();
    pWindow->NavButton(VdProvix::PAGE_SDCARD_INFO)->click();
    QCoreApplication::processEvents();
    pWindow->grab().save(strDir + "/sdcard.png");
    pWindow->NavButton(VdProvix::PAGE_DEV_MANAGER)->click();
}

// Under Xvfb the run script asks for a picture of the main window after the first search and, when it has
// it, for an exit.
void ScheduleScreenshot(VdProvix* pWindow)
{
    const QString strShot = qEnvironmentVariable("VDPROVIX_SCREENSHOT");
    if (strShot.isEmpty())
        return;
    auto* pTimer = new QTimer(pWindow);
    auto* pElapsed = new QElapsedTimer();
    pElapsed->start();
    QObject::connect(pTimer, &QTimer::timeout, pWindow, [pWindow, pTimer, pElapsed, strShot] {
        if (pWindow->IsSearching() || pElapsed->elapsed() < SCREENSHOT_MIN_WAIT_MS ||
            pWindow->GetSDCardInfoUI()->IsBusy() || g_bStartRefreshPending)
            return;
        pTimer->stop();
        delete pElapsed;
        pWindow->grab().save(strShot);
        // The SD-card page's answer to refresh is a box of its own.
        if (qEnvironmentVariableIsSet("VDPROVIX_START_REFRESH"))
            pWindow->GetSDCardInfoUI()->NotifyDlg()->grab().save(QFileInfo(strShot).absolutePath() + "/sd-refresh.png");
        if (qEnvironmentVariableIsSet("VDPROVIX_SCREENSHOT_DIALOGS"))
            GrabDialogs(pWindow, QFileInfo(strShot).absolutePath());
        auto fnQuit = [pWindow] {
            if (qEnvironmentVariableIsSet("VDPROVIX_QUIT_AFTER_SCREENSHOT"))
                pWindow->close();
        };
        if (!ScheduleVideoTabShot(pWindow, QFileInfo(strShot).absolutePath(), fnQuit))
            fnQuit();
    });
    pTimer->start(SCREENSHOT_POLL_MS);
}

int RunMainWindow()
{
    VdProvix* pWindow = VdProvix::GetInstance();
    pWindow->resize(1200, 760);
    pWindow->show();
    // VDPROVIX_START_PAGE opens a page at start (4: SD card); VDPROVIX_START_REFRESH then presses refresh once.
    bool bPage = false;
    const int nStartPage = qEnvironmentVariableIntValue("VDPROVIX_START_PAGE", &bPage);
    if (bPage && pWindow->NavButton(nStartPage)) {
        pWindow->NavButton(nStartPage)->click();
        if (qEnvironmentVariableIsSet("VDPROVIX_START_REFRESH")) {
            g_bStartRefreshPending = true;
            auto* pTimer = new QTimer(pWindow);
            QObject::connect(pTimer, &QTimer::timeout, pWindow, [pWindow, pTimer] {
                if (pWindow->IsSearching())
                    return;
                pTimer->stop();
                g_bStartRefreshPending = false;
                pWindow->RefreshButton()->click();
            });
            pTimer->start(SCREENSHOT_POLL_MS);
        }
    }
    ScheduleScreenshot(pWindow);
    ScheduleSearchTiming(pWindow);
    ScheduleScriptedClose(pWindow);
    const int nExit = QApplication::exec();
    // The manager and the window first; the batch engine outlives the manager's disconnect listener.
    VdProvix::DestroyInstance();
    CDevBatchConfig::DestroyInstance();
    qInfo("VdProvix: process ends");
    return nExit;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    try
    {
        PrepareAppDir();
        LoadStyleSheet(app, VdConst::STYLE_SHEET);
        LoadSettings();
        LoadTranslations();
        ApplyApplicationFont(app, g_strLanguage);
        // Every combo, date, time and spin box of the program, however it was made.
        CWheelBlocker::InstallOnApplication();

        g_pInstanceLock = std::make_unique<CSingleInstanceLock>(VdConst::PRODUCT_TITLE);
        if (!CheckSingleInstance(*g_pInstanceLock))
            return 0;
        return RunMainWindow();
    }
    catch (const std::out_of_range&)
    {
        qDebug("out_of_range");
    }
    catch (const std::length_error&)
    {
        qDebug("length_error");
    }
    catch (const std::bad_weak_ptr&)
    {
        qDebug("bad_weak_ptr");
    }
    return 0;
}
