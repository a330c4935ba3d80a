#include "CXlsxPackage.h"

#include "XlsxConstants.h"

#include <QBuffer>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipfileinfo.h>
#include <quazip/quazipnewinfo.h>

#include <zlib.h>

namespace QXlsx {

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
    if (zip.getEntriesCount() > XLSX_MAX_PARTS) {
        strError = QStringLiteral("The package holds too many parts.");
        return false;
    }
    qint64 nTotal = 0;
    for (bool bMore = zip.goToFirstFile(); bMore; bMore = zip.goToNextFile()) {
        QuaZipFileInfo64 info;
        if (!zip.getCurrentFileInfo(&info)) {
            strError = QStringLiteral("The package directory is damaged.");
            return false;
        }
        if (info.name.endsWith(QLatin1Char('/')))
            continue; // folder entry, carries no data
        if (info.uncompressedSize > quint64(XLSX_MAX_PART_BYTES)) {
            strError = QStringLiteral("The part %1 is too large.").arg(info.name);
            return false;
        }
        QuaZipFile file(&zip);
        if (!file.open(QIODevice::ReadOnly)) {
            strError = QStringLiteral("The part %1 cannot be opened.").arg(info.name);
            return false;
        }
        // The size in the directory may lie; read in chunks and stop at the limit.
        QByteArray baData;
        baData.reserve(int(qMin<quint64>(info.uncompressedSize, 64 * 1024 * 1024)));
        char chunk[65536];
        qint64 nRead = 0;
        while ((nRead = file.read(chunk, sizeof(chunk))) > 0) {
            if (baData.size() + nRead > XLSX_MAX_PART_BYTES) {
                strError = QStringLiteral("The part %1 is too large.").arg(info.name);
                return false;
            }
            baData.append(chunk, int(nRead));
        }
        const bool bReadFailed = nRead < 0;
        file.close();
        if (bReadFailed || file.getZipError() != UNZ_OK) {
            strError = QStringLiteral("The part %1 is damaged.").arg(info.name);
            return false;
        }
        nTotal += baData.size();
        if (nTotal > XLSX_MAX_PACKAGE_BYTES) {
            strError = QStringLiteral("The package is too large.");
            return false;
        }
        const QString strKey = info.name.toLower();
        if (m_mapIndex.contains(strKey)) {
            strError = QStringLiteral("The package holds the part %1 twice.").arg(info.name);
            return false;
        }
        m_mapIndex.insert(strKey, int(m_vecParts.size()));
        m_vecParts.push_back({info.name, baData, info.dateTime});
    }
    if (zip.getZipError() != UNZ_OK) {
        strError = QStringLiteral("The package directory is damaged.");
        return false;
    }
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
    const QDateTime dtNow = QDateTime::currentDateTime();
    for (const PACKAGE_PART& part : m_vecParts) {
        QuaZipNewInfo info(part.strName);
        info.dateTime = part.dtModified.isValid() ? part.dtModified : dtNow;
        QuaZipFile file(&zip);
        // Big sheets get the fast level: it takes a quarter of the time for a slightly bigger file.
        const int nLevel = part.baData.size() > 512 * 1024 ? Z_BEST_SPEED : Z_DEFAULT_COMPRESSION;
        if (!file.open(QIODevice::WriteOnly, info, nullptr, 0, Z_DEFLATED, nLevel)) {
            strError = QStringLiteral("The part %1 cannot be written.").arg(part.strName);
            return false;
        }
        const bool bWritten = file.write(part.baData) == part.baData.size();
        file.close();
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

QByteArray CXlsxPackage::Part(const QString& strName) const
{
    const int nIndex = m_mapIndex.value(strName.toLower(), -1);
    return nIndex < 0 ? QByteArray() : m_vecParts[size_t(nIndex)].baData;
}

void CXlsxPackage::SetPart(const QString& strName, const QByteArray& baData)
{
    const QString strKey = strName.toLower();
    const int nIndex = m_mapIndex.value(strKey, -1);
    if (nIndex >= 0) {
        m_vecParts[size_t(nIndex)].baData = baData;
        m_vecParts[size_t(nIndex)].dtModified = QDateTime();
        return;
    }
    m_mapIndex.insert(strKey, int(m_vecParts.size()));
    m_vecParts.push_back({strName, baData, QDateTime()});
}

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

void CXlsxPackage::Reindex()
{
    m_mapIndex.clear();
    for (size_t i = 0; i < m_vecParts.size(); ++i)
        m_mapIndex.insert(m_vecParts[i].strName.toLower(), int(i));
}

} // namespace QXlsx
