#include "CKnownFolders.h"

#include <QDir>
#include <QRegularExpression>
#include <QStandardPaths>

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
    QString strClean = strPath;
    strClean.replace('\\', '/');
    QString strRest;
    if (StartsWithFolder(strClean, PUBLIC_DESKTOP, strRest))
        return DesktopDir() + strRest;
    if (StartsWithFolder(strClean, COMMON_START_MENU, strRest))
        return ApplicationsDir() + strRest;
    static const QRegularExpression reDrive("^([A-Za-z]):(/.*)?$");
    const QRegularExpressionMatch match = reDrive.match(strClean);
    if (match.hasMatch())
        return QDir::cleanPath(DriveRoot() + "/" + match.captured(1).toUpper() + match.captured(2));
    return strClean;
}
