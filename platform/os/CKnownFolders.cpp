#include "CKnownFolders.h"

#include <QDir>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringList>

namespace {

const char* const PUBLIC_DESKTOP = "C:/Users/Public/Desktop";
const char* const COMMON_START_MENU = "C:/ProgramData/Microsoft/Windows/Start Menu/Programs";

// True when strPath is strPrefix or lies below it, compared without regard to case as drive paths are.
bool StartsWithFolder(const QString& strPath, const QString& strPrefix, QString& strRest)
{
    if (!strPath.startsWith(strPrefix, Qt::CaseInsensitive))
        return false;
    const QString strTail = strPath.mid(strPrefix.size());
    if (!strTail.isEmpty() && !strTail.startsWith('/'))
        return false;
    strRest = strTail;
    return true;
}

// The path below a drive's root with "." and ".." taken as Windows does: ".." at the root stays there, so a
// mapped path never climbs out of the folder it is mapped to.
QString CleanBelowRoot(const QString& strRest)
{
    QStringList lstParts;
    for (const QString& strPart : strRest.split('/', Qt::SkipEmptyParts))
    {
        if (strPart == "..")
        {
            if (!lstParts.isEmpty())
                lstParts.removeLast();
        }
        else if (strPart != ".")
        {
            lstParts << strPart;
        }
    }
    return lstParts.isEmpty() ? QString() : "/" + lstParts.join('/');
}

} // namespace

QString CKnownFolders::DriveRoot()
{
    const QString strRoot = qEnvironmentVariable("VDPROVIX_DRIVE_ROOT");
    if (!strRoot.isEmpty())
        return QDir::cleanPath(strRoot);
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Tavrin Provix/drives";
}

QString CKnownFolders::DesktopDir()
{
    const QString strDesktop = qEnvironmentVariable("XDG_DESKTOP_DIR");
    if (!strDesktop.isEmpty())
        return QDir::cleanPath(strDesktop);
    return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
}

QString CKnownFolders::ApplicationsDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
}

QString CKnownFolders::MapPath(const QString& strPath)
{
    // The whole text is mapped or nothing: the system would end the path at a NUL and read another one.
    if (strPath.contains(QChar(0)))
        return QString();
    QString strClean = strPath;
    strClean.replace('\\', '/');
    // Only a drive path has a place here. A drive-relative path ("C:x"), a UNC or device path ("//server",
    // "//?/C:") or any other text would land outside the mapped folders, so it is refused.
    static const QRegularExpression reDrive("\\A([A-Za-z]):(/.*)\\z",
                                            QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = reDrive.match(strClean);
    if (!match.hasMatch())
        return QString();
    // Cleaned before the prefixes are matched, so ".." never leads out of the folder a prefix maps to.
    const QString strLetter = match.captured(1).toUpper();
    const QString strBelowRoot = CleanBelowRoot(match.captured(2));
    const QString strWindows = strLetter + ":" + strBelowRoot;
    QString strRest;
    if (StartsWithFolder(strWindows, PUBLIC_DESKTOP, strRest))
        return DesktopDir() + strRest;
    if (StartsWithFolder(strWindows, COMMON_START_MENU, strRest))
        return ApplicationsDir() + strRest;
    return QDir::cleanPath(DriveRoot() + "/" + strLetter + strBelowRoot);
}
