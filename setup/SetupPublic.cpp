/*
 * Implements the installer's system operations on top of the os helpers. Paths are checked by
 * folder length and name. Shortcuts are written as desktop entries in the public folders, and the
 * per-user copies are removed. Registry access goes through CRegistry, and processes of the main
 * program are found and stopped by name. The installed state and the user data folder come from
 * registry values and mapped drive roots.
 */
#include "SetupPublic.h"

#include "ISetupPlatform.h"
#include "SetupConstants.h"

#include "os/CDesktopEntry.h"
#include "os/CFileTree.h"
#include "os/CKnownFolders.h"
#include "os/CProcessTable.h"
#include "os/CRegistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>

namespace {

const char* const SHORTCUT_SUFFIX = ".desktop";

QString UserDesktop()
{
    return CKnownFolders::DesktopDir();
}

QString UserStartMenu()
{
    return CKnownFolders::ApplicationsDir();
}

QString PublicDesktop()
{
    return CKnownFolders::MapPath(SetupConst::PUBLIC_DESKTOP);
}

QString CommonStartMenu()
{
    return CKnownFolders::MapPath(SetupConst::COMMON_START_MENU);
}

// cleanPath folds "a//b/" and "a/./b" into "a/b", so differently written forms of one path compare
// equal; links are not resolved.
bool SamePath(const QString& strA, const QString& strB)
{
    return QDir::cleanPath(strA) == QDir::cleanPath(strB);
}

} // namespace

QStringList SetupPublic::ProgramNames()
{
    // Exactly two non-empty names replace the defaults; "a;;b" still counts as two, while "a;b;c"
    // falls back to the built-in pair. Callers index both entries.
    const QStringList lstTest =
        qEnvironmentVariable("VDPROVIX_SETUP_PROGRAM_NAMES").split(';', Qt::SkipEmptyParts);
    if (lstTest.size() == 2)
        return lstTest;
    return {SetupConst::PROGRAM_NAME, SetupConst::PROGRAM_NAME_OLD};
}

QString SetupPublic::ShortcutFile(const QString& strFolder, const QString& strLinkName)
{
    return strFolder + "/" + strLinkName + SHORTCUT_SUFFIX;
}

QString SetupPublic::FolderPart(const QString& strPath)
{
    const QFileInfo info(strPath);
    // An existing folder is its own folder part; a file, or a path not yet created, gives its
    // parent, e.g. "/opt/x/new" gives "/opt/x".
    if (info.isDir())
        return strPath;
    return info.absolutePath();
}

bool SetupPublic::CheckPath(const QString& strPath, QString& strError)
{
    if (strPath.isEmpty())
    {
        strError = tr("Path is null.");
        return false;
    }
    const QString strFolder = FolderPart(strPath);
    // The limit applies to the folder part only, so a 101-character folder fails however short the
    // name is.
    if (strFolder.size() > SetupConst::MAX_FOLDER_LENGTH)
    {
        strError = tr("Path length is too long.");
        return false;
    }
    if (QFileInfo(strPath).isDir())
        return true;
    // Only "/" separates here, so a backslash stays in the name and is refused as on the original system.
    const QString strName = strPath.mid(strPath.lastIndexOf('/') + 1);
    static const QRegularExpression reIllegal(R"([/\\:*?"<>|])");
    // A name is refused for a listed character, a leading space, or a dot that is its only and
    // first dot: ".cfg" fails, while ".a.b" passes because its last dot is at index 2.
    const bool bIllegal = strName.contains(reIllegal) || strName.startsWith(' ') ||
                          (strName.lastIndexOf('.') == 0);
    if (bIllegal)
    {
        strError = tr("File Name contains illegal symbols.");
        return false;
    }
    return true;
}

bool SetupPublic::CheckTargetDir(const QString& strDir, QString& strError)
{
    if (strDir.isEmpty())
    {
        strError = tr("Path is null.");
        return false;
    }
    const QString strFolder = FolderPart(strDir);
    ISetupPlatform& platform = SetupPlatform();
    const qint64 nFree = platform.FreeBytes(strFolder);
    // A negative free size counts as unknown and passes; 104857600 bytes (100 MiB) or less fails.
    if (nFree >= 0 && nFree <= SetupConst::MIN_FREE_BYTES)
    {
        strError = tr("The disk space is less than 100M, please clean the disk.");
        return false;
    }
    static const QRegularExpression reNotAlnum("[^0-9a-zA-Z]");
    QString strProbe;
    // A fresh UUID with its braces and dashes stripped names the probe file, and the loop draws
    // again while that name exists, so the probe does not target an existing file.
    do
    {
        const QString strName = QUuid::createUuid().toString().remove(reNotAlnum);
        strProbe = strFolder + "/" + strName + ".txt";
    } while (QFileInfo::exists(strProbe));
    if (!platform.ProbeWrite(strProbe))
    {
        strError = tr("Dir has no permission.");
        return false;
    }
    return true;
}

bool SetupPublic::CreateDesktopShortcut(const QString& strTarget, const QString& strLinkName)
{
    // An empty folder is a refused mapping: the entry would land at the file system's root.
    if (PublicDesktop().isEmpty())
        return false;
    const QString strPublic = ShortcutFile(PublicDesktop(), strLinkName);
    if (!MakePath(PublicDesktop()) || !CDesktopEntry::Write(strPublic, strLinkName, strTarget))
        return false;
    // Only now, and never the entry just written: the user's and the public desktop are one folder here.
    const QString strUser = ShortcutFile(UserDesktop(), strLinkName);
    if (!SamePath(strUser, strPublic))
        QFile::remove(strUser);
    return true;
}

bool SetupPublic::CreateStartMenuShortcut(const QString& strFolder, const QString& strTarget,
                                          const QString& strLinkName)
{
    if (CommonStartMenu().isEmpty())
        return false;
    // The public start menu gets one subfolder per product. The per-user folder of that name is
    // removed as a whole tree, only after the public entry was written and only when the two paths
    // differ.
    const QString strMenuDir = CommonStartMenu() + "/" + strFolder;
    if (!MakePath(strMenuDir))
        return false;
    if (!CDesktopEntry::Write(ShortcutFile(strMenuDir, strLinkName), strLinkName, strTarget))
        return false;
    const QString strUserDir = UserStartMenu() + "/" + strFolder;
    if (!SamePath(strUserDir, strMenuDir))
        RemovePath(strUserDir);
    return true;
}

bool SetupPublic::RemoveDesktopShortcut(const QString& strLinkName)
{
    // The results of the removals are ignored; true is returned even when neither file existed.
    if (!PublicDesktop().isEmpty())
        QFile::remove(ShortcutFile(PublicDesktop(), strLinkName));
    QFile::remove(ShortcutFile(UserDesktop(), strLinkName));
    return true;
}

bool SetupPublic::RemoveStartMenuFolder(const QString& strFolder)
{
    if (strFolder.isEmpty() || CommonStartMenu().isEmpty())
        return false;
    return RemovePath(CommonStartMenu() + "/" + strFolder);
}

bool SetupPublic::MakePath(const QString& strDir)
{
    return QDir().mkpath(strDir) && QFileInfo(strDir).isDir();
}

bool SetupPublic::RemovePath(const QString& strPath)
{
    return CFileTree::Remove(strPath);
}

bool SetupPublic::WriteRegistryValue(const QString& strKey, const QString& strName, const QString& strValue)
{
    // The outcome is reported, so the install can say which values it could not write.
    return CRegistry::SetValue(strKey, strName, strValue);
}

bool SetupPublic::ReadRegistryValue(const QString& strKey, const QString& strName, QString& strValue)
{
    // A missing value cannot be told apart from an empty one by the result, so callers test the
    // text, as IsInstalled does with "1".
    strValue = CRegistry::Value(strKey, strName).toString();
    return true;
}

bool SetupPublic::RemoveRegistryKey(const QString& strKey, const QString& strSubKey)
{
    // With an empty subkey nothing is removed, so the call cannot reach the parent key itself; the
    // result is true either way.
    if (!strSubKey.isEmpty())
        CRegistry::RemoveKey(strKey + "\\" + strSubKey);
    return true;
}

int SetupPublic::IsProcessRunning(const QByteArray& baName)
{
    // Empty names and names longer than MAX_PROCESS_NAME (259 bytes) are refused before any
    // lookup; 0 means no process was found.
    if (baName.isEmpty() || baName.size() > SetupConst::MAX_PROCESS_NAME)
        return PROC_BAD_NAME;
    QList<pid_t> lstPids;
    if (!CProcessTable::FindByName(QString::fromLocal8Bit(baName), lstPids))
        return PROC_LOOKUP_FAILED;
    return lstPids.isEmpty() ? 0 : PROC_RUNNING;
}

int SetupPublic::KillProcess(const QByteArray& baName)
{
    if (baName.isEmpty() || baName.size() > SetupConst::MAX_PROCESS_NAME)
        return PROC_BAD_NAME;
    QList<pid_t> lstPids;
    if (!CProcessTable::FindByName(QString::fromLocal8Bit(baName), lstPids))
        return PROC_ENUM_FAILED;
    if (lstPids.isEmpty())
        return PROC_NOT_FOUND;
    // Only the first process found by that name is passed to Kill, and its outcome alone decides
    // the code.
    switch (CProcessTable::Kill(lstPids.first()))
    {
    case CProcessTable::KILL_OK:
        return PROC_KILLED;
    case CProcessTable::KILL_NOT_ALLOWED:
        return PROC_NO_ACCESS;
    case CProcessTable::KILL_FAILED:
        break;
    }
    return PROC_KILL_FAILED;
}

bool SetupPublic::IsInstalled(QString& strDir)
{
    QString strInstalled;
    ReadRegistryValue(SetupConst::USER_KEY, SetupConst::VALUE_INSTALLED, strInstalled);
    // Only the exact text "1" counts as installed; the folder then comes from the Default value
    // and may be empty.
    if (strInstalled != "1")
        return false;
    ReadRegistryValue(SetupConst::USER_KEY, SetupConst::VALUE_DEFAULT, strDir);
    return true;
}

QString SetupPublic::GetUserDataDir(const QString& strMode)
{
    static const char* const DRIVES[] = {"C:", "D:", "E:", "F:", "G:"};
    const QString strTitle = SetupConst::PRODUCT_TITLE;
    for (const char* szDrive : DRIVES)
    {
        const QString strPublic = CKnownFolders::MapPath(QString(szDrive) + SetupConst::PUBLIC_DATA_ROOT);
        if (strPublic.isEmpty())
            continue;
        // In uninstall mode, the first drive whose public root holds an existing product folder
        // wins. Any other mode takes the first public root that exists and returns the product
        // folder under it, which may not exist yet.
        if (strMode == SetupConst::MODE_UNINSTALL)
        {
            if (QFileInfo(strPublic + "/" + strTitle).isDir())
                return strPublic + "/" + strTitle;
        }
        else if (QFileInfo(strPublic).isDir())
        {
            return strPublic + "/" + strTitle;
        }
    }
    return QString();
}

bool SetupPublic::CollectInstallFiles(const QString& strSrc, QStringList& lstSrc, const QString& strDst,
                                      QStringList& lstDst)
{
    // Each path is appended before its contents are visited, so a folder comes before its entries
    // and both lists stay index-aligned.
    lstSrc.append(strSrc);
    lstDst.append(strDst);
    const QFileInfo info(strSrc);
    // A link to a folder is listed as one entry: following it could loop or pull in files from elsewhere.
    if (info.isSymLink() || !info.isDir())
        return true;
    const QStringList lstEntries =
        QDir(strSrc).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                               QDir::Unsorted);
    for (const QString& strEntry : lstEntries)
    {
        if (!CollectInstallFiles(strSrc + "/" + strEntry, lstSrc, strDst + "/" + strEntry, lstDst))
            return false;
    }
    return true;
}
