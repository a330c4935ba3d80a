/*
 * Checks that Document refuses damaged workbooks without touching them, and that odd but sound
 * workbooks still edit and save correctly. Damaged packages are built in memory. ValidPackage
 * saves a small workbook, EditedPackage reloads it in CXlsxPackage to swap or remove parts,
 * WithCorruptSheetData patches zip bytes directly, and PackageWithRaw writes chosen members raw
 * with any CRC and size. Each case is written to a file under AppDir and opened with Document. The
 * file's bytes are then compared after the load, write and save attempts, so any rewrite shows up.
 */
#include "COpenpyxl.h"
#include "CVdTestBase.h"

#include "xlsx/CXlsxPackage.h"
#include "xlsx/Document.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <zlib.h>

#include <algorithm>
#include <functional>
#include <vector>

using QXlsx::Document;

namespace {

// Part name of the first worksheet in packages the library saves; most damage helpers aim at this
// member.
const char SHEET_PART[] = "xl/worksheets/sheet1.xml";

// Builds a workbook with text in A1 and a number in A2, and returns the bytes saveAs writes into
// an in-memory buffer. Each call builds it anew, so no two cases share one byte array.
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

// Round-trips the valid package through CXlsxPackage, so edit can change parts at the XML level
// while the zip container itself stays well-formed.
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
    // The lambda runs inside EditedPackage before this returns, so szSheetXml only has to live for
    // this call.
    return EditedPackage([szSheetXml](QXlsx::CXlsxPackage& package) {
        package.SetPart(QLatin1String(SHEET_PART), QByteArray(szSheetXml));
    });
}

// Flips bytes inside the compressed data of the sheet part, past its local header.
QByteArray WithCorruptSheetData()
{
    QByteArray baZip = ValidPackage();
    // indexOf finds the first copy of the name, which is the local file header, because local
    // headers come before the central directory that repeats the name.
    const int nName = baZip.indexOf(SHEET_PART);
    // A local header has 30 fixed bytes before the name, so a smaller offset means the name was
    // missing (-1) or is not in a local header; an empty array is then returned.
    if (nName < 30)
        return QByteArray();
    // The two bytes just before the name are the little-endian extra-field length of the local
    // header; e.g. bytes 0x04, 0x00 give 4.
    const int nExtra = uchar(baZip[nName - 2]) | (uchar(baZip[nName - 1]) << 8);
    // Compressed data begins right after the name and the extra field.
    const int nData = nName + int(qstrlen(SHEET_PART)) + nExtra;
    // XORs at most ten bytes, from two past the data start, clamped to the array end. This damages
    // the deflate stream while headers and directory stay readable.
    for (int i = nData + 2; i < nData + 12 && i < baZip.size(); ++i)
        baZip[i] = char(baZip[i] ^ 0x5A);
    return baZip;
}

// Names a case for SCOPED_TRACE and makes its bytes lazily, only when the loop reaches it.
struct DAMAGE_CASE
{
    const char* szName;
    std::function<QByteArray()> make;
};

// Main spreadsheet namespace attribute, spliced into hand-written root elements.
const char NS[] = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";

// Wraps the body in a worksheet root with the main namespace and a sheetData element; e.g. "<row
// r=\"1\"/>" becomes <worksheet xmlns=...><sheetData><row r="1"/></sheetData></worksheet>.
QByteArray Sheet(const char* szBody)
{
    return QByteArray("<worksheet ") + NS + "><sheetData>" + szBody + "</sheetData></worksheet>";
}

// A zip member written as stored bytes with whatever CRC and size its directory entry should claim.
struct RAW_MEMBER
{
    QString strName;
    // Bytes written verbatim as the member's compressed data.
    QByteArray baStored;
    // CRC-32 the headers record, which need not match what baStored inflates to.
    quint32 nCrc;
    // Uncompressed size the headers declare, which may differ from the real inflated size.
    qint64 nSize;
};

// Makes a raw deflate stream: negative window bits mean no zlib header or trailer, the form zip
// members store. The buffer is compressBound plus a margin so one deflate call with Z_FINISH
// completes, then it is cut to total_out.
QByteArray Deflated(const QByteArray& baData)
{
    QByteArray baOut(int(compressBound(uLong(baData.size()))) + 64, '\0');
    z_stream stream = {};
    deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(baData.constData()));
    stream.avail_in = uInt(baData.size());
    stream.next_out = reinterpret_cast<Bytef*>(baOut.data());
    stream.avail_out = uInt(baOut.size());
    deflate(&stream, Z_FINISH);
    baOut.resize(int(stream.total_out));
    deflateEnd(&stream);
    return baOut;
}

quint32 Crc(const QByteArray& baData)
{
    // Standard CRC-32 of the whole array as zip headers record it; 0 is zlib's starting CRC.
    return quint32(crc32(0L, reinterpret_cast<const Bytef*>(baData.constData()), uInt(baData.size())));
}

// The valid package with some members replaced or added as raw members.
QByteArray PackageWithRaw(const std::vector<RAW_MEMBER>& vecRaw)
{
    QXlsx::CXlsxPackage base;
    QString strError;
    base.Load(ValidPackage(), strError);
    QByteArray baOut;
    QBuffer buffer(&baOut);
    buffer.open(QIODevice::WriteOnly);
    QuaZip zip(&buffer);
    // Stops QuaZip from closing the QBuffer on zip.close, since the buffer is owned here and backs
    // baOut.
    zip.setAutoClose(false);
    zip.open(QuaZip::mdCreate);
    // True when a raw member takes this name, so the normal copy is skipped and no name is written
    // twice.
    auto isReplaced = [&vecRaw](const QString& strName) {
        return std::any_of(vecRaw.begin(), vecRaw.end(), [&](const RAW_MEMBER& m) { return m.strName == strName; });
    };
    // Copies every part not replaced, letting QuaZipFile compress it normally.
    for (const QString& strName : base.PartNames()) {
        if (isReplaced(strName))
            continue;
        QuaZipFile file(&zip);
        file.open(QIODevice::WriteOnly, QuaZipNewInfo(strName));
        file.write(base.Part(strName));
        file.close();
    }
    for (const RAW_MEMBER& m : vecRaw) {
        QuaZipNewInfo info(m.strName);
        // In raw mode QuaZip takes the uncompressed size from this info and the CRC from the open
        // argument instead of computing them. This is how a member can claim a size or CRC its
        // data does not have.
        info.uncompressedSize = ulong(m.nSize);
        QuaZipFile file(&zip);
        file.open(QIODevice::WriteOnly, info, nullptr, m.nCrc, Z_DEFLATED, Z_BEST_SPEED, true);
        file.write(m.baStored);
        file.close();
    }
    zip.close();
    return baOut;
}

// The sheet part whose compressed stream ends after its first half, with the directory entry of the whole.
QByteArray WithShortMember(const QString& strName)
{
    QXlsx::CXlsxPackage base;
    QString strError;
    base.Load(ValidPackage(), strError);
    QByteArray baWhole = base.Part(strName);
    // A name absent from the package gives an empty part; 4096 'x' bytes are then used so there is
    // data to cut.
    if (baWhole.isEmpty())
        baWhole = QByteArray(4096, 'x');
    // Only the first half is deflated, but the CRC and size are those of the whole; e.g. a
    // 1000-byte part becomes a stream inflating to 500 bytes under headers claiming 1000.
    return PackageWithRaw({{strName, Deflated(baWhole.left(baWhole.size() / 2)), Crc(baWhole), baWhole.size()}});
}

} // namespace

// Fixture with file helpers that keep test files under AppDir.
class CDocumentDamageTest : public CVdTestBase
{
protected:
    // Uses EXPECT rather than ASSERT, so a failed write is reported but the caller still gets the
    // path.
    QString WriteFile(const QString& strName, const QByteArray& baFile)
    {
        const QString strPath = QDir(AppDir()).filePath(strName);
        QFile file(strPath);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        EXPECT_EQ(file.write(baFile), baFile.size());
        return strPath;
    }

    // Returns empty bytes when the file cannot be opened, so a missing file never equals a
    // non-empty snapshot.
    static QByteArray FileBytes(const QString& strPath)
    {
        QFile file(strPath);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

// Every case must fail to load with a non-empty error and show no data. It must also refuse writes
// and saves, and leave the file byte-for-byte as written.
TEST_F(CDocumentDamageTest, DamagedFilesGiveErrorsAndStayUntouched)
{
    // Row 1048577 is one past the last row a sheet allows.
    static const QByteArray s_baOutOfRangeRow = Sheet("<row r=\"1048577\"><c><v>1</v></c></row>");
    // A row number larger than even a 64-bit unsigned integer holds.
    static const QByteArray s_baHugeRow = Sheet("<row r=\"99999999999999999999\"><c><v>1</v></c></row>");
    // XFE is one column past XFD, the last column.
    static const QByteArray s_baBadColumn = Sheet("<row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row>");
    // The unnumbered second cell follows XFD1, so it would fall past the last column.
    static const QByteArray s_baTooManyCells = Sheet("<row r=\"1\"><c r=\"XFD1\"><v>1</v></c><c><v>2</v></c></row>");
    // The cell reference names row 2 inside row 1.
    static const QByteArray s_baCellOutsideRow = Sheet("<row r=\"1\"><c r=\"A2\"><v>1</v></c></row>");
    static const QByteArray s_baTwiceRow = Sheet("<row r=\"3\"/><row r=\"3\"/>");
    static const QByteArray s_baSharedString = Sheet("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>5</v></c></row>");
    static const QByteArray s_baBadStyle = Sheet("<row r=\"1\"><c r=\"A1\" s=\"-4\"><v>1</v></c></row>");
    // The value opened with <v> is closed with </x>.
    static const QByteArray s_baMismatch = Sheet("<row r=\"1\"><c r=\"A1\"><v>1</x></c></row>");
    // &nbsp; is not one of XML's predefined entities, and the sheet declares no entities.
    static const QByteArray s_baEntity = Sheet("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>&nbsp;</t></is></c></row>");
    // &#0; refers to NUL, a character XML does not allow.
    static const QByteArray s_baBadCharRef = Sheet("<row r=\"1\"><c r=\"A1\"><v>&#0;</v></c></row>");
    // Built once: 1000 nested <x> elements inside extLst, so deep nesting has to be refused.
    static const QByteArray s_baNested = Sheet(("<row r=\"1\"><c r=\"A1\"><extLst>" + QByteArray("<x>").repeated(1000)
                                                + QByteArray("</x>").repeated(1000) + "</extLst></c></row>")
                                                   .constData());
    // Bytes are made inside the loop, so each helper runs only when its case is tested.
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
             // Declares entities that expand one another in a DOCTYPE; the body never references
             // them.
             return WithSheet("<?xml version=\"1.0\"?><!DOCTYPE w [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]>"
                              "<worksheet><sheetData/></worksheet>");
         }},
        {"sheet member whose compressed stream ends early", [] { return WithShortMember(QLatin1String(SHEET_PART)); }},
        {"sheet member longer than its directory entry",
         [] {
             const QByteArray baSheet = Sheet("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>");
             // Declares a size 8 bytes smaller than the stream actually inflates to, with a
             // correct CRC.
             return PackageWithRaw({{QLatin1String(SHEET_PART), Deflated(baSheet), Crc(baSheet), baSheet.size() - 8}});
         }},
        {"sheet member with a wrong CRC",
         [] {
             const QByteArray baSheet = Sheet("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>");
             // Flips the lowest CRC bit, so only the checksum is wrong.
             return PackageWithRaw({{QLatin1String(SHEET_PART), Deflated(baSheet), Crc(baSheet) ^ 1u, baSheet.size()}});
         }},
        {"member declared beyond the part cap",
         [] { return PackageWithRaw({{QStringLiteral("xl/media/big.bin"), Deflated("x"), Crc("x"), 300LL << 20}}); }},
        {"members declared beyond the package cap",
         [] {
             // Unlike the single 300 MiB member above, five members each declare 250 MiB, 1250 MiB
             // together, while each inflates to one byte.
             std::vector<RAW_MEMBER> vecRaw;
             for (int i = 0; i < 5; ++i)
                 vecRaw.push_back({QStringLiteral("xl/media/m%1.bin").arg(i), Deflated("x"), Crc("x"), 250LL << 20});
             return PackageWithRaw(vecRaw);
         }},
        {"bad styles XML",
         [] {
             return EditedPackage([](QXlsx::CXlsxPackage& p) {
                 // The styles part is cut off, so <fonts> and <styleSheet> never close.
                 p.SetPart(QStringLiteral("xl/styles.xml"), QByteArray("<styleSheet><fonts>"));
             });
         }},
        {"bad relationships",
         [] {
             return EditedPackage([](QXlsx::CXlsxPackage& p) {
                 // The relationships part ends inside an unfinished element.
                 p.SetPart(QStringLiteral("xl/_rels/workbook.xml.rels"), QByteArray("<Relationships><Relationship"));
             });
         }},
    };
    for (const DAMAGE_CASE& c : cases) {
        SCOPED_TRACE(c.szName);
        const QByteArray baFile = c.make();
        // Every case reuses damaged.xlsx; opening it WriteOnly truncates the previous case's
        // bytes.
        const QString strPath = QDir(AppDir()).filePath(QStringLiteral("damaged.xlsx"));
        {
            // Scoped so the file is closed and flushed before Document opens it.
            QFile file(strPath);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_EQ(file.write(baFile), baFile.size());
        }
        Document doc(strPath);
        EXPECT_FALSE(doc.isLoadPackage());
        EXPECT_FALSE(doc.errorString().isEmpty());
        EXPECT_FALSE(doc.dimension().isValid());
        // A1 must read as invalid, not as some leftover value.
        EXPECT_FALSE(doc.read(1, 1).isValid());
        // The file cannot be read, so it must not be replaced by an empty workbook.
        EXPECT_FALSE(doc.write(1, 1, QStringLiteral("x")));
        // With the write refused, save must refuse too, so nothing replaces the damaged file.
        EXPECT_FALSE(doc.save());
        QFile file(strPath);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // The bytes must equal exactly what this case wrote.
        EXPECT_EQ(file.readAll(), baFile);
    }
}

TEST_F(CDocumentDamageTest, FolderInsteadOfFileGivesError)
{
    // The fixture's folder path is given as the workbook; that must count as a load error, and
    // save must not succeed on it.
    Document doc(AppDir());
    EXPECT_FALSE(doc.isLoadPackage());
    EXPECT_FALSE(doc.errorString().isEmpty());
    EXPECT_FALSE(doc.save());
}

// Each sheet binds the main namespace both to a prefix and as default. After writing into an
// existing row (B2) and a new row (A5), both openpyxl and Document must see the old and new cells.
TEST_F(CDocumentDamageTest, SheetsMixingNamespacePrefixesSaveAsTheyWereAndReadBack)
{
    const char MAIN[] = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    struct PREFIX_CASE
    {
        const char* szName;
        QByteArray baSheet;
    };
    // Case one prefixes root and sheetData with plain rows, and its row 2 declares spans 1:1,
    // which the B2 write goes past. Case two prefixes rows and cells through a binding declared on
    // sheetData.
    const PREFIX_CASE cases[] = {
        {"prefixed root, plain rows",
         QByteArray("<x:worksheet xmlns:x=\"") + MAIN + "\" xmlns=\"" + MAIN + "\"><x:sheetData>"
             "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>head</t></is></c></row>"
             "<row r=\"2\" spans=\"1:1\"><c r=\"A2\"><v>1</v></c></row></x:sheetData></x:worksheet>"},
        {"plain root, prefixed rows",
         QByteArray("<worksheet xmlns=\"") + MAIN + "\"><sheetData xmlns:x=\"" + MAIN + "\">"
             "<x:row r=\"1\"><x:c r=\"A1\" t=\"inlineStr\"><x:is><x:t>head</x:t></x:is></x:c></x:row>"
             "<x:row r=\"2\"><x:c r=\"A2\"><x:v>1</x:v></x:c></x:row></sheetData></worksheet>"},
    };
    for (const PREFIX_CASE& c : cases) {
        SCOPED_TRACE(c.szName);
        const QString strPath = WriteFile(QStringLiteral("prefixed.xlsx"), EditedPackage([&c](QXlsx::CXlsxPackage& p) {
                                              p.SetPart(QLatin1String(SHEET_PART), c.baSheet);
                                          }));
        {
            Document doc(strPath);
            ASSERT_TRUE(doc.isLoadPackage()) << doc.errorString().toStdString();
            ASSERT_TRUE(doc.write(2, 2, QStringLiteral("new")));
            ASSERT_TRUE(doc.write(5, 1, QStringLiteral("row")));
            ASSERT_TRUE(doc.save()) << doc.errorString().toStdString();
        }
        QString strError;
        // Dump gives a JSON view of the saved file; Sheet picks Sheet1, whose cells object is
        // keyed by reference.
        const QJsonObject jsSheet = COpenpyxl::Sheet(COpenpyxl::Dump(strPath, strError), QStringLiteral("Sheet1"));
        ASSERT_FALSE(jsSheet.isEmpty()) << strError.toStdString();
        const QJsonObject jsCells = jsSheet.value(QStringLiteral("cells")).toObject();
        EXPECT_EQ(jsCells.value("A1").toObject().value("v").toString(), "head");
        EXPECT_EQ(jsCells.value("A2").toObject().value("v").toDouble(), 1.0);
        EXPECT_EQ(jsCells.value("B2").toObject().value("v").toString(), "new");
        EXPECT_EQ(jsCells.value("A5").toObject().value("v").toString(), "row");
        // Reopens with Document to check the save also reads back in this library.
        Document again(strPath);
        EXPECT_EQ(again.read(2, 2).toString(), "new");
    }
}

TEST_F(CDocumentDamageTest, ASaveThatWouldNotReadBackIsRefusedAndTheFileKept)
{
    // Well-formed: an attribute value holding a spans text, which the rewrite of the row's tag must not break.
    const QByteArray baSheet = Sheet("<row r=\"2\" a='\" spans=\"' b=\"1\"><c r=\"A2\"><v>1</v></c></row>");
    const QString strPath = WriteFile(QStringLiteral("tricky.xlsx"), WithSheet(baSheet.constData()));
    // Snapshot taken before loading, so the comparison after the refused save catches any rewrite.
    const QByteArray baBefore = FileBytes(strPath);
    Document doc(strPath);
    ASSERT_TRUE(doc.isLoadPackage()) << doc.errorString().toStdString();
    // B2 lands in row 2, whose tag holds the tricky attribute, so saving must rewrite that tag.
    ASSERT_TRUE(doc.write(2, 2, QStringLiteral("x")));
    EXPECT_FALSE(doc.save());
    EXPECT_TRUE(doc.errorString().contains(QLatin1String("would not read back"))) << doc.errorString().toStdString();
    EXPECT_EQ(FileBytes(strPath), baBefore);
}

TEST_F(CDocumentDamageTest, UnusedMembersStayAsStoredDamageAndBombsIncluded)
{
    const QString strMedia = QStringLiteral("xl/media/image1.png");
    // 64 MiB of zeros deflates to a very small stream, which makes the member a compression bomb.
    const QByteArray baZeros(64 << 20, '\0');
    struct UNUSED_CASE
    {
        const char* szName;
        QByteArray baFile;
        bool bReadable; // the member itself inflates cleanly
    };
    // The media member is used by no sheet: one stream ends early, the other inflates to 64 MiB.
    const UNUSED_CASE cases[] = {
        {"member whose stream ends early", WithShortMember(strMedia), false},
        {"bomb within the caps", PackageWithRaw({{strMedia, Deflated(baZeros), Crc(baZeros), baZeros.size()}}), true},
    };
    for (const UNUSED_CASE& c : cases) {
        SCOPED_TRACE(c.szName);
        QXlsx::CXlsxPackage package;
        QString strError;
        ASSERT_TRUE(package.Load(c.baFile, strError)) << strError.toStdString();
        EXPECT_FALSE(package.IsInflated(strMedia)) << "loading inflates nothing";

        const QString strPath = WriteFile(QStringLiteral("unused.xlsx"), c.baFile);
        {
            Document doc(strPath);
            ASSERT_TRUE(doc.isLoadPackage()) << doc.errorString().toStdString();
            ASSERT_TRUE(doc.write(3, 1, QStringLiteral("kept")));
            ASSERT_TRUE(doc.save()) << doc.errorString().toStdString();
        }
        // A copied member keeps the output near the input size; 4096 extra bytes leave room for
        // the edited sheet.
        EXPECT_LT(QFileInfo(strPath).size(), c.baFile.size() + 4096) << "the member is copied, not re-deflated";
        QXlsx::CXlsxPackage saved;
        ASSERT_TRUE(saved.Load(FileBytes(strPath), strError)) << strError.toStdString();
        QByteArray baMember;
        // Reading the member from the saved file must fail exactly when the original did: damage
        // is carried over, not repaired.
        EXPECT_EQ(saved.ReadPart(strMedia, baMember, strError), c.bReadable)
            << "a damaged member keeps its damage: " << strError.toStdString();
        EXPECT_EQ(Document(strPath).read(3, 1).toString(), "kept");
    }
}
