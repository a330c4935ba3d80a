/*
 * Holds the installer's shared run state and its translator, and builds the titles the pages show
 * from the translated product title.
 */
#include "SetupGlobals.h"

#include "SetupConstants.h"

#include "foundation/AppPaths.h"

#include <QCoreApplication>
#include <QTranslator>

QString g_strSetupMode;
QString g_strSetupPath;
QString g_strSetupLanguage;
QTranslator g_setupTranslator;

void InitSetupResources()
{
    // The static initializer runs the resource registration once per process, however often this
    // function is called.
    static const bool s_bDone = [] {
        Q_INIT_RESOURCE(VdSetup);
        return true;
    }();
    Q_UNUSED(s_bDone);
}

QString SetupProductTitle()
{
    return QCoreApplication::translate("Setup", SetupConst::PRODUCT_TITLE);
}

QString SetupWindowTitle(const QString& strModeWord)
{
    const QString strFormat = strModeWord == SetupConst::MODE_UNINSTALL
                                  ? QCoreApplication::translate("Setup", "%1 %2 uninstall")
                                  : QCoreApplication::translate("Setup", "%1 %2 install");
    return strFormat.arg(SetupProductTitle(), SetupConst::SETUP_VERSION);
}

bool LoadSetupTranslation(const QString& strLanguage)
{
    // The translator is removed first, so an empty code or a failed load leaves no earlier
    // language active and the source texts show.
    QCoreApplication::removeTranslator(&g_setupTranslator);
    if (strLanguage.isEmpty())
        return false;
    const QString strFile = QString("%1/VdSetup_%2.qm").arg(GetAppDir() + SetupConst::LANG_FOLDER, strLanguage);
    if (!g_setupTranslator.load(strFile))
        return false;
    QCoreApplication::installTranslator(&g_setupTranslator);
    return true;
}
