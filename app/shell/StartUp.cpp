#include "StartUp.h"

#include "widgets/CNotifyDlg.h"

#include "foundation/AppPaths.h"
#include "foundation/CInitInfoCfg.h"
#include "foundation/DebugLogHandler.h"
#include "foundation/FoundationConstants.h"
#include "os/CSingleInstanceLock.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTranslator>

QString g_strAppDir;
QString g_strLanguage;
QTranslator g_translatorApp;
QTranslator g_translatorQt;

void PrepareAppDir()
{
    g_strAppDir = GetAppDir();
    const QString strLogDir = g_strAppDir + VdConst::LOG_FOLDER;
    if (!QDir(strLogDir).exists())
        QDir().mkpath(strLogDir);
}

void LoadSettings()
{
    g_InitInfoCfg.Load(g_strAppDir + VdConst::SETTINGS_FILE);
    g_strLanguage = g_InitInfoCfg.values.Language;
    g_InitInfoCfg.values.UserNameEdited = false;
    g_InitInfoCfg.values.PasswordEdited = false;
    g_InitInfoCfg.values.SearchTipOff = false;
    if (g_InitInfoCfg.values.PrintLogEnable)
        EnableDebugLog(true);
}

bool LoadTranslator(QTranslator& translator, const QString& strDir, const QString& strFile)
{
    // The folder goes apart from the name, so the search only ever shortens the file name, never the folder.
    if (!translator.load(strFile, strDir))
        return false;
    QCoreApplication::installTranslator(&translator);
    return true;
}

void LoadTranslations()
{
    LoadTranslator(g_translatorApp, g_strAppDir + "/Resources/Lang", QString("vdprovix_%1.qm").arg(g_strLanguage));
    LoadTranslator(g_translatorQt, g_strAppDir + "/translations", QString("qt_%1.qm").arg(g_strLanguage));
}

bool CheckSingleInstance(CSingleInstanceLock& lock)
{
    switch (lock.TryLock())
    {
    case CSingleInstanceLock::LOCK_ACQUIRED:
        return true;
    case CSingleInstanceLock::LOCK_HELD_ELSEWHERE:
        // The running instance is left alone: nothing is handed over to it.
        CNotifyDlg::ShowMsgBox(QObject::tr("%1 is already running").arg(QObject::tr("Tavrin Provix")), nullptr,
                               NOTIFY_OK, true);
        return false;
    case CSingleInstanceLock::LOCK_ERROR:
    default:
        CNotifyDlg::ShowMsgBox(QObject::tr("System Error."), nullptr, NOTIFY_OK, true);
        return false;
    }
}
