// libFuzzer harness for the workbook reader. The first input byte picks the mode: 0-5 put the rest into one
// part of a valid workbook (so the XML readers get fuzzed past the zip checks), 6-7 read the rest as a
// whole file. A workbook that loads must also survive a round trip: cells written into a new and a kept row,
// a save to memory (which may refuse, never write what does not read back) and a second load with both cells.

#include "xlsx/CXlsxPackage.h"
#include "xlsx/Document.h"

#include <QBuffer>
#include <QByteArray>

#include <cstdint>
#include <cstdlib>

namespace {

const char* const PART_NAMES[] = {"xl/worksheets/sheet1.xml", "xl/styles.xml",           "xl/sharedStrings.xml",
                                  "xl/workbook.xml",          "xl/_rels/workbook.xml.rels", "[Content_Types].xml"};

QXlsx::CXlsxPackage BasePackage()
{
    QXlsx::Document doc;
    doc.write(1, 1, QStringLiteral("seed"));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    doc.saveAs(&buffer);
    QXlsx::CXlsxPackage package;
    QString strError;
    package.Load(buffer.data(), strError);
    package.SetPart(QStringLiteral("xl/sharedStrings.xml"),
                    "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                    "<si><t>one</t></si><si><r><t>t</t></r><r><t>wo</t></r></si><si><t>three</t></si></sst>");
    QByteArray baRels = package.Part(QStringLiteral("xl/_rels/workbook.xml.rels"));
    baRels.replace("</Relationships>",
                   "<Relationship Id=\"rId90\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                   "relationships/sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>");
    package.SetPart(QStringLiteral("xl/_rels/workbook.xml.rels"), baRels);
    return package;
}

void Exercise(QXlsx::Document& doc)
{
    const QStringList lstSheets = doc.sheetNames();
    for (const QString& strSheet : lstSheets) {
        doc.selectSheet(strSheet);
        const QXlsx::CellRange range = doc.dimension();
        if (!range.isValid())
            continue;
        // Bounded, so a huge but valid used range does not turn into a time-out.
        for (int r = range.firstRow(); r <= range.lastRow() && r < range.firstRow() + 64; ++r) {
            for (int c = range.firstColumn(); c <= range.lastColumn() && c < range.firstColumn() + 32; ++c)
                doc.read(r, c).toString();
        }
        doc.columnWidth(range.firstColumn());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 4 * 1024 * 1024)
        return 0;
    static const QXlsx::CXlsxPackage s_base = BasePackage();
    const int nMode = data[0] % 8;
    QByteArray baFile;
    const QByteArray baRest(reinterpret_cast<const char*>(data + 1), int(size - 1));
    if (nMode < 6) {
        QXlsx::CXlsxPackage package = s_base;
        package.SetPart(QLatin1String(PART_NAMES[nMode]), baRest);
        QBuffer buffer(&baFile);
        buffer.open(QIODevice::WriteOnly);
        QString strError;
        if (!package.Save(&buffer, strError))
            return 0;
    } else {
        baFile = baRest;
    }

    QBuffer input(&baFile);
    input.open(QIODevice::ReadOnly);
    QXlsx::Document doc(&input);
    if (!doc.isLoadPackage()) {
        if (doc.errorString().isEmpty())
            abort(); // a failed load must say why
        return 0;
    }
    Exercise(doc);
    QXlsx::Format format;
    format.setFontItalic(true);
    doc.selectSheet(doc.sheetNames().value(0));
    // Fails on a chart sheet; then there is nothing to look for after the reload.
    const bool bWritten = doc.write(2, 3, QStringLiteral("=fuzz"), format);
    // A cell of a row the sheet already holds, so that a kept row is rewritten too.
    const QXlsx::CellRange used = doc.dimension();
    const int nKeptRow = used.isValid() ? used.firstRow() : 1;
    const int nKeptColumn = used.isValid() ? qMin(used.lastColumn() + 1, 16384) : 1;
    const bool bKeptWritten = nKeptRow != 2 && doc.write(nKeptRow, nKeptColumn, QStringLiteral("kept row"));
    doc.setColumnWidth(2, 4, 12);
    QByteArray baSaved;
    QBuffer output(&baSaved);
    output.open(QIODevice::WriteOnly);
    if (!doc.saveAs(&output))
        return 0;
    QBuffer reread(&baSaved);
    reread.open(QIODevice::ReadOnly);
    QXlsx::Document again(&reread);
    // What we saved from a workbook we could read must read again, with the cell we wrote.
    if (!again.isLoadPackage())
        abort();
    again.selectSheet(doc.sheetNames().value(0));
    if (bWritten && again.read(2, 3).toString() != QLatin1String("=fuzz"))
        abort();
    if (bKeptWritten && again.read(nKeptRow, nKeptColumn).toString() != QLatin1String("kept row"))
        abort();
    Exercise(again);
    return 0;
}
