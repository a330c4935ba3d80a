#include "StartUp.h"

#include "widgets/CBaseDlg.h"

#include "foundation/FoundationConstants.h"
#include "os/CSingleInstanceLock.h"

#include <QApplication>
#include <QTimer>

#include <memory>
#include <stdexcept>

namespace {

// Held until the process ends, so a second start sees this one running.
std::unique_ptr<CSingleInstanceLock> g_pInstanceLock;

// Under Xvfb the run script asks for a picture of the main window and, when it has it, for an exit.
void ScheduleScreenshot(QWidget* pWindow)
{
    const QString strShot = qEnvironmentVariable("VDPROVIX_SCREENSHOT");
    if (strShot.isEmpty())
        return;
    QTimer::singleShot(1500, pWindow, [pWindow, strShot] {
        pWindow->grab().save(strShot);
        if (qEnvironmentVariableIsSet("VDPROVIX_QUIT_AFTER_SCREENSHOT"))
            QApplication::quit();
    });
}

int RunMainWindow()
{
    // TODO: the main window takes this frame's place once it lands; until then the frame alone starts,
    // shows, closes and tears down.
    auto pWindow = std::make_unique<CBaseDlg>(nullptr);
    pWindow->SetTitle(QObject::tr("Tavrin Provix"));
    pWindow->SetMinMaxButtonsVisible(true, true);
    pWindow->resize(1200, 760);
    pWindow->show();
    ScheduleScreenshot(pWindow.get());
    const int nExit = QApplication::exec();
    pWindow.reset();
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
