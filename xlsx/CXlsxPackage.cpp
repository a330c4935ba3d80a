/*
 * Holds a zip package as a list of parts looked up by lower-cased name, each kept as the member's
 * compressed bytes with its method, level, CRC, size and time. Load checks the whole directory
 * against caps on part count, part size and total size before reading any member's stored bytes,
 * and inflates nothing. ReadPart inflates a part on first use and checks its size and CRC;
 * DropInflated frees that copy again, and SetPart replaces a part with new uncompressed data. Save
 * copies stored parts back byte for byte as raw entries and deflates only parts set anew.
 */
#include "CXlsxPackage.h"

#include "XlsxConstants.h"

#include <QBuffer>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipfileinfo.h>
#include <quazip/quazipnewinfo.h>

#include <zlib.h>

namespace QXlsx {

namespace {

// In the zip format method 0 means stored without compression, and bit 0 of the general-purpose
// flags marks an encrypted member.
constexpr int ZIP_METHOD_STORED = 0;
constexpr quint16 ZIP_FLAG_ENCRYPTED = 0x0001;

} // namespace

bool CXlsxPackage::Load(const QByteArray& baZip, QString& strError)
{
    m_vecParts.clear();
    m_mapIndex.clear();

    QBuffer buffer;
    buffer.setData(baZip);
    if (!buffer.open(QIODevice::ReadOnly)) {
        strError = QStringLiteral("The file cannot be read.");
        return false;
    }
    QuaZip zip(&buffer);
    zip.setAutoClose(false);
    if (!zip.open(QuaZip::mdUnzip)) {
        strError = QStringLiteral("The file is not a zip package (damaged or not a workbook).");
        return false;
    }
    // Refused before any entry is visited, so a huge directory is not walked.
    if (zip.getEntriesCount() > XLSX_MAX_PARTS) {
        strError = QStringLiteral("The package holds too many parts.");
        return false;
    }
    // The directory first: what the members claim to inflate to is checked against the caps before any
    // of them is inflated, so a small file cannot make us hold gigabytes.
    std::vector<QuaZipFileInfo64> vecInfos;
    qint64 nTotal = 0;
    for (bool bMore = zip.goToFirstFile(); bMore; bMore = zip.goToNextFile()) {
        QuaZipFileInfo64 info;
        if (!zip.getCurrentFileInfo(&info)) {
            strError = QStringLiteral("The package directory is damaged.");
            return false;
        }
        if (info.name.endsWith(QLatin1Char('/')))
            continue; // folder entry, carries no data
        // These sizes are only the directory's claims; Inflate later checks the real output
        // against them.
        if (info.uncompressedSize > quint64(XLSX_MAX_PART_BYTES)) {
            strError = QStringLiteral("The part %1 is too large.").arg(info.name);
            return false;
        }
        // A member cannot hold more compressed bytes than the whole file does.
        if (info.compressedSize > quint64(baZip.size())) {
            strError = QStringLiteral("The part %1 is damaged.").arg(info.name);
            return false;
        }
        if (info.flags & ZIP_FLAG_ENCRYPTED) {
            strError = QStringLiteral("The part %1 is encrypted.").arg(info.name);
            return false;
        }
        if (info.method != ZIP_METHOD_STORED && info.method != Z_DEFLATED) {
            strError = QStringLiteral("The part %1 is compressed in a way this reader does not know.").arg(info.name);
            return false;
        }
        nTotal += qint64(info.uncompressedSize);
        if (nTotal > XLSX_MAX_PACKAGE_BYTES) {
            strError = QStringLiteral("The package is too large.");
            return false;
        }
        // Names match case-insensitively, so "xl/Styles.xml" and "xl/styles.xml" are one part and
        // a package holding both is refused.
        const QString strKey = info.name.toLower();
        if (m_mapIndex.contains(strKey)) {
            strError = QStringLiteral("The package holds the part %1 twice.").arg(info.name);
            return false;
        }
        // The value is the position in vecInfos, which is also the part's position in m_vecParts,
        // because both passes skip the same folder entries in the same order.
        m_mapIndex.insert(strKey, int(vecInfos.size()));
        vecInfos.push_back(info);
    }
    // goToNextFile returns false both at the end and on error; the error state tells the two
    // apart.
    if (zip.getZipError() != UNZ_OK) {
        strError = QStringLiteral("The package directory is damaged.");
        return false;
    }

    // Then each member as stored: compressed bytes, kept for a lazy inflate or a copy on save.
    size_t nNext = 0;
    for (bool bMore = zip.goToFirstFile(); bMore && nNext < vecInfos.size(); bMore = zip.goToNextFile()) {
        if (zip.getCurrentFileName().endsWith(QLatin1Char('/')))
            continue;
        const QuaZipFileInfo64& info = vecInfos[nNext++];
        QuaZipFile file(&zip);
        int nMethod = 0;
        int nLevel = 0;
        // Opened in raw mode: the bytes are read as stored, without decompression, and the method
        // and level are reported back.
        if (!file.open(QIODevice::ReadOnly, &nMethod, &nLevel, true)) {
            strError = QStringLiteral("The part %1 cannot be opened.").arg(info.name);
            return false;
        }
        // Asking for one byte beyond the declared size exposes stored data longer than its entry;
        // any size mismatch is refused.
        const QByteArray baStored = file.read(qint64(info.compressedSize) + 1);
        file.close();
        if (quint64(baStored.size()) != info.compressedSize) {
            strError = QStringLiteral("The part %1 is damaged.").arg(info.name);
            return false;
        }
        PACKAGE_PART part;
        part.strName = info.name;
        part.dtModified = info.dateTime;
        part.baStored = baStored;
        part.nMethod = nMethod;
        part.nLevel = nLevel;
        part.nCrc = info.crc;
        part.nSize = qint64(info.uncompressedSize);
        part.bStored = true;
        m_vecParts.push_back(part);
    }
    // A shorter list means the second pass ended before reading every entry the first pass
    // accepted.
    if (m_vecParts.size() != vecInfos.size()) {
        strError = QStringLiteral("The package directory is damaged.");
        return false;
    }
    return true;
}

// Inflates raw deflate data (negative window bits, so no zlib header) in one call into a buffer
// sized from the directory, then caches the result on the part.
bool CXlsxPackage::Inflate(const PACKAGE_PART& part, QString& strError)
{
    const auto damaged = [&](const char* szWhy) {
        strError = QStringLiteral("The part %1 is damaged (%2).").arg(part.strName, QLatin1String(szWhy));
        return false;
    };
    QByteArray baOut;
    if (part.nMethod == ZIP_METHOD_STORED) {
        baOut = part.baStored;
    } else {
        // One byte more than declared, so a stream that runs on past its entry is seen.
        baOut.resize(int(part.nSize) + 1);
        z_stream stream = {};
        if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
            return damaged("cannot inflate");
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(part.baStored.constData()));
        stream.avail_in = uInt(part.baStored.size());
        stream.next_out = reinterpret_cast<Bytef*>(baOut.data());
        stream.avail_out = uInt(baOut.size());
        const int nResult = inflate(&stream, Z_FINISH);
        const qint64 nProduced = qint64(stream.total_out);
        inflateEnd(&stream);
        // Checks in order: zlib errors, overflow, then completeness. For a declared 100 bytes the
        // buffer holds 101, so a stream giving 101 fails as longer, and one stopping at 80 without
        // its end fails as early.
        if (nResult == Z_DATA_ERROR || nResult == Z_MEM_ERROR || nResult == Z_NEED_DICT)
            return damaged("bad compressed data");
        if (nProduced > part.nSize)
            return damaged("longer than its directory entry");
        if (nResult != Z_STREAM_END)
            return damaged("compressed data ends early");
        baOut.resize(int(nProduced));
    }
    // Also catches a stream that ends properly but short, e.g. 80 of 100 bytes, and stored members
    // whose bytes differ in size.
    if (qint64(baOut.size()) != part.nSize)
        return damaged("size differs from its directory entry");
    // The CRC is computed over the inflated bytes and must equal the directory's, so damaged data
    // is refused before any use.
    const quint32 nCrc = quint32(crc32(0L, reinterpret_cast<const Bytef*>(baOut.constData()), uInt(baOut.size())));
    if (nCrc != part.nCrc)
        return damaged("CRC differs from its directory entry");
    part.baData = baOut;
    part.bInflated = true;
    return true;
}

bool CXlsxPackage::Save(QIODevice* pDevice, QString& strError) const
{
    QuaZip zip(pDevice);
    zip.setAutoClose(false);
    zip.setUtf8Enabled(true);
    if (!zip.open(QuaZip::mdCreate)) {
        strError = QStringLiteral("The package cannot be created.");
        return false;
    }
    // Parts set anew carry an invalid time and are stamped with the time of saving.
    const QDateTime dtNow = QDateTime::currentDateTime();
    for (const PACKAGE_PART& part : m_vecParts) {
        QuaZipNewInfo info(part.strName);
        info.dateTime = part.dtModified.isValid() ? part.dtModified : dtNow;
        QuaZipFile file(&zip);
        bool bOpen = false;
        qint64 nExpected = 0;
        bool bWritten = false;
        if (part.bStored) {
            // Copied as stored: unchanged parts keep their bytes and CRC, damage included, without an inflate.
            info.uncompressedSize = ulong(part.nSize);
            // Raw write: the stored bytes go out as they are, with the original CRC, method, level
            // and uncompressed size given to the entry.
            bOpen = file.open(QIODevice::WriteOnly, info, nullptr, part.nCrc, part.nMethod, part.nLevel, true);
            nExpected = part.baStored.size();
            bWritten = bOpen && file.write(part.baStored) == nExpected;
        } else {
            // Big sheets get the fast level: it takes a quarter of the time for a slightly bigger file.
            const int nLevel = part.baData.size() > 512 * 1024 ? Z_BEST_SPEED : Z_DEFAULT_COMPRESSION;
            bOpen = file.open(QIODevice::WriteOnly, info, nullptr, 0, Z_DEFLATED, nLevel);
            nExpected = part.baData.size();
            bWritten = bOpen && file.write(part.baData) == nExpected;
        }
        if (!bOpen) {
            strError = QStringLiteral("The part %1 cannot be written.").arg(part.strName);
            return false;
        }
        file.close();
        // Write failures are reported only after close, so the entry is finished before the error
        // is returned.
        if (!bWritten || file.getZipError() != ZIP_OK) {
            strError = QStringLiteral("The part %1 cannot be written.").arg(part.strName);
            return false;
        }
    }
    zip.close();
    if (zip.getZipError() != ZIP_OK) {
        strError = QStringLiteral("The package cannot be completed.");
        return false;
    }
    return true;
}

bool CXlsxPackage::Contains(const QString& strName) const
{
    return m_mapIndex.contains(strName.toLower());
}

bool CXlsxPackage::ReadPart(const QString& strName, QByteArray& baData, QString& strError) const
{
    // Inflates on first read and keeps the bytes, so later reads return the cached copy.
    const int nIndex = m_mapIndex.value(strName.toLower(), -1);
    if (nIndex < 0) {
        strError = QStringLiteral("The part %1 is missing.").arg(strName);
        return false;
    }
    const PACKAGE_PART& part = m_vecParts[size_t(nIndex)];
    if (!part.bInflated && !Inflate(part, strError))
        return false;
    baData = part.baData;
    return true;
}

// Errors are dropped: a missing or damaged part gives an empty array.
QByteArray CXlsxPackage::Part(const QString& strName) const
{
    QByteArray baData;
    QString strError;
    ReadPart(strName, baData, strError);
    return baData;
}

bool CXlsxPackage::IsInflated(const QString& strName) const
{
    const int nIndex = m_mapIndex.value(strName.toLower(), -1);
    return nIndex >= 0 && m_vecParts[size_t(nIndex)].bInflated;
}

// Only parts still held as stored bytes may drop their inflated copy, since a part set anew has no
// other copy of its data.
void CXlsxPackage::DropInflated(const QString& strName)
{
    const int nIndex = m_mapIndex.value(strName.toLower(), -1);
    if (nIndex < 0 || !m_vecParts[size_t(nIndex)].bStored)
        return;
    m_vecParts[size_t(nIndex)].baData.clear();
    m_vecParts[size_t(nIndex)].bInflated = false;
}

// An existing part keeps its place and original name spelling, a new one goes last; either way its
// stored bytes are dropped and it is deflated on save.
void CXlsxPackage::SetPart(const QString& strName, const QByteArray& baData)
{
    const QString strKey = strName.toLower();
    const int nIndex = m_mapIndex.value(strKey, -1);
    PACKAGE_PART* pPart = nullptr;
    if (nIndex >= 0) {
        pPart = &m_vecParts[size_t(nIndex)];
    } else {
        m_mapIndex.insert(strKey, int(m_vecParts.size()));
        m_vecParts.push_back(PACKAGE_PART());
        pPart = &m_vecParts.back();
        pPart->strName = strName;
    }
    pPart->dtModified = QDateTime();
    pPart->baStored.clear();
    pPart->bStored = false;
    pPart->nSize = baData.size();
    pPart->baData = baData;
    pPart->bInflated = true;
}

// Erasing shifts every later part down one place, so the whole index is rebuilt.
void CXlsxPackage::RemovePart(const QString& strName)
{
    const int nIndex = m_mapIndex.value(strName.toLower(), -1);
    if (nIndex < 0)
        return;
    m_vecParts.erase(m_vecParts.begin() + nIndex);
    Reindex();
}

QStringList CXlsxPackage::PartNames() const
{
    QStringList lstNames;
    for (const PACKAGE_PART& part : m_vecParts)
        lstNames << part.strName;
    return lstNames;
}

// Rebuilds name-to-position entries from the current order of m_vecParts.
void CXlsxPackage::Reindex()
{
    m_mapIndex.clear();
    for (size_t i = 0; i < m_vecParts.size(); ++i)
        m_mapIndex.insert(m_vecParts[i].strName.toLower(), int(i));
}

} // namespace QXlsx
