/*
 * Runs the file work of an install on a private QThread. OnStartInstall stores the paths, waits
 * for the unpacked program and for a settled tree, and then lists source and destination pairs and
 * reports their count. The page then asks for each index through SignalInstallFile. Every copy
 * goes through a part file that is renamed into place, and each one reports its result and
 * progress. An index past the end writes the shortcuts and registry values and reports 100. All
 * slots arrive queued on the one worker thread, so they share m_lstSrc, m_lstDst and the paths
 * without running at the same time. m_bStop ends the polling loops early.
 */
#include "InstallThread.h"

#include "SetupConstants.h"
#include "SetupPublic.h"

#include "foundation/IClock.h"
#include "os/CFileTree.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cstdio>
#include <exception>

#ifndef VD_SETUP_PUBLISHER
#define VD_SETUP_PUBLISHER "Tavrin Software Works"
#endif

namespace {

// The temporary name beside the target while its bytes are written.
const char* const PART_SUFFIX = ".vdsetup-part";
// 256 KiB is read and written per step.
const qint64 COPY_CHUNK = 256 * 1024;

// Names, sizes and times of every entry; equal snapshots mean nothing was written in between.
QString TreeSnapshot(const QString& strRoot)
{
    QStringList lstSrc;
    QStringList lstDst;
    // The root is passed as both source and target because only lstSrc is used here.
    SetupPublic::CollectInstallFiles(strRoot, lstSrc, strRoot, lstDst);
    QString strSnapshot;
    for (const QString& strPath : lstSrc)
    {
        const QFileInfo info(strPath);
        // A link's size is written as -1, so the size of whatever it points at does not go into
        // the snapshot.
        strSnapshot += QString("%1|%2|%3\n")
                           .arg(strPath)
                           .arg(info.isSymLink() ? -1 : info.size())
                           .arg(info.lastModified().toMSecsSinceEpoch());
    }
    return strSnapshot;
}

bool ExistsNoFollow(const QString& strPath)
{
    // QFileInfo::exists follows links, so a dangling link reads as absent; IsLink also catches
    // that case.
    return QFileInfo::exists(strPath) || CFileTree::IsLink(strPath);
}

QString WithProductFolder(const QString& strFolder)
{
    const QString strTail = QString("/") + SetupConst::PRODUCT_TITLE;
    // For example, "/opt" becomes "/opt/<title>", and a path that already ends in "/<title>" is
    // left as it is, so a retry never nests the folder twice.
    return strFolder.endsWith(strTail) ? strFolder : strFolder + strTail;
}

} // namespace

InstallThread::InstallThread()
{
    // The registration lets the queued SignalInstallRes carry the struct from this thread to the
    // GUI thread.
    qRegisterMetaType<InstallResultInfo>("InstallResultInfo");
    m_pThread = std::make_unique<QThread>();
    // This object moves before the thread starts, so every queued slot below runs on m_pThread.
    moveToThread(m_pThread.get());
    // The connections are queued so that an emit from the GUI thread runs the slot on the worker
    // thread.
    connect(this, &InstallThread::SignalStartInstall, this, &InstallThread::OnStartInstall, Qt::QueuedConnection);
    connect(this, &InstallThread::SignalInstallFile, this, &InstallThread::OnInstallFile, Qt::QueuedConnection);
    m_pThread->start(QThread::InheritPriority);
}

InstallThread::~InstallThread()
{
    // The stop flag is set first because quit() takes effect only after the running slot returns,
    // and a slot stuck in a wait loop returns only on m_bStop or its time limit.
    m_bStop = true;
    m_pThread->quit();
    m_pThread->wait();
}

QString InstallThread::AwaitedFile(const QString& strTempPath)
{
    return QString("%1/%2/%3").arg(strTempPath, SetupConst::PRODUCT_TITLE, SetupConst::PROGRAM_FILE);
}

void InstallThread::ReportProgress(int nPercent, const QStringList& lstNotWritten)
{
    InstallResultInfo stInfo;
    stInfo.iType = InstallResultInfo::TYPE_PROGRESS;
    stInfo.iProcess = nPercent;
    stInfo.lstNotWritten = lstNotWritten;
    emit SignalInstallRes(stInfo);
}

void InstallThread::ReportFile(int nRet, const QString& strFile)
{
    InstallResultInfo stInfo;
    stInfo.iType = InstallResultInfo::TYPE_FILE;
    stInfo.iRet = nRet;
    stInfo.strFile = strFile;
    emit SignalInstallRes(stInfo);
}

void InstallThread::OnStartInstall(QString strInstallPath, QString strTempPath, QString strType,
                                   QString strSystemLanguage)
{
    m_strInstallPath = strInstallPath;
    m_strTempPath = strTempPath;
    m_strType = strType;
    m_strLanguage = strSystemLanguage;
    qInfo() << "install into" << strInstallPath << "from" << strTempPath << "mode" << strType;
    // The 0% report goes out before the wait, so the page shows the install has begun.
    ReportProgress(0);
    WaitAndList();
}

bool InstallThread::OnWaitFileExist(QString strTempPath)
{
    const QString strFile = AwaitedFile(strTempPath);
    IClock& clock = GetClock();
    const int64_t nStart = clock.ElapsedMs();
    while (!QFileInfo(strFile).isFile())
    {
        if (m_bStop)
            return false;
        // The time is measured on the injectable clock, so a test can move past the ten-minute
        // limit without waiting for it.
        if (clock.ElapsedMs() - nStart >= WAIT_EXE_LIMIT_MS)
            return false;
        clock.SleepFor(POLL_MS);
    }
    return true;
}

bool InstallThread::WaitTreeStable(const QString& strRoot)
{
    IClock& clock = GetClock();
    QString strLast = TreeSnapshot(strRoot);
    int64_t nSince = clock.ElapsedMs();
    // Every change seen restarts the count, so the loop ends only after STABLE_TREE_MS with no
    // change. For example, if a difference is seen at 700 ms, listing begins no earlier than 2700
    // ms.
    while (clock.ElapsedMs() - nSince < STABLE_TREE_MS)
    {
        if (m_bStop)
            return false;
        clock.SleepFor(POLL_MS);
        const QString strNow = TreeSnapshot(strRoot);
        if (strNow != strLast)
        {
            strLast = strNow;
            nSince = clock.ElapsedMs();
        }
    }
    return true;
}

void InstallThread::WaitAndList()
{
    try
    {
        if (!OnWaitFileExist(m_strTempPath))
        {
            // Told once; the page's Retry asks again with an index below 0 and the wait starts over.
            if (!m_bStop)
            {
                qWarning() << "the unpacked program did not appear:" << AwaitedFile(m_strTempPath);
                // The failure is reported as the program file with code 2, the same code a failed
                // copy uses.
                ReportFile(2, SetupConst::PROGRAM_FILE);
            }
            return;
        }
        m_strSourceRoot = m_strTempPath + "/" + SetupConst::PRODUCT_TITLE;
        ReportProgress(5);
        // The package may still be unpacking beside the program: list only a tree that has settled.
        if (!WaitTreeStable(m_strSourceRoot))
            return;
        ReportProgress(10);
        m_strInstallPath = WithProductFolder(m_strInstallPath);
        // The lists are cleared so that a repeated listing does not append the files a second
        // time.
        m_lstSrc.clear();
        m_lstDst.clear();
        SetupPublic::CollectInstallFiles(m_strSourceRoot, m_lstSrc, m_strInstallPath, m_lstDst);
        InstallResultInfo stInfo;
        stInfo.iType = InstallResultInfo::TYPE_START;
        stInfo.iFileCount = m_lstSrc.size();
        emit SignalInstallRes(stInfo);
    }
    catch (const std::exception& e)
    {
        qWarning() << "install listing failed:" << e.what();
        ReportFile(2, SetupConst::PROGRAM_FILE);
    }
}

void InstallThread::OnInstallFile(int iFileIndex)
{
    // A negative index, or a request before any listing exists, runs the wait and the listing
    // again instead of copying.
    if (iFileIndex < 0 || m_lstSrc.isEmpty())
    {
        WaitAndList();
        return;
    }
    const int nCount = m_lstSrc.size();
    if (iFileIndex >= nCount)
    {
        // The page asks once more with an index equal to the count to trigger the final step.
        FinishInstall();
        return;
    }
    // The result starts at 2, so an exception thrown during the copy is reported as a failed copy.
    int nRet = 2;
    try
    {
        nRet = CopyLocalFile(m_lstSrc[iFileIndex], m_lstDst[iFileIndex], true);
    }
    catch (const std::exception& e)
    {
        qWarning() << "copy failed:" << e.what();
    }
    ReportFile(nRet, QFileInfo(m_lstSrc[iFileIndex]).fileName());
    // After a failed copy no progress is sent, and the page decides whether to retry the same
    // index.
    if (nRet != 0)
        return;
    // Copies fill the range from 10 to below 80. For example, index 35 of 70 gives 35*70/70+10 =
    // 45, and the last index, 69, gives 79.
    ReportProgress(iFileIndex * 70 / nCount + 10);
}

void InstallThread::FinishInstall()
{
    const QString strFolder = m_strInstallPath;
    const QString strExe = strFolder + "/" + SetupConst::PROGRAM_FILE;
    const QString strUninst = strFolder + "/" + SetupConst::UNINSTALLER_FILE;
    const QString strTitle = SetupConst::PRODUCT_TITLE;
    QStringList lstNotWritten;
    // Failed shortcuts do not stop the install; they are collected and reported with 100.
    if (!SetupPublic::CreateStartMenuShortcut(strTitle, strExe, strTitle))
        lstNotWritten << strTitle + "/" + strTitle;
    if (!SetupPublic::CreateStartMenuShortcut(strTitle, strUninst, SetupConst::START_MENU_UNINSTALL))
        lstNotWritten << strTitle + "/" + SetupConst::START_MENU_UNINSTALL;
    ReportProgress(90);

    struct REG_VALUE
    {
        const char* szKey;
        const char* szName;
        QString strValue;
    };
    // Each value is written separately, and each failure is listed as "key\name".
    const REG_VALUE VALUES[] = {
        {SetupConst::UNINSTALL_KEY, "DisplayName", strTitle},
        {SetupConst::UNINSTALL_KEY, "UninstallPath", strFolder},
        {SetupConst::UNINSTALL_KEY, "UninstallString", strUninst},
        {SetupConst::UNINSTALL_KEY, "DisplayVersion", SetupConst::REGISTRY_VERSION},
        {SetupConst::UNINSTALL_KEY, "Publisher", tr(VD_SETUP_PUBLISHER)},
        {SetupConst::UNINSTALL_KEY, "DisplayIcon", strExe},
        {SetupConst::USER_KEY, "Default", strFolder},
        {SetupConst::USER_KEY, "installed", "1"},
        {SetupConst::USER_KEY, "version", SetupConst::REGISTRY_VERSION},
        {SetupConst::USER_KEY, "Language", m_strLanguage},
    };
    for (const REG_VALUE& stValue : VALUES)
    {
        if (!SetupPublic::WriteRegistryValue(stValue.szKey, stValue.szName, stValue.strValue))
            lstNotWritten << QString("%1\\%2").arg(stValue.szKey, stValue.szName);
    }
    qInfo() << "install finished in" << strFolder << "not written:" << lstNotWritten.size();
    ReportProgress(100, lstNotWritten);
}

int InstallThread::CopyLink(const QString& strSrc, const QString& strDst)
{
    const QFileInfo info(strSrc);
    const QString strTarget = info.symLinkTarget();
    const QString strRoot = QDir::cleanPath(m_strSourceRoot);
    // symLinkTarget resolves the link's text against its folder; only a target inside the tree is kept.
    if (strRoot.isEmpty() || !(QDir::cleanPath(strTarget) + "/").startsWith(strRoot + "/"))
    {
        qWarning() << "link pointing out of the unpacked tree skipped:" << strSrc;
        // A skipped link still returns 0, so it does not stop the install.
        return 0;
    }
    if (ExistsNoFollow(strDst))
    {
        const QFileInfo dst(strDst);
        // A real folder in the link's place is never deleted, and that case returns 1.
        if ((dst.isDir() && !dst.isSymLink()) || !QFile::remove(strDst))
            return 1;
    }
    // The link is recreated with a relative target, so it points to the same entry inside the
    // installed tree as it did inside the unpacked tree.
    const QString strRelative = QDir(info.absolutePath()).relativeFilePath(QDir::cleanPath(strTarget));
    return QFile::link(strRelative, strDst) ? 0 : 2;
}

int InstallThread::CopyLocalFile(QString strSrc, QString strDst, bool bCover)
{
    const QFileInfo src(strSrc);
    // This check comes before isDir() because isDir() follows links.
    if (src.isSymLink())
        return CopyLink(strSrc, strDst);
    if (src.isDir())
    {
        // A link in place of a folder would send the copies elsewhere.
        if (CFileTree::IsLink(strDst) && !QFile::remove(strDst))
            return 2;
        // The path is checked again after MakePath, so a link that appears in the meantime still
        // counts as a failure.
        return SetupPublic::MakePath(strDst) && !CFileTree::IsLink(strDst) ? 0 : 2;
    }
    if (ExistsNoFollow(strDst))
    {
        if (!bCover)
            return 2;
        const QFileInfo dst(strDst);
        // A folder in the file's place is never deleted with its contents.
        if (dst.isDir() && !dst.isSymLink())
            return 1;
        if (!QFile::remove(strDst))
            return 1;
    }
    // A source that is neither a folder nor a regular file (a device or socket) is refused.
    if (!src.isFile())
        return 2;

    QFile fileIn(strSrc);
    if (!fileIn.open(QIODevice::ReadOnly))
        return 2;
    const QString strPart = strDst + PART_SUFFIX;
    // A part file left by an earlier attempt is removed, because NewOnly would otherwise refuse to
    // open it.
    if (CFileTree::IsLink(strPart) || QFileInfo::exists(strPart))
        QFile::remove(strPart);
    QFile fileOut(strPart);
    // NewOnly never opens through a link; Unbuffered makes a short write (a full disk) show.
    if (!fileOut.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
        return 2;
    bool bOk = true;
    while (bOk && !fileIn.atEnd())
    {
        const QByteArray baChunk = fileIn.read(COPY_CHUNK);
        // An empty read counts as failure only when the file reports an error; an empty read at
        // the end is normal.
        if (baChunk.isEmpty() && fileIn.error() != QFile::NoError)
            bOk = false;
        else if (fileOut.write(baChunk) != baChunk.size())
            bOk = false;
    }
    fileOut.close();
    fileIn.close();
    // A file still being written is copied again later rather than left cut.
    if (bOk && QFileInfo(strPart).size() != QFileInfo(strSrc).size())
        bOk = false;
    if (bOk)
        bOk = QFile::setPermissions(strPart, QFile::permissions(strSrc));
    if (bOk)
        bOk = std::rename(QFile::encodeName(strPart).constData(), QFile::encodeName(strDst).constData()) == 0;
    if (!bOk)
    {
        // Any failure leaves no part file behind and returns 2.
        QFile::remove(strPart);
        return 2;
    }
    return 0;
}
