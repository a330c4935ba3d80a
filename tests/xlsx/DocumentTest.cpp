/*
 * Exercises Document end to end: writing a new workbook, reading workbooks made by openpyxl, and
 * editing existing files while parts it did not change stay alone. Results are checked through
 * COpenpyxl and by reopening with Document. COpenpyxl either dumps a saved file to JSON, with
 * cells keyed by reference and value and format fields, or lists the parts that differ between two
 * files. Hand-written sheets come from PackageWithSheet, which saves a library workbook and swaps
 * its sheet XML through CXlsxPackage. Each test can thus feed the reader XML laid out as other
 * generators write it.
 */
#include "COpenpyxl.h"
#include "CVdTestBase.h"

#include "xlsx/CXlsxPackage.h"
#include "xlsx/Document.h"

#include <QBuffer>
#include <QColor>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

using QXlsx::Document;
using QXlsx::Format;

namespace {

// Non-ASCII hint text with punctuation, written with an italic coloured format and compared
// verbatim after the round trip.
const QString HINT_TEXT = QStringLiteral("0:模块关闭; 1:GB28181接入; 2:GB35114接入");

QJsonObject Cell(const QJsonObject& jsSheet, const char* szRef)
{
    // A cell missing from the dump gives an empty object, so its values read as empty, zero or
    // false.
    return jsSheet.value(QStringLiteral("cells")).toObject().value(QLatin1String(szRef)).toObject();
}

// Package of a one-sheet workbook written by the library, with its sheet part replaced by strSheetXml.
QByteArray PackageWithSheet(const QByteArray& baSheetXml)
{
    Document doc;
    doc.write(1, 1, QStringLiteral("seed"));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // Any failure returns empty bytes; written to disk, they make the later load assertion fail.
    if (!doc.saveAs(&buffer))
        return QByteArray();
    QXlsx::CXlsxPackage package;
    QString strError;
    if (!package.Load(buffer.data(), strError))
        return QByteArray();
    package.SetPart(QStringLiteral("xl/worksheets/sheet1.xml"), baSheetXml);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    package.Save(&out, strError);
    return out.data();
}

QByteArray SheetXml(const char* szBody)
{
    // Prepends the XML declaration and a worksheet root in the main namespace; the body supplies
    // dimension, sheetData and so on.
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                      "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">")
        + szBody + "</worksheet>";
}

bool WriteFile(const QString& strPath, const QByteArray& baData)
{
    QFile file(strPath);
    // True only when the whole array was written.
    return file.open(QIODevice::WriteOnly) && file.write(baData) == baData.size();
}

} // namespace

class CDocumentTest : public CVdTestBase
{
protected:
    QString PathOf(const char* szName) const { return QDir(AppDir()).filePath(QLatin1String(szName)); }
};

TEST_F(CDocumentTest, WrittenWorkbookIsReadByOpenpyxl)
{
    const QString strPath = PathOf("written.xlsx");
    {
        // The file does not exist yet, so load reports false with no error, and the document
        // starts as an empty workbook.
        Document doc(strPath);
        EXPECT_FALSE(doc.isLoadPackage());
        EXPECT_TRUE(doc.errorString().isEmpty());
        Format hint;
        hint.setFontItalic(true);
        hint.setFontColor(QColor(56, 102, 152));
        Format header;
        header.setFontBold(true);
        header.setPatternBackgroundColor(QColor(255, 255, 0));
        header.setHorizontalAlignment(Format::AlignHCenter);
        ASSERT_TRUE(doc.write(1, 1, QStringLiteral("Device")));
        ASSERT_TRUE(doc.write(1, 2, QStringLiteral("=1+2")));
        ASSERT_TRUE(doc.write(1, 3, QStringLiteral("Header"), header));
        ASSERT_TRUE(doc.write(2, 1, QStringLiteral("设备 名称")));
        ASSERT_TRUE(doc.write(2, 2, QStringLiteral("emoji \U0001F600 end")));
        ASSERT_TRUE(doc.write(2, 3, QStringLiteral("  spaced  ")));
        ASSERT_TRUE(doc.write(2, 4, HINT_TEXT, hint));
        ASSERT_TRUE(doc.write(3, 1, 37777));
        ASSERT_TRUE(doc.write(3, 2, 2.5));
        ASSERT_TRUE(doc.write(3, 3, true));
        ASSERT_TRUE(doc.write(4, 1, QDate(2026, 3, 14)));
        ASSERT_TRUE(doc.write(4, 2, QStringLiteral("a&b<c>\"d\"")));
        ASSERT_TRUE(doc.write(5, 1, QStringLiteral("line1\nline2")));
        ASSERT_TRUE(doc.setColumnWidth(1, 30));
        // Sets columns 3 through 5 (C to E) to width 12.5.
        ASSERT_TRUE(doc.setColumnWidth(3, 5, 12.5));
        // addSheet also makes the new sheet current, so the next write lands in Second's A1 while
        // Sheet1's A1 keeps "Device".
        ASSERT_TRUE(doc.addSheet(QStringLiteral("Second")));
        ASSERT_TRUE(doc.write(1, 1, QStringLiteral("other")));
        EXPECT_FALSE(doc.addSheet(QStringLiteral("second"))) << "sheet names compare without case";
        // A slash is not allowed in a sheet name.
        EXPECT_FALSE(doc.addSheet(QStringLiteral("bad/name")));
        ASSERT_TRUE(doc.save()) << doc.errorString().toStdString();
    }

    QString strError;
    const QJsonObject jsDump = COpenpyxl::Dump(strPath, strError);
    ASSERT_FALSE(jsDump.isEmpty()) << strError.toStdString();
    const QJsonObject jsSheet = COpenpyxl::Sheet(jsDump, QStringLiteral("Sheet1"));
    ASSERT_FALSE(jsSheet.isEmpty());
    EXPECT_EQ(Cell(jsSheet, "A1").value("v").toString(), QStringLiteral("Device"));
    // Text that looks like a formula stays text.
    EXPECT_EQ(Cell(jsSheet, "B1").value("v").toString(), QStringLiteral("=1+2"));
    EXPECT_EQ(Cell(jsSheet, "B1").value("t").toString(), QStringLiteral("s"));
    EXPECT_TRUE(Cell(jsSheet, "C1").value("b").toBool());
    // openpyxl reports colours as ARGB hex; QColor(255, 255, 0) at full alpha gives FFFFFF00.
    EXPECT_EQ(Cell(jsSheet, "C1").value("fill").toString(), QStringLiteral("FFFFFF00"));
    EXPECT_EQ(Cell(jsSheet, "C1").value("h").toString(), QStringLiteral("center"));
    EXPECT_EQ(Cell(jsSheet, "A2").value("v").toString(), QStringLiteral("设备 名称"));
    EXPECT_EQ(Cell(jsSheet, "B2").value("v").toString(), QStringLiteral("emoji \U0001F600 end"));
    EXPECT_EQ(Cell(jsSheet, "C2").value("v").toString(), QStringLiteral("  spaced  "));
    EXPECT_EQ(Cell(jsSheet, "D2").value("v").toString(), HINT_TEXT);
    EXPECT_TRUE(Cell(jsSheet, "D2").value("i").toBool());
    // QColor(56, 102, 152) is 0x38, 0x66, 0x98 at full alpha, giving FF386698.
    EXPECT_EQ(Cell(jsSheet, "D2").value("color").toString(), QStringLiteral("FF386698"));
    EXPECT_FALSE(Cell(jsSheet, "A2").value("i").toBool());
    EXPECT_EQ(Cell(jsSheet, "A3").value("v").toInt(), 37777);
    EXPECT_EQ(Cell(jsSheet, "A3").value("t").toString(), QStringLiteral("n"));
    EXPECT_DOUBLE_EQ(Cell(jsSheet, "B3").value("v").toDouble(), 2.5);
    EXPECT_TRUE(Cell(jsSheet, "C3").value("v").toBool());
    // openpyxl reads the date cell as a datetime at midnight.
    EXPECT_EQ(Cell(jsSheet, "A4").value("v").toString(), QStringLiteral("2026-03-14T00:00:00"));
    EXPECT_EQ(Cell(jsSheet, "B4").value("v").toString(), QStringLiteral("a&b<c>\"d\""));
    EXPECT_EQ(Cell(jsSheet, "A5").value("v").toString(), QStringLiteral("line1\nline2"));
    const QJsonObject jsWidths = jsSheet.value("widths").toObject();
    EXPECT_DOUBLE_EQ(jsWidths.value("A").toDouble(), 30.0);
    // C is the first column of the 3 to 5 range; column D is checked below through Document.
    EXPECT_DOUBLE_EQ(jsWidths.value("C").toDouble(), 12.5);
    EXPECT_EQ(Cell(COpenpyxl::Sheet(jsDump, QStringLiteral("Second")), "A1").value("v").toString(),
              QStringLiteral("other"));

    // Our own reader gives back what was written, and a second edit keeps the first one intact.
    {
        Document doc(strPath);
        ASSERT_TRUE(doc.isLoadPackage()) << doc.errorString().toStdString();
        // The reopened file starts on Sheet1 even though Second was current when it was saved.
        EXPECT_EQ(doc.sheetNames(), QStringList({QStringLiteral("Sheet1"), QStringLiteral("Second")}));
        EXPECT_EQ(doc.currentSheetName(), QStringLiteral("Sheet1"));
        // Used range of Sheet1 only: rows 1 to 5, columns A to D; Second's cells do not count.
        EXPECT_EQ(doc.dimension().toString(), QStringLiteral("A1:D5"));
        EXPECT_EQ(doc.read(1, 2).toString(), QStringLiteral("=1+2"));
        EXPECT_EQ(doc.read(2, 2).toString(), QStringLiteral("emoji \U0001F600 end"));
        EXPECT_EQ(doc.read(3, 1).toInt(), 37777);
        // A boolean cell reads back as a value whose text is "true".
        EXPECT_EQ(doc.read(3, 3).toString(), QStringLiteral("true"));
        EXPECT_EQ(doc.read(4, 1).toDate(), QDate(2026, 3, 14));
        // Column 4 lies inside the 3 to 5 range set before the first save.
        EXPECT_DOUBLE_EQ(doc.columnWidth(4), 12.5);
        // A second edit and save over a file the library itself wrote.
        ASSERT_TRUE(doc.write(2, 5, QStringLiteral("after emoji")));
        ASSERT_TRUE(doc.save()) << doc.errorString().toStdString();
    }
    const QJsonObject jsAgain = COpenpyxl::Sheet(COpenpyxl::Dump(strPath, strError), QStringLiteral("Sheet1"));
    EXPECT_EQ(Cell(jsAgain, "B2").value("v").toString(), QStringLiteral("emoji \U0001F600 end"));
    EXPECT_EQ(Cell(jsAgain, "E2").value("v").toString(), QStringLiteral("after emoji"));
    EXPECT_TRUE(Cell(jsAgain, "D2").value("i").toBool());
}

TEST_F(CDocumentTest, ReadsWorkbookWrittenByOpenpyxl)
{
    const QString strPath = PathOf("rich.xlsx");
    QString strError;
    // MakeRich writes a multi-sheet workbook through openpyxl; the expectations below follow its
    // contents.
    ASSERT_TRUE(COpenpyxl::MakeRich(strPath, strError)) << strError.toStdString();

    Document doc(strPath);
    ASSERT_TRUE(doc.isLoadPackage()) << doc.errorString().toStdString();
    EXPECT_EQ(doc.sheetNames(),
              QStringList({QStringLiteral("Summary"), QStringLiteral("Devices"), QStringLiteral("Notes")}));
    // The sheet that was active when the file was saved is the current one.
    EXPECT_EQ(doc.currentSheetName(), QStringLiteral("Devices"));
    EXPECT_EQ(doc.dimension().toString(), QStringLiteral("A1:F7"));
    EXPECT_EQ(doc.read(1, 1).toString(), QStringLiteral("Device"));
    EXPECT_EQ(doc.read(2, 1).toString(), QStringLiteral("192.168.1.10"));
    // Numbers read as doubles even when the value is integral.
    EXPECT_EQ(doc.read(2, 2).type(), QVariant::Double);
    EXPECT_EQ(doc.read(2, 2).toInt(), 37777);
    EXPECT_EQ(doc.read(3, 2).toString(), QStringLiteral("8000.5"));
    EXPECT_EQ(doc.read(2, 3).toString(), QStringLiteral("true"));
    EXPECT_EQ(doc.read(3, 3).toString(), QStringLiteral("false"));
    EXPECT_EQ(doc.read(2, 4).toDate(), QDate(2026, 3, 14));
    EXPECT_EQ(doc.read(3, 4).toDateTime(), QDateTime(QDate(2026, 3, 15), QTime(8, 30)));
    // A formula nobody has calculated shows its text.
    EXPECT_EQ(doc.read(2, 5).toString(), QStringLiteral("=B2*2"));
    EXPECT_FALSE(doc.read(4, 1).isValid()) << "row 4 is empty";
    EXPECT_TRUE(doc.read(3, 6).toString().isEmpty());
    EXPECT_EQ(doc.read(5, 6).toString(), QStringLiteral("far"));
    EXPECT_EQ(doc.read(7, 1).toString(), QStringLiteral("merged note"));
    EXPECT_DOUBLE_EQ(doc.columnWidth(1), 24.0);

    // A failed selectSheet leaves the current sheet as it was.
    EXPECT_FALSE(doc.selectSheet(QStringLiteral("Missing")));
    EXPECT_EQ(doc.currentSheetName(), QStringLiteral("Devices"));
    ASSERT_TRUE(doc.selectSheet(QStringLiteral("Notes")));
    EXPECT_EQ(doc.read(2, 2).toString(), QStringLiteral("=starts with equals"));
    EXPECT_EQ(doc.read(3, 2).toString(), QStringLiteral("Device"));
    ASSERT_TRUE(doc.selectSheet(QStringLiteral("Summary")));
    // dimension follows the selected sheet.
    EXPECT_EQ(doc.dimension().toString(), QStringLiteral("A1:A2"));
}

TEST_F(CDocumentTest, ChangingCellsKeepsEverythingElse)
{
    const QString strOriginal = PathOf("original.xlsx");
    const QString strEdited = PathOf("edited.xlsx");
    QString strError;
    ASSERT_TRUE(COpenpyxl::MakeRich(strOriginal, strError)) << strError.toStdString();
    // Edits go to a copy, so the original stays the baseline for every comparison.
    ASSERT_TRUE(QFile::copy(strOriginal, strEdited));

    // One text cell changed: only that sheet's part differs, and openpyxl sees only that cell changed.
    {
        Document doc(strEdited);
        ASSERT_TRUE(doc.isLoadPackage()) << doc.errorString().toStdString();
        ASSERT_TRUE(doc.write(2, 6, QStringLiteral("changed")));
        ASSERT_TRUE(doc.save()) << doc.errorString().toStdString();
    }
    // Only the sheet part holding Devices may differ from the original.
    EXPECT_EQ(COpenpyxl::PartsDiff(strOriginal, strEdited, strError),
              QStringList({QStringLiteral("xl/worksheets/sheet2.xml")}))
        << strError.toStdString();
    QJsonObject jsExpected = COpenpyxl::Dump(strOriginal, strError);
    ASSERT_FALSE(jsExpected.isEmpty()) << strError.toStdString();
    QJsonObject jsEdited = COpenpyxl::Dump(strEdited, strError);
    ASSERT_FALSE(jsEdited.isEmpty()) << strError.toStdString();
    {
        // Patch the expectation: F2 of "Devices" holds the new text; its comment and everything else stay.
        QJsonArray jsSheets = jsExpected.value("sheets").toArray();
        // Index 1 is Devices, the second sheet in the dump's order.
        QJsonObject jsDevices = jsSheets.at(1).toObject();
        QJsonObject jsCells = jsDevices.value("cells").toObject();
        QJsonObject jsF2 = jsCells.value("F2").toObject();
        jsF2.insert("v", QStringLiteral("changed"));
        jsCells.insert("F2", jsF2);
        jsDevices.insert("cells", jsCells);
        jsSheets.replace(1, jsDevices);
        jsExpected.insert("sheets", jsSheets);
    }
    // Once patched, the two dumps must be equal as a whole.
    EXPECT_EQ(jsEdited, jsExpected);

    // A formatted cell and a column width: the style sheet and that sheet change, nothing else.
    {
        Document doc(strEdited);
        Format italic;
        italic.setFontItalic(true);
        // A new formatted cell in a new row and column adds a style, which is why styles.xml
        // changes.
        ASSERT_TRUE(doc.write(9, 7, QStringLiteral("note"), italic));
        ASSERT_TRUE(doc.setColumnWidth(2, 15));
        // Overwriting a formula cell with a value replaces the formula.
        ASSERT_TRUE(doc.write(3, 5, 5));
        ASSERT_TRUE(doc.save()) << doc.errorString().toStdString();
    }
    // Both edits together, against the original, change only the style sheet and the Devices
    // sheet.
    EXPECT_EQ(COpenpyxl::PartsDiff(strOriginal, strEdited, strError),
              QStringList({QStringLiteral("xl/styles.xml"), QStringLiteral("xl/worksheets/sheet2.xml")}));
    const QJsonObject jsDevices = COpenpyxl::Sheet(COpenpyxl::Dump(strEdited, strError), QStringLiteral("Devices"));
    EXPECT_TRUE(Cell(jsDevices, "G9").value("i").toBool());
    EXPECT_EQ(Cell(jsDevices, "G9").value("v").toString(), QStringLiteral("note"));
    // E2's formula is untouched while E3, overwritten, holds 5.
    EXPECT_EQ(Cell(jsDevices, "E2").value("v").toString(), QStringLiteral("=B2*2"));
    EXPECT_EQ(Cell(jsDevices, "E3").value("v").toInt(), 5);
    EXPECT_EQ(Cell(jsDevices, "F2").value("v").toString(), QStringLiteral("changed"));
    EXPECT_EQ(Cell(jsDevices, "F2").value("comment").toString(), QStringLiteral("kept comment"));
    EXPECT_EQ(Cell(jsDevices, "A1").value("color").toString(), QStringLiteral("FF386698"));
    const QJsonObject jsWidths = jsDevices.value("widths").toObject();
    EXPECT_DOUBLE_EQ(jsWidths.value("A").toDouble(), 24.0);
    EXPECT_DOUBLE_EQ(jsWidths.value("B").toDouble(), 15.0);
    EXPECT_DOUBLE_EQ(jsWidths.value("F").toDouble(), 40.0);
    EXPECT_EQ(jsDevices.value("merged").toArray(), QJsonArray({QStringLiteral("A7:C7")}));
    EXPECT_EQ(jsDevices.value("freeze").toString(), QStringLiteral("A2"));
}

TEST_F(CDocumentTest, ReplacingASharedFormulaKeepsTheOtherCellsValues)
{
    // B1 carries a formula that B2 and B3 share; the workbook also lists its formulas in a calculation chain.
    QByteArray baZip = PackageWithSheet(
        SheetXml("<sheetData>"
                 "<row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"B1\"><f t=\"shared\" ref=\"B1:B3\" si=\"0\">A1*2</f><v>2</v></c></row>"
                 "<row r=\"2\"><c r=\"A2\"><v>2</v></c><c r=\"B2\"><f t=\"shared\" si=\"0\"/><v>4</v></c></row>"
                 "<row r=\"3\"><c r=\"A3\"><v>3</v></c><c r=\"B3\"><f t=\"shared\" si=\"0\"/><v>6</v></c></row>"
                 "</sheetData>"));
    // Adds a calcChain part listing the three formula cells, plus the relationship and content
    // type that tie it into the package.
    QXlsx::CXlsxPackage package;
    QString strError;
    ASSERT_TRUE(package.Load(baZip, strError)) << strError.toStdString();
    package.SetPart(QStringLiteral("xl/calcChain.xml"),
                    "<calcChain xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                    "<c r=\"B1\" i=\"1\"/><c r=\"B2\"/><c r=\"B3\"/></calcChain>");
    QByteArray baRels = package.Part(QStringLiteral("xl/_rels/workbook.xml.rels"));
    // Edited as text: the new Relationship is spliced in just before the closing tag.
    baRels.replace("</Relationships>",
                   "<Relationship Id=\"rId99\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                   "relationships/calcChain\" Target=\"calcChain.xml\"/></Relationships>");
    package.SetPart(QStringLiteral("xl/_rels/workbook.xml.rels"), baRels);
    QByteArray baTypes = package.Part(QStringLiteral("[Content_Types].xml"));
    baTypes.replace("</Types>", "<Override PartName=\"/xl/calcChain.xml\" ContentType=\"application/"
                                "vnd.openxmlformats-officedocument.spreadsheetml.calcChain+xml\"/></Types>");
    package.SetPart(QStringLiteral("[Content_Types].xml"), baTypes);
    const QString strPath = PathOf("formulas.xlsx");
    QFile file(strPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(package.Save(&file, strError));
    file.close();

    {
        Document doc(strPath);
        ASSERT_TRUE(doc.isLoadPackage()) << doc.errorString().toStdString();
        // B2 shares B1's formula and stores 4, which is what read returns.
        EXPECT_EQ(doc.read(2, 2).toInt(), 4) << "a calculated formula reads as its value";
        // Overwrites the master cell of the shared formula with a plain number.
        ASSERT_TRUE(doc.write(1, 2, 10));
        ASSERT_TRUE(doc.save()) << doc.errorString().toStdString();
    }
    QXlsx::CXlsxPackage saved;
    QFile savedFile(strPath);
    ASSERT_TRUE(savedFile.open(QIODevice::ReadOnly));
    ASSERT_TRUE(saved.Load(savedFile.readAll(), strError));
    // The calculation chain is dropped together with its relationship and content-type entries.
    EXPECT_FALSE(saved.Contains(QStringLiteral("xl/calcChain.xml")));
    EXPECT_FALSE(saved.Part(QStringLiteral("xl/_rels/workbook.xml.rels")).contains("calcChain"));
    EXPECT_FALSE(saved.Part(QStringLiteral("[Content_Types].xml")).contains("calcChain"));

    const QJsonObject jsSheet = COpenpyxl::Sheet(COpenpyxl::Dump(strPath, strError), QStringLiteral("Sheet1"));
    ASSERT_FALSE(jsSheet.isEmpty()) << strError.toStdString();
    EXPECT_EQ(Cell(jsSheet, "B1").value("v").toInt(), 10);
    // B2 and B3 keep their stored 4 and 6, though the formula they shared from B1 was replaced.
    EXPECT_EQ(Cell(jsSheet, "B2").value("v").toInt(), 4);
    EXPECT_EQ(Cell(jsSheet, "B3").value("v").toInt(), 6);
    EXPECT_EQ(Cell(jsSheet, "A3").value("v").toInt(), 3);
}

TEST_F(CDocumentTest, UsedRangeCountsOnlyCellsWithContent)
{
    // Indented like some generators write it. The stored dimension claims the whole sheet; rows and cells
    // without numbers follow on from the last; row 50 is formatted but empty.
    const QString strPath = PathOf("sparse.xlsx");
    // Row 1 has no r, so it is the first row; its first three cells have no r and become A1, B1
    // and C1, and E1 is explicit.
    ASSERT_TRUE(WriteFile(strPath, PackageWithSheet(SheetXml(
                                       "\n  <dimension ref=\"A1:XFD1048576\"/>\n  <sheetData>\n"
                                       "    <row>\n      <c t=\"inlineStr\"><is><r><t>a</t></r><r><t>b</t></r></is></c>\n"
                                       "      <c><v>2</v></c>\n"
                                       "      <c t=\"inlineStr\"><is><t>a&amp;b<![CDATA[<x>]]>&#x4E2D;</t></is></c>\n"
                                       "      <c r=\"E1\"><v>1<!-- split -->2</v></c>\n    </row>\n"
                                       "    <!-- a comment -->\n"
                                       "    <row r=\"4\">\n      <c r=\"C4\" t=\"b\"> <v>1</v> </c>\n    </row>\n"
                                       "    <row r=\"50\" ht=\"20\" customHeight=\"1\"><c r=\"A50\" s=\"0\"/></row>\n"
                                       "  </sheetData>\n"))));
    Document doc(strPath);
    ASSERT_TRUE(doc.isLoadPackage()) << doc.errorString().toStdString();
    // Computed from cells with content, rows 1 to 4 and columns A to E; the stored dimension and
    // the empty row 50 are ignored.
    EXPECT_EQ(doc.dimension().toString(), QStringLiteral("A1:E4"));
    // The rich text runs "a" and "b" are joined.
    EXPECT_EQ(doc.read(1, 1).toString(), QStringLiteral("ab"));
    EXPECT_EQ(doc.read(1, 2).toInt(), 2);
    // Entity, CDATA section and character reference combine into one string.
    EXPECT_EQ(doc.read(1, 3).toString(), QStringLiteral("a&b<x>中"));
    // The comment inside <v> is skipped and the text on both sides joined, giving 12.
    EXPECT_EQ(doc.read(1, 5).toInt(), 12);
    // Whitespace around <v> does not hide the boolean.
    EXPECT_EQ(doc.read(4, 3).toString(), QStringLiteral("true"));
    EXPECT_FALSE(doc.read(50, 1).isValid());
    // Row 0, column 16385 (one past XFD) and row 1048577 lie outside the sheet and are refused.
    EXPECT_FALSE(doc.write(0, 1, QStringLiteral("x")));
    EXPECT_FALSE(doc.write(1, 16385, QStringLiteral("x")));
    EXPECT_FALSE(doc.write(1048577, 1, QStringLiteral("x")));

    ASSERT_TRUE(doc.write(4, 4, QStringLiteral("next to C4")));
    ASSERT_TRUE(doc.write(6, 2, QStringLiteral("new")));
    ASSERT_TRUE(doc.save()) << doc.errorString().toStdString();
    QString strError;
    const QJsonObject jsSheet = COpenpyxl::Sheet(COpenpyxl::Dump(strPath, strError), QStringLiteral("Sheet1"));
    ASSERT_FALSE(jsSheet.isEmpty()) << strError.toStdString();
    EXPECT_EQ(Cell(jsSheet, "A1").value("v").toString(), QStringLiteral("ab"));
    EXPECT_EQ(Cell(jsSheet, "B1").value("v").toInt(), 2);
    EXPECT_EQ(Cell(jsSheet, "C1").value("v").toString(), QStringLiteral("a&b<x>中"));
    EXPECT_TRUE(Cell(jsSheet, "C4").value("v").toBool());
    EXPECT_EQ(Cell(jsSheet, "D4").value("v").toString(), QStringLiteral("next to C4"));
    EXPECT_EQ(Cell(jsSheet, "B6").value("v").toString(), QStringLiteral("new"));
    // openpyxl still sees row 50, so the empty formatted row survived the save.
    EXPECT_EQ(jsSheet.value("max_row").toInt(), 50) << "the formatted row is kept";
}

TEST_F(CDocumentTest, EmptySheetThatClosesItselfTakesWrites)
{
    // A control character the toolkit's XML reader refuses; the sheet reader accepts it, so the root must open.
    const QString strPath = PathOf("bare.xlsx");
    ASSERT_TRUE(WriteFile(strPath, PackageWithSheet("<worksheet xmlns=\"\x03odd\"/>")));
    {
        Document doc(strPath);
        ASSERT_TRUE(doc.isLoadPackage()) << doc.errorString().toStdString();
        // No cells, so no used range.
        EXPECT_FALSE(doc.dimension().isValid());
        // The write has to open the self-closed root to add sheetData, and the width has to be
        // placed in it too.
        ASSERT_TRUE(doc.write(2, 3, QStringLiteral("x")));
        ASSERT_TRUE(doc.setColumnWidth(3, 20));
        ASSERT_TRUE(doc.save()) << doc.errorString().toStdString();
    }
    Document again(strPath);
    ASSERT_TRUE(again.isLoadPackage()) << again.errorString().toStdString();
    EXPECT_EQ(again.read(2, 3).toString(), QStringLiteral("x"));
    EXPECT_DOUBLE_EQ(again.columnWidth(3), 20.0);
}

TEST_F(CDocumentTest, SaveIntoAMissingFolderFails)
{
    Document doc(PathOf("missing-folder/book.xlsx"));
    // The write succeeds in memory; only save touches the disk, and it must fail without creating
    // the file.
    ASSERT_TRUE(doc.write(1, 1, QStringLiteral("x")));
    EXPECT_FALSE(doc.save());
    EXPECT_FALSE(doc.errorString().isEmpty());
    EXPECT_FALSE(QFile::exists(PathOf("missing-folder/book.xlsx")));
}

TEST_F(CDocumentTest, TextLongerThanACellIsRefusedAndTheCellKept)
{
    const QString strPath = PathOf("long.xlsx");
    // 32767 characters is the most a cell holds; the test checks that one more is refused.
    const QString strLongest(32767, QLatin1Char('y'));
    {
        Document doc(strPath);
        ASSERT_TRUE(doc.write(1, 1, QStringLiteral("keep")));
        // The refused write sets errorString and leaves A1 as it was.
        EXPECT_FALSE(doc.write(1, 1, QString(32768, QLatin1Char('x'))));
        EXPECT_EQ(doc.errorString(), QStringLiteral("The text is longer than a cell can hold."));
        EXPECT_EQ(doc.read(1, 1).toString(), QStringLiteral("keep"));
        ASSERT_TRUE(doc.write(2, 1, strLongest));
        ASSERT_TRUE(doc.save()) << doc.errorString().toStdString();
    }
    Document again(strPath);
    EXPECT_EQ(again.read(1, 1).toString(), QStringLiteral("keep"));
    EXPECT_EQ(again.read(2, 1).toString(), strLongest);
}
