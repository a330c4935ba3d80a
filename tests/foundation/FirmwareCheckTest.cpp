#include "CVdTestBase.h"

#include "foundation/FirmwareCheck.h"

#include <QByteArray>
#include <QFile>

namespace {

struct FIRMWARE_BYTES_CASE
{
    const char* szName;
    QByteArray baBytes;
    FIRMWARE_CHECK eResult;
};

QByteArray Bytes(std::initializer_list<int> lstBytes)
{
    QByteArray ba;
    for (int n : lstBytes)
        ba.append(static_cast<char>(n));
    return ba;
}

} // namespace

class FirmwareCheckTest : public CVdTestBase
{
protected:
    QString Write(const QString& strName, const QByteArray& baBytes)
    {
        const QString strPath = AppDir() + "/" + strName;
        QFile file(strPath);
        file.open(QIODevice::WriteOnly);
        file.write(baBytes);
        return strPath;
    }
};

TEST_F(FirmwareCheckTest, KnownSignaturesAreAcceptedOthersRefused)
{
    const FIRMWARE_BYTES_CASE cases[] = {
        {"native package", QByteArray("BK\x01\x00model...", 12), FIRMWARE_ACCEPTED},
        {"zip archive", QByteArray("PK\x03\x04\x14\x00\x00\x00", 8), FIRMWARE_ACCEPTED},
        {"U and a zero", Bytes({'U', 0, 1, 2, 3, 4, 5, 6}), FIRMWARE_ACCEPTED},
        {"U and another byte", QByteArray("Uxyz1234"), FIRMWARE_ACCEPTED},
        {"U and K", QByteArray("UKxyz1234"), FIRMWARE_NOT_FIRMWARE},
        {"U and 0x80", Bytes({'U', 0x80, 1, 2, 3, 4, 5, 6}), FIRMWARE_NOT_FIRMWARE},
        {"C0 80", Bytes({0xC0, 0x80, 1, 2, 3, 4, 5, 6}), FIRMWARE_ACCEPTED},
        {"C0 and another byte", Bytes({0xC0, 0x81, 1, 2, 3, 4, 5, 6}), FIRMWARE_NOT_FIRMWARE},
        {"RFID at 4", QByteArray("abcdRFIDxyz"), FIRMWARE_ACCEPTED},
        {"RFID behind a zero", Bytes({'a', 0, 'c', 'd', 'R', 'F', 'I', 'D', 1}), FIRMWARE_NOT_FIRMWARE},
        {"B and another byte", QByteArray("BXabcdefgh"), FIRMWARE_NOT_FIRMWARE},
        {"7 bytes", QByteArray("BK12345"), FIRMWARE_NOT_FIRMWARE},
        {"empty", QByteArray(), FIRMWARE_NOT_FIRMWARE},
        {"text file", QByteArray("hello world, no firmware"), FIRMWARE_NOT_FIRMWARE},
    };
    for (const FIRMWARE_BYTES_CASE& c : cases) {
        SCOPED_TRACE(c.szName);
        EXPECT_EQ(CheckFirmwareBytes(Write("case.bin", c.baBytes)), c.eResult);
    }
}

TEST_F(FirmwareCheckTest, PathLimitAndUnreadableFiles)
{
    // A path of exactly 259 characters passes, 260 does not (the file need not exist for that).
    const QString strDir = AppDir() + "/";
    const QString strPath259 = strDir + QString(259 - strDir.size() - 4, 'a') + ".bin";
    ASSERT_EQ(strPath259.size(), 259);
    QFile file(strPath259);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("PK\x03\x04\x14\x00\x00\x00", 8);
    file.close();
    EXPECT_EQ(CheckFirmwareBytes(strPath259), FIRMWARE_ACCEPTED);
    EXPECT_EQ(CheckFirmwareBytes(strPath259 + "x"), FIRMWARE_PATH_TOO_LONG);

    EXPECT_EQ(CheckFirmwareBytes(strDir + "missing.bin"), FIRMWARE_CANNOT_OPEN);
    EXPECT_EQ(CheckFirmwareBytes(AppDir()), FIRMWARE_CANNOT_OPEN) << "a folder is no file";
}
