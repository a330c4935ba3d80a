/*
 * Runs the uninstall on a QThread that the object owns. The constructor moves the object to that
 * thread and queues signalRemove to removeFiles, so emitting the signal from the GUI thread runs
 * the removal there. removeFiles clears the shortcuts and registry keys, then removes each listed
 * data item and program folder that passes its own check. It reports each kept path, and progress
 * in steps of 20.
 */
#include "UnInstallThread.h"

#include "SetupConstants.h"
#include "SetupPublic.h"

#include "os/CFileTree.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QThread>

#include <exception>

namespace {

const char* const DATA_ITEMS[] = {"BrowserCache",        "VdOpenSDK_Log",     "log",
                                  "BkNetSdk_Log",        "User",              "WorkBenchConfig.ini",
                                  "MonitorConfig.ini",   "EscrowConfig.ini",  "Version.ini"};

} // namespace

UnInstallThread::UnInstallThread()
{
    m_pThread = std::make_unique<QThread>();
    moveToThread(m_pThread.get());
    // Queued, so removeFiles runs in the worker thread's event loop rather than in the thread that
    // emits.
    connect(this, &UnInstallThread::signalRemove, this, &UnInstallThread::removeFiles, Qt::QueuedConnection);
    m_pThread->start(QThread::InheritPriority);
}

UnInstallThread::~UnInstallThread()
{
    // Queued after a removal under way, so that removal ends before the thread does.
    m_pThread->quit();
    m_pThread->wait();
}

QStringList UnInstallThread::DataItems(const QString& strDataDir)
{
    QStringList lstItems;
    for (const char* szItem : DATA_ITEMS)
        lstItems << strDataDir + "/" + szItem;
    return lstItems;
}

bool UnInstallThread::IsRemovableProgramFolder(const QString& strFolder)
{
    // The folder must be absolute, end in "/" plus the product title after cleaning, be a real
    // folder rather than a link, hold a regular PROGRAM_FILE that is not a link, and not be marked
    // protected.
    if (strFolder.isEmpty() || !QDir::isAbsolutePath(strFolder))
        return false;
    // The same cleaned text the removal takes, so what is checked is what would be removed.
    const QString strClean = QDir::cleanPath(strFolder);
    if (strClean == "/" || !strClean.endsWith(QString("/") + SetupConst::PRODUCT_TITLE))
        return false;
    if (CFileTree::IsLink(strClean) || !QFileInfo(strClean).isDir())
        return false;
    const QFileInfo program(strClean + "/" + SetupConst::PROGRAM_FILE);
    if (program.isSymLink() || !program.isFile())
        return false;
    // By real paths: a link in HOME or in the folder's parents must not hide that one holds the other.
    return !CFileTree::IsProtected(strClean);
}

bool UnInstallThread::IsRemovableDataItem(const QString& strPath)
{
    // Only a DATA_ITEMS name directly inside a folder ending in "/" plus the product title passes:
    // "<data>/<title>/log" is accepted, while "<data>/<title>/log/x" fails because its parent ends
    // in "/log".
    const QFileInfo info(QDir::cleanPath(strPath));
    const QString strDataDir = info.path();
    if (!strDataDir.endsWith(QString("/") + SetupConst::PRODUCT_TITLE) || CFileTree::IsLink(strDataDir))
        return false;
    for (const char* szItem : DATA_ITEMS)
    {
        if (info.fileName() == szItem)
            return true;
    }
    return false;
}

void UnInstallThread::removeFiles(QStringList qlistConfigPath, QStringList qlistRegeditFiles)
{
    qInfo() << "uninstall:" << qlistConfigPath.size() << "data items," << qlistRegeditFiles.size() << "folders";
    try
    {
        emit signalUpdate(0);
        SetupPublic::RemoveDesktopShortcut(SetupConst::PRODUCT_TITLE);
        emit signalUpdate(20);
        SetupPublic::RemoveStartMenuFolder(SetupConst::PRODUCT_TITLE);
        emit signalUpdate(40);
        SetupPublic::RemoveRegistryKey(SetupConst::UNINSTALL_KEY_PARENT, SetupConst::PRODUCT_TITLE);
        SetupPublic::RemoveRegistryKey(SetupConst::USER_KEY_PARENT, SetupConst::PRODUCT_TITLE);
        emit signalUpdate(60);
        for (const QString& strPath : qlistConfigPath)
        {
            // Paths that do not exist are skipped silently, but one that CFileTree reports as a
            // link, even with a missing target, still goes through the checks.
            if (!QFileInfo::exists(strPath) && !CFileTree::IsLink(strPath))
                continue;
            // A refused or failed item is reported, and the loop goes on to the next one.
            if (!IsRemovableDataItem(strPath) || !SetupPublic::RemovePath(strPath))
                emit signalError(strPath);
        }
        emit signalUpdate(80);
        for (const QString& strPath : qlistRegeditFiles)
        {
            if (!QFileInfo::exists(strPath) && !CFileTree::IsLink(strPath))
                continue;
            if (!IsRemovableProgramFolder(strPath) || !SetupPublic::RemovePath(strPath))
            {
                qWarning() << "program folder kept:" << strPath;
                emit signalError(strPath);
            }
        }
    }
    catch (const std::exception& e)
    {
        // An exception ends the removal at that step; the page still receives 100 and the end
        // signal below.
        qWarning() << "uninstall failed:" << e.what();
    }
    emit signalUpdate(100);
    emit signalUnInstallEnd();
}
