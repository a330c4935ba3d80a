#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

class QIODevice;

namespace QXlsx {

// The parts of a workbook's zip package, uncompressed and in their original order, so that parts nobody
// changes are written back with exactly the bytes they came with.
class CXlsxPackage
{
public:
    bool Load(const QByteArray& baZip, QString& strError);
    bool Save(QIODevice* pDevice, QString& strError) const;

    bool Contains(const QString& strName) const;
    QByteArray Part(const QString& strName) const;
    // Replaces the part's bytes, or appends a new part.
    void SetPart(const QString& strName, const QByteArray& baData);
    void RemovePart(const QString& strName);
    QStringList PartNames() const;

private:
    struct PACKAGE_PART
    {
        QString strName;
        QByteArray baData;
        QDateTime dtModified;
    };

    void Reindex();

    std::vector<PACKAGE_PART> m_vecParts;
    QHash<QString, int> m_mapIndex; // lower-case name -> index; part names compare without case
};

} // namespace QXlsx
