#pragma once

#include "CellRange.h"
#include "CellReference.h"
#include "Format.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

class QIODevice;

namespace QXlsx {

class CDocumentPrivate;

// An .xlsx workbook, opened from a file (or new when the file does not exist). Rows and columns count
// from 1. Saving keeps every part, sheet, style and cell that was not written to. Not thread-safe: one
// document belongs to one thread at a time.
class Document : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(Document)

public:
    explicit Document(QObject* parent = nullptr);
    explicit Document(const QString& xlsxName, QObject* parent = nullptr);
    explicit Document(QIODevice* device, QObject* parent = nullptr);
    ~Document() override;

    // Texts starting with "=" are stored as text, never as a formula.
    bool write(int row, int col, const QVariant& value, const Format& format = Format());
    bool write(const CellReference& cell, const QVariant& value, const Format& format = Format());
    QVariant read(int row, int col) const;
    QVariant read(const CellReference& cell) const;

    // Used range of the current sheet: the cells that hold a value or a formula.
    CellRange dimension() const;

    QStringList sheetNames() const;
    bool selectSheet(const QString& name);
    bool addSheet(const QString& name = QString());
    // Renames a sheet that this document added (the first sheet of a new workbook included); sheets read from
    // a file keep their names. False for a taken or disallowed name.
    bool renameSheet(const QString& name, const QString& newName);
    QString currentSheetName() const;

    bool setColumnWidth(int column, double width);
    bool setColumnWidth(int colFirst, int colLast, double width);
    bool setColumnWidth(const CellRange& range, double width);
    double columnWidth(int column) const;

    bool save() const;
    bool saveAs(const QString& xlsxName) const;
    bool saveAs(QIODevice* device) const;

    // True when an existing workbook was read. When a file exists but cannot be read as a workbook,
    // errorString() says why and the document refuses writes and saves, so the file is never replaced
    // by an empty workbook.
    bool isLoadPackage() const;
    // Text of the last failure (loading, writing or saving); empty when none.
    QString errorString() const;

private:
    std::unique_ptr<CDocumentPrivate> m_pPrivate;
};

} // namespace QXlsx
