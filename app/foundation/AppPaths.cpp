/*
 * Gives the program's folder unless an override has been set. A mutex guards the override string
 * between SetAppDirOverride and GetAppDir.
 */
#include "AppPaths.h"

#include <QCoreApplication>

#include <mutex>

namespace {

std::mutex g_mtxAppDir;
QString g_strOverride;

} // namespace

QString GetAppDir()
{
    {
        std::lock_guard<std::mutex> lock(g_mtxAppDir);
        if (!g_strOverride.isEmpty())
            return g_strOverride;
    }
    return QCoreApplication::applicationDirPath();
}

void SetAppDirOverride(const QString& strDir)
{
    std::lock_guard<std::mutex> lock(g_mtxAppDir);
    g_strOverride = strDir;
}
