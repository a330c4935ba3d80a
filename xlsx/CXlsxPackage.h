#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

class QIODevice;

namespace QXlsx {

// The parts of a workbook's zip package in their original order. A part is kept as the zip stored it and
// inflated only when it is read, checked against the size and CRC of the zip directory; parts nobody changes
// are written back with exactly the bytes they came with, compressed as they were.
class CXlsxPackage
{
public:
    // Checks the directory (declared sizes against the caps, names, methods) without inflating anything.
    bool Load(const QByteArray& baZip, QString& strError);
    bool Save(QIODevice* pDevice, QString& strError) const;

    bool Contains(const QString& strName) const;
    // The part's bytes, inflated on first use; false with strError when the part is missing or damaged.
    bool ReadPart(const QString& strName, QByteArray& baData, QString& strError) const;
    // As ReadPart; empty for a missing or damaged part.
    QByteArray Part(const QString& strName) const;
    // True once the part's bytes have been inflated or set.
    bool IsInflated(const QString& strName) const;
    // Frees the inflated copy of a part kept as stored; the next read inflates it again.
    void DropInflated(const QString& strName);
    // Replaces the part's bytes, or appends a new part.
    void SetPart(const QString& strName, const QByteArray& baData);
    void RemovePart(const QString& strName);
    QStringList PartNames() const;

private:
    struct PACKAGE_PART
    {
        QString strName;
        QDateTime dtModified;
        // As stored in the zip; empty for a part set since the load.
        QByteArray baStored;
        int nMethod = 0;
        int nLevel = 0;
        quint32 nCrc = 0;
        qint64 nSize = 0; // uncompressed size from the zip directory
        bool bStored = false;
        mutable QByteArray baData;
        mutable bool bInflated = false;
    };

    static bool Inflate(const PACKAGE_PART& part, QString& strError);
    void Reindex();

    std::vector<PACKAGE_PART> m_vecParts;
    QHash<QString, int> m_mapIndex; // lower-case name -> index; part names compare without case
};

} // namespace QXlsx
