/*
 * Checks export targets and gives the device SDK 8-bit file paths. Free space comes from the
 * system or from a provider installed by a test. The two export checks test the path, then the
 * free space and write access. ToLocal8BitFilePath tries the path itself first. When that has no
 * 8-bit form, it copies the file to a private temporary file. That copy belongs either to the
 * caller or to a list that is cleared when the program ends.
 */
#include "PathChecks.h"

#include "TextChecks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QStorageInfo>
#include <QTemporaryFile>
#include <QUuid>

#include <cstdio>
#include <mutex>
#include <vector>

namespace {

// This mutex guards g_fnFreeSpace, since a test may replace the provider while other threads query
// the disk.
std::mutex g_mtxFreeSpace;
FREE_SPACE_PROVIDER g_fnFreeSpace;

// Copies made for callers that do not keep them; removed when the program ends.
class CLeftCopies
{
public:
    // This destructor runs when static objects are destroyed at exit, and removes every copy no
    // caller owns. A copy that cannot be removed is left behind without any report.
    ~CLeftCopies()
    {
        for (const QByteArray& baPath : m_vecPaths)
            std::remove(baPath.constData());
    }
    void Add(const QByteArray& baNativePath)
    {
        std::lock_guard<std::mutex> lock(m_mtx);
        m_vecPaths.push_back(baNativePath);
    }

private:
    std::mutex m_mtx;
    std::vector<QByteArray> m_vecPaths;
};

// A function-local static is built on first use, so copies made during static setup still find the
// list.
CLeftCopies& LeftCopies()
{
    static CLeftCopies s_copies;
    return s_copies;
}

// The folder itself, or the folder of the file.
QString ExportFolder(const QFileInfo& fi)
{
    return fi.isDir() ? fi.absoluteFilePath() : fi.absolutePath();
}

bool IsUsableFileName(const QString& strName)
{
    // Empty names, names starting with a space and names holding any character that Windows
    // forbids are refused.
    if (strName.isEmpty() || strName.startsWith(' '))
        return false;
    for (QChar ch : strName)
    {
        if (QStringLiteral("/\\:*?\"><|").contains(ch))
            return false;
    }
    // A name whose only dot leads is hidden.
    return strName.lastIndexOf('.') != 0;
}

// This is true when decoding the 8-bit bytes gives back the exact string, meaning no character was
// lost to the local code page.
bool RoundTrips(const QString& str, const QByteArray& baLocal)
{
    return QString::fromLocal8Bit(baLocal) == str;
}

// The file copied into a private temporary file (owner-only, unpredictable name); empty on failure.
std::unique_ptr<QTemporaryFile> CopyToPrivateTempFile(const QString& strPath)
{
    // The original suffix is kept so the SDK still sees the file type. A file without a suffix
    // gets ".bin".
    const QString strSuffix = QFileInfo(strPath).suffix();
    auto pCopy = std::make_unique<QTemporaryFile>(QDir::tempPath() + "/VdUpgrade_XXXXXX."
                                                  + (strSuffix.isEmpty() ? QStringLiteral("bin") : strSuffix));
    QFile fileSource(strPath);
    if (!pCopy->open() || !fileSource.open(QIODevice::ReadOnly))
        return nullptr;
    constexpr qint64 COPY_CHUNK = 1 << 20;
    // The file is copied in 1 MiB chunks so large firmware is never held in memory whole. A short
    // write or an empty read before the end abandons the copy.
    while (!fileSource.atEnd())
    {
        const QByteArray baChunk = fileSource.read(COPY_CHUNK);
        if (baChunk.isEmpty() || pCopy->write(baChunk) != baChunk.size())
            return nullptr;
    }
    if (fileSource.error() != QFileDevice::NoError || !pCopy->flush())
        return nullptr;
    // Closing keeps the file on disk, because the QTemporaryFile removes it only when it is
    // destroyed.
    pCopy->close();
    return pCopy;
}

} // namespace

qint64 GetUserFreeDiskBytes(const QString& strDir)
{
    // The provider is copied under the lock and called outside it, so a slow or reentrant provider
    // does not block SetFreeSpaceProvider.
    FREE_SPACE_PROVIDER fnProvider;
    {
        std::lock_guard<std::mutex> lock(g_mtxFreeSpace);
        fnProvider = g_fnFreeSpace;
    }
    if (fnProvider)
        return fnProvider(strDir);
    // An invalid or unready volume gives -1, which callers read as unknown.
    const QStorageInfo storage(strDir);
    if (!storage.isValid() || !storage.isReady())
        return -1;
    return storage.bytesAvailable();
}

void SetFreeSpaceProvider(FREE_SPACE_PROVIDER fnProvider)
{
    std::lock_guard<std::mutex> lock(g_mtxFreeSpace);
    g_fnFreeSpace = std::move(fnProvider);
}

// Checks run in order: empty path, missing folder, folder path of 260 characters or more, then the
// file name. Only the first failure is reported.
bool CheckExportPath(const QString& strPath, QString& strError)
{
    if (strPath.isEmpty())
    {
        strError = QObject::tr("Path is null.");
        return false;
    }
    const QFileInfo fi(strPath);
    const QString strDir = ExportFolder(fi);
    if (!QFileInfo(strDir).isDir())
    {
        strError = QObject::tr("The folder does not exist.");
        return false;
    }
    if (strDir.length() >= EXPORT_MAX_DIR_PATH)
    {
        strError = QObject::tr("Path length is too long.");
        return false;
    }
    // A path that names an existing folder skips the name check, since no new file name is given.
    if (!fi.isDir() && !IsUsableFileName(fi.fileName()))
    {
        strError = QObject::tr("File Name contains illegal symbols.");
        return false;
    }
    return true;
}

bool CheckExportDirWritable(const QString& strPath, QString& strError)
{
    if (strPath.isEmpty())
    {
        strError = QObject::tr("Path is null.");
        return false;
    }
    const QDir dir(ExportFolder(QFileInfo(strPath)));
    const qint64 nFree = GetUserFreeDiskBytes(dir.absolutePath());
    // An unknown amount (-1) passes, while 10240 bytes or fewer fails.
    if (nFree >= 0 && nFree <= EXPORT_MIN_FREE_BYTES)
    {
        strError = QObject::tr("The disk space is less than 10KB, please clean the disk.");
        return false;
    }

    QString strProbe;
    // A random name is drawn again while a file with that name already exists.
    do
    {
        // Id128: the UUID's hex digits without braces or dashes.
        strProbe = dir.filePath(QUuid::createUuid().toString(QUuid::Id128) + ".txt");
    } while (QFileInfo::exists(strProbe));
    // NewOnly: the probe never opens (or truncates) a file that appeared meanwhile.
    QFile fileProbe(strProbe);
    if (!fileProbe.open(QIODevice::WriteOnly | QIODevice::NewOnly))
    {
        strError = QObject::tr("Export failed, Dir has no permission.");
        return false;
    }
    // The probe file is removed straight away, so a passing check leaves the folder as it was.
    fileProbe.close();
    fileProbe.remove();
    return true;
}

QString GetShortPath(const QString& strPath)
{
    return strPath;
}

// Tries the path itself, then its short form, then a private copy. Any failure along the way falls
// back to the plain local bytes, so the caller always gets a path.
std::string ToLocal8BitFilePath(const QString& strPath, std::unique_ptr<QTemporaryFile>* ppTempCopy)
{
    if (strPath.isEmpty())
        return std::string();
    const QString strNative = QDir::toNativeSeparators(strPath);
    const QByteArray baLocal = strNative.toLocal8Bit();
    // ASCII paths, and paths whose characters the local code page can hold, are used directly.
    if (!ContainsNonAscii(strNative) || RoundTrips(strNative, baLocal))
        return baLocal.toStdString();
    // A path to a file that does not exist cannot be copied, so the lossy bytes are returned.
    if (!QFileInfo::exists(strNative))
        return baLocal.toStdString();

    const QString strShort = GetShortPath(strNative);
    const QByteArray baShort = strShort.toLocal8Bit();
    if (!strShort.isEmpty() && QFileInfo::exists(strShort) && RoundTrips(strShort, baShort))
        return baShort.toStdString();

    std::unique_ptr<QTemporaryFile> pCopy = CopyToPrivateTempFile(strNative);
    if (!pCopy)
        return baLocal.toStdString();
    const QString strCopy = QDir::toNativeSeparators(pCopy->fileName());
    const QByteArray baCopy = strCopy.toLocal8Bit();
    // The temporary folder may itself hold characters the code page cannot represent. If so, the
    // copy is not used and is removed when pCopy goes out of scope.
    if (!RoundTrips(strCopy, baCopy))
        return baLocal.toStdString();
    if (ppTempCopy != nullptr)
    {
        *ppTempCopy = std::move(pCopy);
    }
    else
    {
        // Auto-removal is turned off so returning does not delete the copy. LeftCopies removes it
        // at exit using the name encoded for the file system.
        pCopy->setAutoRemove(false);
        LeftCopies().Add(QFile::encodeName(strCopy));
    }
    return baCopy.toStdString();
}
