/*
 * Tests three things: the checks on an export path, the probe of a folder before writing to it,
 * and the conversion of paths to the local 8-bit encoding. The probe's free-space source can be
 * swapped out. A fixture gives each test a fresh temporary folder. TearDown resets the free-space
 * provider and the locale codec, so a test that swaps either does not carry it into the next one.
 * The long-folder case builds real nested folders. The copy case switches the locale codec to
 * Latin-1, which forces paths through a private temporary copy.
 */
#include "foundation/PathChecks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTextCodec>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// Fixture owning a per-test temporary folder; Path and ReadAll resolve and read files inside it,
// and TearDown undoes the global settings the tests change.
class CPathChecksTest : public ::testing::Test
{
protected:
    // Runs after every test, even one stopped by a failed assertion, so a free-space lambda
    // capturing a test's locals never outlives that test and the locale codec returns to Qt's
    // default.
    void TearDown() override
    {
        SetFreeSpaceProvider(nullptr);
        QTextCodec::setCodecForLocale(nullptr);
    }

    // Joins the name under the temporary folder without creating or checking anything, so missing
    // and illegal names can be built too.
    QString Path(const QString& strName) const { return m_dir.filePath(strName); }

    // Gives an empty array when the file cannot be opened, so a missing copy fails the content
    // comparison instead of the test crashing.
    static QByteArray ReadAll(const QString& strPath)
    {
        QFile file(strPath);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Removed with its contents when the fixture is destroyed, which cleans up the long nested
    // folders as well.
    QTemporaryDir m_dir;
};

TEST_F(CPathChecksTest, ExportPathChecks)
{
    // A folder whose path reaches 260 characters, built from names each file system accepts.
    QString strLongDir = m_dir.path();
    // Appends 40-character segments until the limit is reached; with a limit of 260 and a
    // 20-character temporary path, six segments give 266 characters.
    while (strLongDir.length() < EXPORT_MAX_DIR_PATH)
        strLongDir += "/" + QString(40, 'd');
    // The folder must exist so that its row fails on length and not with "The folder does not
    // exist.".
    ASSERT_TRUE(QDir().mkpath(strLongDir));

    struct EXPORT_PATH_CASE
    {
        const char* szName;
        QString strPath;
        const char* szError;  // nullptr when the path passes
    };
    // The "/proc/self/status" row has a file where its folder should be, which is reported as a
    // missing folder; "..devices" passes while ".xlsx" is refused, so a leading dot alone does not
    // make a name illegal.
    const EXPORT_PATH_CASE CASES[] = {
        {"workbook", Path("devices.xlsx"), nullptr},
        {"no extension", Path("devices"), nullptr},
        {"two dots", Path("..devices"), nullptr},
        {"the folder itself", m_dir.path(), nullptr},
        {"relative to the working folder", "devices.xlsx", nullptr},
        {"empty", "", "Path is null."},
        {"missing folder", Path("missing/devices.xlsx"), "The folder does not exist."},
        {"folder is a file", QDir::rootPath() + "proc/self/status/devices.xlsx", "The folder does not exist."},
        {"long folder", strLongDir + "/devices.xlsx", "Path length is too long."},
        {"leading space", Path(" devices.xlsx"), "File Name contains illegal symbols."},
        {"hidden name", Path(".xlsx"), "File Name contains illegal symbols."},
        {"backslash", Path("dev\\ices.xlsx"), "File Name contains illegal symbols."},
        {"colon", Path("dev:ices.xlsx"), "File Name contains illegal symbols."},
        {"asterisk", Path("dev*ices.xlsx"), "File Name contains illegal symbols."},
        {"question mark", Path("dev?ices.xlsx"), "File Name contains illegal symbols."},
        {"double quote", Path("dev\"ices.xlsx"), "File Name contains illegal symbols."},
        {"greater than", Path("dev>ices.xlsx"), "File Name contains illegal symbols."},
        {"less than", Path("dev<ices.xlsx"), "File Name contains illegal symbols."},
        {"bar", Path("dev|ices.xlsx"), "File Name contains illegal symbols."},
    };
    for (const auto& c : CASES)
    {
        SCOPED_TRACE(c.szName);
        QString strError;
        // Checks the result and the message together; on success the message must stay empty,
        // since strError starts empty in each iteration.
        EXPECT_EQ(CheckExportPath(c.strPath, strError), c.szError == nullptr);
        EXPECT_EQ(strError, c.szError ? QString(c.szError) : QString());
    }
}

TEST_F(CPathChecksTest, WritableNeedsFreeSpaceAndPermission)
{
    QString strError;
    EXPECT_FALSE(CheckExportDirWritable("", strError));
    EXPECT_EQ(strError, "Path is null.");

    // The real disk query answers for the test folder.
    EXPECT_GT(GetUserFreeDiskBytes(m_dir.path()), EXPORT_MIN_FREE_BYTES);
    strError.clear();
    EXPECT_TRUE(CheckExportDirWritable(Path("devices.xlsx"), strError));
    EXPECT_TRUE(strError.isEmpty());
    // Only files are listed, so the check shows that the probe written to test the folder was
    // removed afterwards.
    EXPECT_TRUE(QDir(m_dir.path()).entryList(QDir::Files).isEmpty()) << "the probe file is left behind";

    QString strAskedDir;
    qint64 nFree = EXPORT_MIN_FREE_BYTES;
    // The lambda captures by reference, so later changes to nFree change its answer without
    // installing a new provider; it also records which folder was asked about.
    SetFreeSpaceProvider([&](const QString& strDir) {
        strAskedDir = strDir;
        return nFree;
    });
    EXPECT_FALSE(CheckExportDirWritable(Path("devices.xlsx"), strError));
    // Free space equal to EXPORT_MIN_FREE_BYTES fails, so strictly more than the minimum is
    // required.
    EXPECT_EQ(strError, "The disk space is less than 10KB, please clean the disk.");
    // For a file path the provider is asked about its parent folder in absolute form, not about
    // the file.
    EXPECT_EQ(strAskedDir, QDir(m_dir.path()).absolutePath());

    nFree = EXPORT_MIN_FREE_BYTES + 1;
    strError.clear();
    // One byte over the minimum passes, and a folder path is accepted directly as the folder to
    // probe.
    EXPECT_TRUE(CheckExportDirWritable(m_dir.path(), strError));

    // Unknown free space skips the check.
    nFree = -1;
    EXPECT_TRUE(CheckExportDirWritable(m_dir.path(), strError));

    // Nobody, root included, creates files in /proc.
    nFree = 1 << 30;
    EXPECT_FALSE(CheckExportDirWritable("/proc", strError));
    EXPECT_EQ(strError, "Export failed, Dir has no permission.");
}

TEST_F(CPathChecksTest, ShortPathIsThePathItself)
{
    // GetShortPath hands the path back unchanged, spaces included.
    EXPECT_EQ(GetShortPath("/opt/Tavrin Provix/Resources/firmware image.bin"),
              "/opt/Tavrin Provix/Resources/firmware image.bin");
    EXPECT_EQ(GetShortPath(""), "");
}

TEST_F(CPathChecksTest, EightBitPathKeepsPathsThatEncode)
{
    EXPECT_EQ(ToLocal8BitFilePath(""), "");
    EXPECT_EQ(ToLocal8BitFilePath("/tmp/fw.bin"), "/tmp/fw.bin");
    const QString strUnicode = Path(QString::fromUtf8("\xE5\x9B\xBA\xE4\xBB\xB6.bin"));
    std::unique_ptr<QTemporaryFile> pCopy;
    // With the test's default locale encoding the name encodes without loss, so no copy is made
    // and pCopy stays empty.
    EXPECT_EQ(ToLocal8BitFilePath(strUnicode, &pCopy), strUnicode.toUtf8().toStdString());
    EXPECT_FALSE(pCopy);
}

// With a local encoding that cannot hold the name, the file goes through a private copy.
TEST_F(CPathChecksTest, EightBitPathCopiesToAPrivateTemporaryFile)
{
    const QString strName = QString::fromUtf8("\xE5\x9B\xBA\xE4\xBB\xB6.dav");
    // What the file functions reach under a Latin-1 locale: the name with its lost characters.
    QFile fileLossy(Path("??.dav"));
    ASSERT_TRUE(fileLossy.open(QIODevice::WriteOnly));
    fileLossy.write("firmware image");
    fileLossy.close();
    // The codec is switched only after the lossy file is written, so that file keeps its literal
    // name; TearDown restores the codec.
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("ISO-8859-1"));

    std::unique_ptr<QTemporaryFile> pCopy;
    const QString strCopy = QString::fromStdString(ToLocal8BitFilePath(Path(strName), &pCopy));
    ASSERT_TRUE(pCopy);
    EXPECT_EQ(strCopy, pCopy->fileName());
    EXPECT_EQ(QFileInfo(strCopy).absolutePath(), QDir(QDir::tempPath()).absolutePath());
    EXPECT_TRUE(strCopy.endsWith(".dav"));
    // The copy's name must not be the one built from the process id and the path's hash.
    EXPECT_NE(QFileInfo(strCopy).fileName(), QString("VdUpgrade_%1_%2.dav").arg(getpid()).arg(qHash(Path(strName))));
    // Group read, other read and other write bits must all be clear on the copy.
    EXPECT_EQ(QFileInfo(strCopy).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther),
              QFile::Permissions());
    EXPECT_EQ(ReadAll(strCopy), "firmware image");

    // A second copy gets a name of its own.
    std::unique_ptr<QTemporaryFile> pSecond;
    EXPECT_NE(QString::fromStdString(ToLocal8BitFilePath(Path(strName), &pSecond)), strCopy);

    // Destroying the QTemporaryFile removes the copy, so its owner decides how long the returned
    // path stays valid.
    pCopy.reset();
    EXPECT_FALSE(QFileInfo::exists(strCopy));

    // A missing file keeps the lossy form: there is nothing to copy.
    const QString strMissing = Path(QString::fromUtf8("\xE5\x9B\xBA.dav"));
    // With no file to copy, the result is the path's lossy local 8-bit form and no copy is made.
    EXPECT_EQ(ToLocal8BitFilePath(strMissing), strMissing.toLocal8Bit().toStdString());
}

} // namespace
