#include "CVdTestBase.h"

#include "xlsx/CXlsxPackage.h"
#include "xlsx/Document.h"

#include <QBuffer>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>

using QXlsx::Document;

namespace {

const char SHEET_PART[] = "xl/worksheets/sheet1.xml";

QByteArray ValidPackage()
{
    Document doc;
    doc.write(1, 1, QStringLiteral("Device"));
    doc.write(2, 1, 37777);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    doc.saveAs(&buffer);
    return buffer.data();
}

QByteArray EditedPackage(const std::function<void(QXlsx::CXlsxPackage&)>& edit)
{
    QXlsx::CXlsxPackage package;
    QString strError;
    package.Load(ValidPackage(), strError);
    edit(package);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    package.Save(&buffer, strError);
    return buffer.data();
}

QByteArray WithSheet(const char* szSheetXml)
{
    return EditedPackage([szSheetXml](QXlsx::CXlsxPackage& package) {
        package.SetPart(QLatin1String(SHEET_PART), QByteArray(szSheetXml));
    });
}

// Flips bytes inside the compressed data of the sheet part, past its local header.
QByteArray WithCorruptSheetData()
{
    QByteArray baZip = ValidPackage();
    const int nName = baZip.indexOf(SHEET_PART);
    if (nName < 30)
        return QByteArray();
    const int nExtra = uchar(baZip[nName - 2]) | (uchar(baZip[nName - 1]) << 8);
    const int nData = nName + int(qstrlen(SHEET_PART)) + nExtra;
    for (int i = nData + 2; i < nData + 12 && i < baZip.size(); ++i)
        baZip[i] = char(baZip[i] ^ 0x5A);
    return baZip;
}

struct DAMAGE_CASE
{
    const char* szName;
    std::function<QByteArray()> make;
};

const char NS[] = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";

QByteArray Sheet(const char* szBody)
{
    return QByteArray("<worksheet ") + NS + "><sheetData>" + szBody + "</sheetData></worksheet>";
}

} // namespace

class CDocumentDamageTest : public CVdTestBase
{
};

TEST_F(CDocumentDamageTest, DamagedFilesGiveErrorsAndStayUntouched)
{
    static const QByteArray s_baOutOfRangeRow = Sheet("<row r=\"1048577\"><c><v>1</v></c></row>");
    static const QByteArray s_baHugeRow = Sheet("<row r=\"99999999999999999999\"><c><v>1</v></c></row>");
    static const QByteArray s_baBadColumn = Sheet("<row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row>");
    static const QByteArray s_baTooManyCells = Sheet("<row r=\"1\"><c r=\"XFD1\"><v>1</v></c><c><v>2</v></c></row>");
    static const QByteArray s_baCellOutsideRow = Sheet("<row r=\"1\"><c r=\"A2\"><v>1</v></c></row>");
    static const QByteArray s_baTwiceRow = Sheet("<row r=\"3\"/><row r=\"3\"/>");
    static const QByteArray s_baSharedString = Sheet("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>5</v></c></row>");
    static const QByteArray s_baBadStyle = Sheet("<row r=\"1\"><c r=\"A1\" s=\"-4\"><v>1</v></c></row>");
    static const QByteArray s_baMismatch = Sheet("<row r=\"1\"><c r=\"A1\"><v>1</x></c></row>");
    static const QByteArray s_baEntity = Sheet("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>&nbsp;</t></is></c></row>");
    static const QByteArray s_baBadCharRef = Sheet("<row r=\"1\"><c r=\"A1\"><v>&#0;</v></c></row>");
    static const QByteArray s_baNested = Sheet(("<row r=\"1\"><c r=\"A1\"><extLst>" + QByteArray("<x>").repeated(1000)
                                                + QByteArray("</x>").repeated(1000) + "</extLst></c></row>")
                                                   .constData());
    const DAMAGE_CASE cases[] = {
        {"not a zip", [] { return QByteArray("just some text, not a workbook"); }},
        {"empty file", [] { return QByteArray(); }},
        {"truncated zip", [] { return ValidPackage().left(ValidPackage().size() / 2); }},
        {"zip cut before its directory", [] { return ValidPackage().left(ValidPackage().size() - 30); }},
        {"corrupt compressed data", [] { return WithCorruptSheetData(); }},
        {"no content types",
         [] { return EditedPackage([](QXlsx::CXlsxPackage& p) { p.RemovePart(QStringLiteral("[Content_Types].xml")); }); }},
        {"no workbook part",
         [] { return EditedPackage([](QXlsx::CXlsxPackage& p) { p.RemovePart(QStringLiteral("xl/workbook.xml")); }); }},
        {"missing sheet part",
         [] { return EditedPackage([](QXlsx::CXlsxPackage& p) { p.RemovePart(QLatin1String(SHEET_PART)); }); }},
        {"workbook without sheets",
         [] {
             return EditedPackage([](QXlsx::CXlsxPackage& p) {
                 p.SetPart(QStringLiteral("xl/workbook.xml"), QByteArray("<workbook ") + NS + "><sheets/></workbook>");
             });
         }},
        {"bad XML in the sheet", [] { return WithSheet("<worksheet><sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></row>"); }},
        {"sheet part is no worksheet", [] { return WithSheet("<chartsheet/>"); }},
        {"empty sheet part", [] { return WithSheet(""); }},
        {"row beyond the sheet", [] { return WithSheet(s_baOutOfRangeRow.constData()); }},
        {"row number overflows", [] { return WithSheet(s_baHugeRow.constData()); }},
        {"cell beyond the last column", [] { return WithSheet(s_baBadColumn.constData()); }},
        {"implicit cell beyond the last column", [] { return WithSheet(s_baTooManyCells.constData()); }},
        {"cell outside its row", [] { return WithSheet(s_baCellOutsideRow.constData()); }},
        {"row listed twice", [] { return WithSheet(s_baTwiceRow.constData()); }},
        {"shared string index out of range", [] { return WithSheet(s_baSharedString.constData()); }},
        {"negative style index", [] { return WithSheet(s_baBadStyle.constData()); }},
        {"mismatched end tag", [] { return WithSheet(s_baMismatch.constData()); }},
        {"undeclared entity", [] { return WithSheet(s_baEntity.constData()); }},
        {"character reference to NUL", [] { return WithSheet(s_baBadCharRef.constData()); }},
        {"elements nested a thousand deep", [] { return WithSheet(s_baNested.constData()); }},
        {"second root element", [] { return WithSheet("<worksheet><sheetData/></worksheet><worksheet/>"); }},
        {"text after the root element", [] { return WithSheet("<worksheet><sheetData/></worksheet>tail"); }},
        {"entity expansion",
         [] {
             return WithSheet("<?xml version=\"1.0\"?><!DOCTYPE w [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]>"
                              "<worksheet><sheetData/></worksheet>");
         }},
        {"bad styles XML",
         [] {
             return EditedPackage([](QXlsx::CXlsxPackage& p) {
                 p.SetPart(QStringLiteral("xl/styles.xml"), QByteArray("<styleSheet><fonts>"));
             });
         }},
        {"bad relationships",
         [] {
             return EditedPackage([](QXlsx::CXlsxPackage& p) {
                 p.SetPart(QStringLiteral("xl/_rels/workbook.xml.rels"), QByteArray("<Relationships><Relationship"));
             });
         }},
    };
    for (const DAMAGE_CASE& c : cases) {
        SCOPED_TRACE(c.szName);
        const QByteArray baFile = c.make();
        const QString strPath = QDir(AppDir()).filePath(QStringLiteral("damaged.xlsx"));
        {
            QFile file(strPath);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_EQ(file.write(baFile), baFile.size());
        }
        Document doc(strPath);
        EXPECT_FALSE(doc.isLoadPackage());
        EXPECT_FALSE(doc.errorString().isEmpty());
        EXPECT_FALSE(doc.dimension().isValid());
        EXPECT_FALSE(doc.read(1, 1).isValid());
        // The file cannot be read, so it must not be replaced by an empty workbook.
        EXPECT_FALSE(doc.write(1, 1, QStringLiteral("x")));
        EXPECT_FALSE(doc.save());
        QFile file(strPath);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), baFile);
    }
}

TEST_F(CDocumentDamageTest, FolderInsteadOfFileGivesError)
{
    Document doc(AppDir());
    EXPECT_FALSE(doc.isLoadPackage());
    EXPECT_FALSE(doc.errorString().isEmpty());
    EXPECT_FALSE(doc.save());
}
