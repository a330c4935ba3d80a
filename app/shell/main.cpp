#include "foundation/AppPaths.h"
#include "foundation/CInitInfoCfg.h"
#include "foundation/DebugLogHandler.h"
#include "foundation/FoundationConstants.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QDir().mkpath(GetAppDir() + VdConst::LOG_FOLDER);

    QFile qss(VdConst::STYLE_SHEET);
    if (qss.open(QIODevice::ReadOnly))
        app.setStyleSheet(QString::fromUtf8(qss.readAll()));

    g_InitInfoCfg.Load(GetAppDir() + VdConst::SETTINGS_FILE);
    if (g_InitInfoCfg.values.PrintLogEnable)
        EnableDebugLog(true);

    QWidget window;
    window.setWindowTitle(VdConst::PRODUCT_TITLE);
    auto* pLayout = new QVBoxLayout(&window);
    pLayout->addWidget(new QLabel(VdConst::PRODUCT_TITLE, &window));
    window.resize(1280, 800);
    window.show();

    // Under Xvfb the run script asks for a picture of the window and an exit.
    const QString strShot = qEnvironmentVariable("VDPROVIX_SCREENSHOT");
    if (!strShot.isEmpty())
    {
        QTimer::singleShot(1500, &window, [&window, strShot] {
            window.grab().save(strShot);
            if (qEnvironmentVariableIsSet("VDPROVIX_QUIT_AFTER_SCREENSHOT"))
                QApplication::quit();
        });
    }
    return app.exec();
}
