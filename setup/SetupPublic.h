#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

// The installer's operations on the system: path checks, shortcuts, registry, processes of the main
// program, the installed state, the user data folder and the list of unpacked files. Static only; safe on
// any thread.
class SetupPublic : public QObject
{
    Q_OBJECT

public:
    // Codes of the process operations.
    enum PROCESS_CODE
    {
        PROC_KILLED = 0,
        PROC_RUNNING = 1,
        PROC_KILL_FAILED = 602,
        PROC_NOT_FOUND = 603,
        PROC_NO_ACCESS = 604,
        PROC_LOOKUP_FAILED = 605,
        PROC_BAD_NAME = 632,
        PROC_ENUM_FAILED = 701,
    };

    static bool CheckPath(const QString& strPath, QString& strError);
    static bool CheckTargetDir(const QString& strDir, QString& strError);

    static bool CreateDesktopShortcut(const QString& strTarget, const QString& strLinkName);
    static bool CreateStartMenuShortcut(const QString& strFolder, const QString& strTarget,
                                        const QString& strLinkName);
    static bool RemoveDesktopShortcut(const QString& strLinkName);
    static bool RemoveStartMenuFolder(const QString& strFolder);

    static bool MakePath(const QString& strDir);
    static bool RemovePath(const QString& strPath);

    static bool WriteRegistryValue(const QString& strKey, const QString& strName, const QString& strValue);
    static bool ReadRegistryValue(const QString& strKey, const QString& strName, QString& strValue);
    static bool RemoveRegistryKey(const QString& strKey, const QString& strSubKey);

    static int IsProcessRunning(const QByteArray& baName);
    static int KillProcess(const QByteArray& baName);

    static bool IsInstalled(QString& strDir);
    static QString GetUserDataDir(const QString& strMode);
    static bool CollectInstallFiles(const QString& strSrc, QStringList& lstSrc, const QString& strDst,
                                    QStringList& lstDst);

    // The main program's executable names (the test setting replaces them).
    static QStringList ProgramNames();
    // The shortcut file for a link name in a folder: "<folder>/<name>.desktop".
    static QString ShortcutFile(const QString& strFolder, const QString& strLinkName);
    // Folder part of CheckPath: the path when it is a folder, else its parent's absolute path.
    static QString FolderPart(const QString& strPath);

private:
    SetupPublic() = default;
};
