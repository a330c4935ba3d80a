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
#include <QFont>
#include <QStringList>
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

void ApplyApplicationFont(QApplication& app, const QString& strLanguage)
{
    // Chinese glyphs missing from a Latin face come from the sans-serif CJK face, never from whatever
    // serif face the system would pick; this covers the families the code and the style sheet name.
    for (const char* szFamily : {"Noto Sans", "DejaVu Sans", "Arial", "Microsoft YaHei", "Sans Serif"})
        QFont::insertSubstitution(szFamily, VdConst::CJK_FONT_FAMILY);
    const bool bChinese = strLanguage == "zh";
    QFont font = app.font();
    font.setFamilies(bChinese ? QStringList{VdConst::CJK_FONT_FAMILY, VdConst::LATIN_FONT_FAMILY}
                              : QStringList{VdConst::LATIN_FONT_FAMILY, VdConst::CJK_FONT_FAMILY});
    app.setFont(font);
    // In Chinese the CJK face draws the whole text, so Latin words inside a label ("IP", "SD") match it.
    if (bChinese)
        app.setStyleSheet(app.styleSheet()
                          + QString("\nQWidget { font-family: \"%1\", \"%2\", sans-serif; }\n")
                                .arg(VdConst::CJK_FONT_FAMILY, VdConst::LATIN_FONT_FAMILY));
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
