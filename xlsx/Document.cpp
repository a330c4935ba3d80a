/*
 * Loads, edits and saves a spreadsheet workbook package. Document forwards each call to
 * CDocumentPrivate. On load it reads the content types, relationships, workbook, shared strings
 * and styles, then one CSheetPart per worksheet; for a new workbook it builds the package from
 * built-in templates. Cell edits go to the current CSheetPart and the shared CStyleTable. Saving
 * runs BuildPackage, which copies the loaded package, replaces only changed sheets and styles,
 * adds new sheets to the workbook lists, and checks that each rewritten part reads back. After a
 * failed load, writing cells, adding or renaming sheets, setting widths and saving all return
 * false.
 */
#include "Document.h"

#include "CSheetPart.h"
#include "CStyleTable.h"
#include "CXlsxPackage.h"
#include "CXmlScanner.h"
#include "XlsxConstants.h"
#include "XlsxHelpers.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QXmlStreamReader>

#include <memory>
#include <vector>

namespace QXlsx {

namespace {

// The transitional and strict relationship namespaces. A sheet's r:id may sit in either one, and
// BuildPackage picks one of them for new <sheet> entries.
const char REL_NS[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const char REL_NS_STRICT[] = "http://purl.oclc.org/ooxml/officeDocument/relationships";
// Content types used for <Override> entries when BuildPackage adds a sheet part or a styles part.
const char CT_WORKSHEET[] = "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml";
const char CT_STYLES[] = "application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml";

// Templates for a new package. The content types list the workbook and styles parts, the root
// relationship points at xl/workbook.xml, and the workbook starts with an empty <sheets> list for
// BuildPackage to fill.
const char NEW_CONTENT_TYPES[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Override PartName=\"/xl/workbook.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
    "<Override PartName=\"/xl/styles.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
    "</Types>";
const char NEW_ROOT_RELS[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"xl/workbook.xml\"/></Relationships>";
const char NEW_WORKBOOK[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
    "<bookViews><workbookView activeTab=\"0\"/></bookViews><sheets/></workbook>";
// The new workbook relationships hold only rId1 for styles, so the first sheet BuildPackage adds
// receives rId2.
const char NEW_WORKBOOK_RELS[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
    "Target=\"styles.xml\"/></Relationships>";

// Parses the shared-string table: each <si> is its <t> text or the <t> texts of its runs.
bool ParseSharedStrings(const QString& strXml, QVector<QString>& vecStrings, QString& strError)
{
    CXmlScanner scanner(strXml);
    QString strCurrent;
    // bInItem is true between the start of an <si> and an end token at depth 1. While it is set,
    // <t> text is collected into strCurrent.
    bool bInItem = false;
    for (;;) {
        const CXmlScanner::TOKEN eToken = scanner.Next();
        if (eToken == CXmlScanner::TOKEN_EOF)
            return true;
        if (eToken == CXmlScanner::TOKEN_ERROR) {
            strError = scanner.ErrorString();
            return false;
        }
        const int nDepth = scanner.Depth();
        if (eToken == CXmlScanner::TOKEN_END) {
            if (nDepth == 1 && bInItem) {
                // Every item is appended, even one with empty text, so each shared-string index
                // stays equal to its <si> position.
                vecStrings.append(DecodeXlsxEscapes(strCurrent));
                bInItem = false;
            }
            continue;
        }
        if (eToken != CXmlScanner::TOKEN_START)
            continue;
        bool bOk = true;
        if (nDepth == 1) {
            // A root element other than <sst> fails the whole parse instead of yielding an empty
            // table.
            if (!scanner.NameIs("sst")) {
                strError = QStringLiteral("the part is not a shared-string table.");
                return false;
            }
        } else if (nDepth == 2 && scanner.NameIs("si")) {
            bInItem = true;
            strCurrent.clear();
        } else if (bInItem && scanner.NameIs("t") && (nDepth == 3 || nDepth == 4)) {
            // Depth 4 is reached only inside a run: every other child of <si> is skipped whole.
            QString strPart;
            // The <t> texts of runs are concatenated, so <r><t>Hel</t></r><r><t>lo</t></r> gives
            // "Hello".
            bOk = scanner.ReadElementText(strPart);
            strCurrent += strPart;
        } else if (bInItem && nDepth == 3 && scanner.NameIs("r")) {
            // a run; its <t> follows
        } else if (nDepth >= 2) {
            bOk = scanner.SkipElement(); // phonetic text, run properties, extensions
        }
        if (!bOk) {
            // A skip or read can fail without the scanner giving a message, so a generic text
            // stands in.
            strError = scanner.ErrorString().isEmpty() ? QStringLiteral("malformed text") : scanner.ErrorString();
            return false;
        }
    }
}

// A part read back as its reader will: a built part that does not parse is never saved.
bool IsWellFormedPart(const QByteArray& baPart, QString& strError)
{
    PART_ENCODING eEncoding = PART_UTF8;
    // DecodePart reports the detected encoding in eEncoding; only the decoded text is needed here.
    return CXmlScanner::IsWellFormed(DecodePart(baPart, eEncoding), strError);
}

bool TypeIs(const QString& strType, const char* szSuffix)
{
    // The '/' must come before the suffix, so ".../relationships/worksheet" matches "worksheet"
    // but ".../chartsheet" does not. Matching on the last segment accepts both transitional and
    // strict type URIs.
    return strType.endsWith(QLatin1Char('/') + QLatin1String(szSuffix));
}

} // namespace

// One sheet of the workbook in workbook order.
struct SHEET_ENTRY
{
    // Display name, compared case-insensitively for duplicates when sheets are added.
    QString strName;
    // Path of the sheet's part inside the package, resolved against the workbook path.
    QString strPartPath;
    std::unique_ptr<CSheetPart> pSheet; // null for chart and dialog sheets
    // True for sheets added since loading. BuildPackage adds a relationship, content-type override
    // and <sheet> entry for these only, and renameSheet renames only these.
    bool bNew = false;
};

// Holds all state behind Document: the package as loaded or built, the parsed styles and shared
// strings, and the sheets in workbook order with the index of the current one.
class CDocumentPrivate
{
public:
    bool LoadFile(const QString& strPath);
    bool LoadDevice(QIODevice* pDevice);
    bool LoadPackage(const QByteArray& baZip);
    bool LoadParts();
    void InitNew();
    bool AddSheet(const QString& strName);
    bool BuildPackage(CXlsxPackage& package, QString& strError) const;
    bool SaveTo(QIODevice* pDevice) const;
    CSheetPart* CurrentWorksheet() const;
    // The part's bytes, empty for a missing part; false with the error set when the part is damaged.
    bool ReadKnownPart(const QString& strName, QByteArray& baData)
    {
        // Cleared first, so a missing part yields empty bytes rather than the previous part's
        // data.
        baData.clear();
        QString strError;
        // An absent part is not an error here. Callers that need a part, such as the workbook or a
        // worksheet, check Contains themselves first.
        if (m_package.Contains(strName) && !m_package.ReadPart(strName, baData, strError))
            return Fail(strError);
        return true;
    }
    // Returns false so callers can write "return Fail(...)". It is const so the const save path
    // can record errors, which is why m_strError is mutable.
    bool Fail(const QString& strError) const
    {
        m_strError = strError;
        return false;
    }

    // File name used by save(): "Book1.xlsx" for the default constructor, the given name for the
    // path constructor, and empty for the device constructor.
    QString m_strPath;
    mutable QString m_strError;
    // Set by any load failure; after that, edits and saves return false and errorString keeps the
    // load error.
    bool m_bLoadFailed = false;
    // True only after a complete package load. A new workbook, including one created for a missing
    // file, leaves it false.
    bool m_bLoaded = false;
    CXlsxPackage m_package;
    QString m_strWorkbookPath;
    // The officeDocument relationship type cut at its last '/'. New relationship types are built
    // on it so they match the package's transitional or strict form.
    QString m_strRelTypeBase;
    // Empty when the loaded package has no styles part; BuildPackage then creates one if the
    // styles change.
    QString m_strStylesPath;
    CStyleTable m_styles;
    // Filled before any sheet loads, because CSheetPart::Load receives it.
    QVector<QString> m_vecSharedStrings;
    std::vector<SHEET_ENTRY> m_vecSheets;
    // Index into m_vecSheets, or -1 when there are no sheets.
    int m_nCurrent = -1;
    // Selects the date system used to convert dates to day numbers and back.
    bool m_bDate1904 = false;
};

bool CDocumentPrivate::LoadFile(const QString& strPath)
{
    QFileInfo info(strPath);
    // A path that does not exist starts a new workbook and counts as success; nothing is written
    // until a save.
    if (!info.exists()) {
        InitNew();
        return true;
    }
    QFile file(strPath);
    if (info.isDir() || !file.open(QIODevice::ReadOnly)) {
        m_bLoadFailed = true;
        return Fail(QStringLiteral("The file %1 cannot be opened.").arg(strPath));
    }
    // Checked before readAll, so an oversized file is never read into memory.
    if (file.size() > XLSX_MAX_PACKAGE_BYTES) {
        m_bLoadFailed = true;
        return Fail(QStringLiteral("The file %1 is too large for a workbook.").arg(strPath));
    }
    return LoadPackage(file.readAll());
}

bool CDocumentPrivate::LoadDevice(QIODevice* pDevice)
{
    // A closed device is opened read-only here. A device that is already open must be readable.
    if (!pDevice || (!pDevice->isOpen() && !pDevice->open(QIODevice::ReadOnly)) || !pDevice->isReadable()) {
        m_bLoadFailed = true;
        return Fail(QStringLiteral("The workbook stream cannot be read."));
    }
    return LoadPackage(pDevice->readAll());
}

bool CDocumentPrivate::LoadPackage(const QByteArray& baZip)
{
    QString strError;
    // strError carries only the package error. LoadParts records its own message through Fail, so
    // m_strError is overwritten only when strError has text.
    if (!m_package.Load(baZip, strError) || !LoadParts()) {
        if (!strError.isEmpty())
            m_strError = strError;
        m_bLoadFailed = true;
        // All partial state is dropped, so nothing from a half-read package can be shown or saved.
        m_vecSheets.clear();
        m_nCurrent = -1;
        m_package = CXlsxPackage();
        return false;
    }
    m_bLoaded = true;
    return true;
}

bool CDocumentPrivate::LoadParts()
{
    QString strError;
    PART_ENCODING eEncoding = PART_UTF8;
    // Without content types the bytes are not treated as a package at all.
    if (!m_package.Contains(QStringLiteral("[Content_Types].xml")))
        return Fail(QStringLiteral("The file is not a workbook: it has no content types."));
    // Every part the reader or a later save relies on is inflated and checked now; the rest only when used.
    QByteArray baPart;
    if (!ReadKnownPart(QStringLiteral("[Content_Types].xml"), baPart))
        return false;

    std::vector<XLSX_RELATIONSHIP> vecRootRels;
    if (!ReadKnownPart(QStringLiteral("_rels/.rels"), baPart))
        return false;
    if (!ParseRelationships(DecodePart(baPart, eEncoding), vecRootRels, strError))
        return Fail(QStringLiteral("The package relationships are damaged: ") + strError);
    for (const XLSX_RELATIONSHIP& rel : vecRootRels) {
        // The first internal officeDocument relationship names the workbook. An empty base
        // resolves the target from the package root.
        if (TypeIs(rel.strType, "officeDocument") && !rel.bExternal) {
            m_strWorkbookPath = ResolvePartPath(QString(), rel.strTarget);
            // For a type ".../relationships/officeDocument" the base becomes ".../relationships".
            m_strRelTypeBase = rel.strType.left(rel.strType.lastIndexOf(QLatin1Char('/')));
            break;
        }
    }
    if (m_strWorkbookPath.isEmpty() || !m_package.Contains(m_strWorkbookPath))
        return Fail(QStringLiteral("The file is not a workbook: it has no workbook part."));

    // Workbook: the sheet list, the date system and the sheet shown when the file was saved.
    if (!ReadKnownPart(m_strWorkbookPath, baPart))
        return false;
    const QString strWorkbook = DecodePart(baPart, eEncoding);
    struct SHEET_REF
    {
        QString strName;
        QString strRelId;
    };
    std::vector<SHEET_REF> vecSheetRefs;
    int nActiveTab = 0;
    {
        QXmlStreamReader reader(strWorkbook);
        // Counts open elements, so workbookPr is matched only at depth 2 and workbookView and
        // sheet only at depth 3.
        int nDepth = 0;
        while (!reader.atEnd()) {
            if (!ReadNextGuarded(reader, strError))
                return Fail(QStringLiteral("The workbook part is damaged: ") + strError);
            if (reader.isStartElement()) {
                ++nDepth;
                const QStringRef name = reader.name();
                const QXmlStreamAttributes attrs = reader.attributes();
                if (nDepth == 1 && name != QLatin1String("workbook"))
                    return Fail(QStringLiteral("The file is not a workbook: its main part is no workbook."));
                if (nDepth == 2 && name == QLatin1String("workbookPr")) {
                    const QStringRef refDate = attrs.value(QLatin1String("date1904"));
                    // date1904 may be written as "1" or "true"; any other value, or none, keeps
                    // the 1900 system.
                    m_bDate1904 = refDate == QLatin1String("1") || refDate == QLatin1String("true");
                } else if (nDepth == 3 && name == QLatin1String("workbookView")) {
                    // A missing or non-numeric activeTab reads as 0.
                    nActiveTab = attrs.value(QLatin1String("activeTab")).toInt();
                } else if (nDepth == 3 && name == QLatin1String("sheet")) {
                    SHEET_REF ref;
                    ref.strName = attrs.value(QLatin1String("name")).toString();
                    ref.strRelId = attrs.value(QLatin1String(REL_NS), QLatin1String("id")).toString();
                    if (ref.strRelId.isEmpty())
                        ref.strRelId = attrs.value(QLatin1String(REL_NS_STRICT), QLatin1String("id")).toString();
                    vecSheetRefs.push_back(ref);
                    // Checked while reading, so a huge sheet list stops early.
                    if (vecSheetRefs.size() > size_t(XLSX_MAX_SHEETS))
                        return Fail(QStringLiteral("The workbook lists too many sheets."));
                }
            } else if (reader.isEndElement()) {
                --nDepth;
            }
        }
    }
    if (vecSheetRefs.empty())
        return Fail(QStringLiteral("The workbook has no sheets."));

    std::vector<XLSX_RELATIONSHIP> vecRels;
    const QString strRelsPath = RelsPathFor(m_strWorkbookPath);
    if (!ReadKnownPart(strRelsPath, baPart))
        return false;
    if (!ParseRelationships(DecodePart(baPart, eEncoding), vecRels, strError))
        return Fail(QStringLiteral("The workbook relationships are damaged: ") + strError);

    QByteArray baStyles;
    for (const XLSX_RELATIONSHIP& rel : vecRels) {
        if (rel.bExternal)
            continue;
        const QString strTarget = ResolvePartPath(m_strWorkbookPath, rel.strTarget);
        // A listed target that is absent from the package is skipped rather than treated as
        // damage.
        if (TypeIs(rel.strType, "sharedStrings") && m_package.Contains(strTarget)) {
            if (!ReadKnownPart(strTarget, baPart))
                return false;
            if (!ParseSharedStrings(DecodePart(baPart, eEncoding), m_vecSharedStrings, strError))
                return Fail(QStringLiteral("The shared strings are damaged: ") + strError);
        } else if (TypeIs(rel.strType, "styles") && m_package.Contains(strTarget)) {
            m_strStylesPath = strTarget;
            if (!ReadKnownPart(strTarget, baStyles))
                return false;
        }
    }
    // This runs even when no styles part was found, with empty bytes, as InitNew does for its
    // default table.
    if (!m_styles.Load(baStyles, strError))
        return Fail(QStringLiteral("The styles are damaged: ") + strError);

    for (const SHEET_REF& ref : vecSheetRefs) {
        const XLSX_RELATIONSHIP* pRel = nullptr;
        // No break, so when several relationships share an id the last one wins.
        for (const XLSX_RELATIONSHIP& rel : vecRels) {
            if (rel.strId == ref.strRelId)
                pRel = &rel;
        }
        if (!pRel || pRel->bExternal)
            return Fail(QStringLiteral("The sheet \"%1\" has no part.").arg(ref.strName));
        SHEET_ENTRY entry;
        entry.strName = ref.strName;
        entry.strPartPath = ResolvePartPath(m_strWorkbookPath, pRel->strTarget);
        // Other relationship types leave pSheet null but keep the entry, so sheetNames and sheet
        // order include them.
        if (TypeIs(pRel->strType, "worksheet")) {
            if (!m_package.Contains(entry.strPartPath))
                return Fail(QStringLiteral("The part of sheet \"%1\" is missing.").arg(ref.strName));
            entry.pSheet = std::make_unique<CSheetPart>();
            if (!ReadKnownPart(entry.strPartPath, baPart))
                return false;
            // The shared strings parsed above are passed in, which is why strings must be read
            // before any sheet.
            if (!entry.pSheet->Load(baPart, m_vecSharedStrings, strError))
                return Fail(QStringLiteral("Sheet \"%1\": %2").arg(ref.strName, strError));
            // The sheet keeps its own text; a save copies the stored member or writes the sheet anew.
            baPart.clear();
            m_package.DropInflated(entry.strPartPath);
        }
        m_vecSheets.push_back(std::move(entry));
    }
    // An activeTab outside the list, e.g. 5 with three sheets or a negative value, falls back to
    // the first sheet.
    m_nCurrent = nActiveTab >= 0 && nActiveTab < int(m_vecSheets.size()) ? nActiveTab : 0;
    return true;
}

void CDocumentPrivate::InitNew()
{
    // Any previous package is discarded before the template parts are set.
    m_package = CXlsxPackage();
    m_package.SetPart(QStringLiteral("[Content_Types].xml"), QByteArray(NEW_CONTENT_TYPES));
    m_package.SetPart(QStringLiteral("_rels/.rels"), QByteArray(NEW_ROOT_RELS));
    m_package.SetPart(QStringLiteral("xl/workbook.xml"), QByteArray(NEW_WORKBOOK));
    m_package.SetPart(QStringLiteral("xl/_rels/workbook.xml.rels"), QByteArray(NEW_WORKBOOK_RELS));
    CStyleTable defaults;
    QString strError;
    defaults.Load(QByteArray(), strError);
    // The styles part is the serialized default table rather than a fixed template.
    m_package.SetPart(QStringLiteral("xl/styles.xml"), defaults.Serialize());
    m_strWorkbookPath = QStringLiteral("xl/workbook.xml");
    // New packages always use the transitional relationship base.
    m_strRelTypeBase = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
    m_strStylesPath = QStringLiteral("xl/styles.xml");
    // m_styles is loaded from the part just written, so it matches what a save would copy.
    m_styles.Load(m_package.Part(m_strStylesPath), strError);
    // Sheet1 is marked new, so the first save adds its relationship, override and <sheet> entry to
    // the templates.
    AddSheet(QStringLiteral("Sheet1"));
}

bool CDocumentPrivate::AddSheet(const QString& strName)
{
    QString strSheetName = strName;
    // An empty name takes the first free "SheetN", counting from the sheet count plus one. With
    // Sheet1 and Sheet3, "Sheet3" is taken, so "Sheet4" is chosen.
    if (strSheetName.isEmpty()) {
        for (int i = int(m_vecSheets.size()) + 1;; ++i) {
            strSheetName = QStringLiteral("Sheet%1").arg(i);
            bool bTaken = false;
            for (const SHEET_ENTRY& entry : m_vecSheets)
                bTaken = bTaken || entry.strName.compare(strSheetName, Qt::CaseInsensitive) == 0;
            if (!bTaken)
                break;
        }
    }
    static const QString strForbidden = QStringLiteral("[]:*?/\\");
    // The name limits are checked after defaulting, so a generated name is checked too.
    if (strSheetName.size() > XLSX_MAX_SHEET_NAME || strSheetName.startsWith(QLatin1Char('\''))
        || strSheetName.endsWith(QLatin1Char('\'')))
        return Fail(QStringLiteral("The sheet name \"%1\" is not allowed.").arg(strSheetName));
    for (const QChar ch : strSheetName) {
        // Control characters below 0x20 are rejected along with the listed punctuation.
        if (strForbidden.contains(ch) || ch.unicode() < 0x20)
            return Fail(QStringLiteral("The sheet name \"%1\" is not allowed.").arg(strSheetName));
    }
    for (const SHEET_ENTRY& entry : m_vecSheets) {
        // Duplicates are found ignoring case, so "data" clashes with "Data".
        if (entry.strName.compare(strSheetName, Qt::CaseInsensitive) == 0)
            return Fail(QStringLiteral("A sheet named \"%1\" exists already.").arg(strSheetName));
    }
    if (m_vecSheets.size() >= size_t(XLSX_MAX_SHEETS))
        return Fail(QStringLiteral("The workbook has too many sheets."));

    const int nSlash = m_strWorkbookPath.lastIndexOf(QLatin1Char('/'));
    // "xl/workbook.xml" gives "xl/", so new parts go to "xl/worksheets/sheetN.xml". A workbook at
    // the package root gives an empty folder.
    const QString strFolder = nSlash >= 0 ? m_strWorkbookPath.left(nSlash + 1) : QString();
    QString strPart;
    // Takes the lowest N not used by a package part or by another sheet's path, so a sheet added
    // earlier and not yet saved is not reused.
    for (int i = 1;; ++i) {
        strPart = strFolder + QStringLiteral("worksheets/sheet%1.xml").arg(i);
        bool bTaken = m_package.Contains(strPart);
        for (const SHEET_ENTRY& entry : m_vecSheets)
            bTaken = bTaken || entry.strPartPath.compare(strPart, Qt::CaseInsensitive) == 0;
        if (!bTaken)
            break;
    }
    SHEET_ENTRY entry;
    entry.strName = strSheetName;
    entry.strPartPath = strPart;
    entry.bNew = true;
    entry.pSheet = std::make_unique<CSheetPart>();
    entry.pSheet->InitEmpty();
    m_vecSheets.push_back(std::move(entry));
    // The added sheet becomes current, so later writes go to it.
    m_nCurrent = int(m_vecSheets.size()) - 1;
    return true;
}

CSheetPart* CDocumentPrivate::CurrentWorksheet() const
{
    if (m_nCurrent < 0 || m_nCurrent >= int(m_vecSheets.size()))
        return nullptr;
    // Null also for chart and dialog sheets, whose entries have no CSheetPart.
    return m_vecSheets[size_t(m_nCurrent)].pSheet.get();
}

bool CDocumentPrivate::BuildPackage(CXlsxPackage& package, QString& strError) const
{
    package = m_package;
    PART_ENCODING eEncoding = PART_UTF8;
    const QString strTypesPath = QStringLiteral("[Content_Types].xml");
    const QString strRelsPath = RelsPathFor(m_strWorkbookPath);
    QString strTypes = DecodePart(m_package.Part(strTypesPath), eEncoding);
    // Each list keeps the encoding it was read in, so it is written back the same way.
    const PART_ENCODING eTypesEncoding = eEncoding;
    QString strRels = DecodePart(m_package.Part(strRelsPath), eEncoding);
    const PART_ENCODING eRelsEncoding = eEncoding;
    // A workbook without a relationships part gets an empty list to add to.
    if (strRels.isEmpty()) {
        strRels = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                                 "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                                 "relationships\"></Relationships>");
    }
    QString strWorkbook = DecodePart(m_package.Part(m_strWorkbookPath), eEncoding);
    const PART_ENCODING eWorkbookEncoding = eEncoding;
    bool bTypesChanged = false;
    bool bRelsChanged = false;
    bool bWorkbookChanged = false;

    std::vector<XLSX_RELATIONSHIP> vecRels;
    if (!ParseRelationships(strRels, vecRels, strError))
        return false;
    // The next id is one past the highest "rIdN"; rId1 and rId7 give rId8. Ids of another form
    // read as 0 and do not raise it.
    int nNextRelId = 1;
    for (const XLSX_RELATIONSHIP& rel : vecRels) {
        if (rel.strId.startsWith(QLatin1String("rId")))
            nNextRelId = qMax(nNextRelId, rel.strId.mid(3).toInt() + 1);
    }
    // Inserts a <Relationship> into the root with the root's own prefix and a target relative to
    // the workbook. Returns the new id, or an empty string when the root cannot be found.
    auto addRelationship = [&](const QString& strType, const QString& strPart) {
        std::vector<XML_ELEMENT> vecRoot;
        if (!FindElements(strRels, QStringLiteral("Relationships"), 1, vecRoot, strError) || vecRoot.empty())
            return QString();
        const QString strId = QStringLiteral("rId%1").arg(nNextRelId++);
        strRels = InsertIntoElement(strRels, vecRoot.front(), QStringLiteral("Relationships"),
                                    QStringLiteral("<%1Relationship Id=\"%2\" Type=\"%3\" Target=\"%4\"/>")
                                        .arg(vecRoot.front().strPrefix, strId, EscapeXml(strType),
                                             EscapeXml(RelativeTarget(m_strWorkbookPath, strPart))));
        bRelsChanged = true;
        return strId;
    };
    // Adds an <Override> whose part name starts with '/', since content-type part names are
    // absolute.
    auto addOverride = [&](const QString& strPart, const char* szType) {
        std::vector<XML_ELEMENT> vecRoot;
        if (!FindElements(strTypes, QStringLiteral("Types"), 1, vecRoot, strError) || vecRoot.empty())
            return false;
        strTypes = InsertIntoElement(strTypes, vecRoot.front(), QStringLiteral("Types"),
                                     QStringLiteral("<%1Override PartName=\"/%2\" ContentType=\"%3\"/>")
                                         .arg(vecRoot.front().strPrefix, EscapeXml(strPart), QLatin1String(szType)));
        bTypesChanged = true;
        return true;
    };

    bool bReplacedFormula = false;
    for (const SHEET_ENTRY& entry : m_vecSheets) {
        // Unchanged sheets that existed at load keep their stored bytes from the package copy.
        if (!entry.pSheet || (!entry.pSheet->IsModified() && !entry.bNew))
            continue;
        QByteArray baSheet;
        QString strCheck;
        // The serialized sheet must read back before it replaces anything, so a bad sheet fails
        // the save instead of being written.
        if (!entry.pSheet->SerializeChecked(baSheet, strCheck)) {
            strError = QStringLiteral("the sheet \"%1\" would not read back: %2").arg(entry.strName, strCheck);
            return false;
        }
        package.SetPart(entry.strPartPath, baSheet);
        bReplacedFormula = bReplacedFormula || entry.pSheet->ReplacedFormula();
        // Sheets that existed at load already have their relationship, override and <sheet> entry.
        if (!entry.bNew)
            continue;
        const QString strId = addRelationship(m_strRelTypeBase + QStringLiteral("/worksheet"), entry.strPartPath);
        if (strId.isEmpty() || !addOverride(entry.strPartPath, CT_WORKSHEET)) {
            if (strError.isEmpty())
                strError = QStringLiteral("The package lists cannot take a new sheet.");
            return false;
        }
        std::vector<XML_ELEMENT> vecSheets;
        std::vector<XML_ELEMENT> vecRoot;
        std::vector<XML_ELEMENT> vecExisting;
        // The <sheets> list at depth 2 receives the entry. The <workbook> root supplies the
        // namespace prefixes, and the existing <sheet> elements supply the used sheetIds.
        if (!FindElements(strWorkbook, QStringLiteral("sheets"), 2, vecSheets, strError) || vecSheets.empty()
            || !FindElements(strWorkbook, QStringLiteral("workbook"), 1, vecRoot, strError) || vecRoot.empty()
            || !FindElements(strWorkbook, QStringLiteral("sheet"), 3, vecExisting, strError)) {
            if (strError.isEmpty())
                strError = QStringLiteral("The workbook part has no sheet list.");
            return false;
        }
        // One past the highest sheetId, e.g. ids 1 and 3 give 4.
        int nSheetId = 1;
        for (const XML_ELEMENT& sheet : vecExisting)
            nSheetId = qMax(nSheetId, sheet.mapAttrs.value(QStringLiteral("sheetId")).toInt() + 1);
        QString strRelAttr;
        // A strict relationship base selects the strict namespace; any other base selects the
        // transitional one.
        const QString strRelNs = m_strRelTypeBase.startsWith(QLatin1String("http://purl.oclc.org"))
            ? QLatin1String(REL_NS_STRICT)
            : QLatin1String(REL_NS);
        const QString strRelPrefix = vecRoot.front().mapNamespaces.value(strRelNs);
        // When the root declares no prefix for that namespace, the new <sheet> declares a local
        // "vdr" prefix itself.
        if (!strRelPrefix.isEmpty())
            strRelAttr = QStringLiteral("%1:id=\"%2\"").arg(strRelPrefix, strId);
        else
            strRelAttr = QStringLiteral("xmlns:vdr=\"%1\" vdr:id=\"%2\"").arg(strRelNs, strId);
        strWorkbook = InsertIntoElement(strWorkbook, vecSheets.front(), QStringLiteral("sheets"),
                                        QStringLiteral("<%1sheet name=\"%2\" sheetId=\"%3\" %4/>")
                                            .arg(vecSheets.front().strPrefix, EscapeXml(entry.strName))
                                            .arg(nSheetId)
                                            .arg(strRelAttr));
        bWorkbookChanged = true;
    }

    if (m_styles.IsModified()) {
        QString strStylesPath = m_strStylesPath;
        // A package loaded without a styles part gets one beside the workbook, e.g.
        // "xl/workbook.xml" gives "xl/styles.xml". Its relationship and override are added first.
        if (strStylesPath.isEmpty()) {
            const int nSlash = m_strWorkbookPath.lastIndexOf(QLatin1Char('/'));
            strStylesPath = m_strWorkbookPath.left(nSlash + 1) + QStringLiteral("styles.xml");
            if (addRelationship(m_strRelTypeBase + QStringLiteral("/styles"), strStylesPath).isEmpty()
                || !addOverride(strStylesPath, CT_STYLES))
                return false;
        }
        const QByteArray baStyles = m_styles.Serialize();
        // The serialized styles are loaded into a scratch table; bytes that fail to load are never
        // written.
        CStyleTable check;
        QString strCheck;
        if (!check.Load(baStyles, strCheck)) {
            strError = QStringLiteral("the styles would not read back: ") + strCheck;
            return false;
        }
        package.SetPart(strStylesPath, baStyles);
    }

    // A calculation chain that still names a replaced formula makes spreadsheet programs report damage;
    // without one they rebuild it.
    if (bReplacedFormula) {
        // Only the first calcChain relationship is handled. Its part is removed, then its
        // relationship and its content-type override.
        for (const XLSX_RELATIONSHIP& rel : vecRels) {
            if (!TypeIs(rel.strType, "calcChain"))
                continue;
            const QString strChain = ResolvePartPath(m_strWorkbookPath, rel.strTarget);
            package.RemovePart(strChain);
            // strRels is parsed again because new entries may have shifted it, and nStart and nEnd
            // must index the current text.
            std::vector<XLSX_RELATIONSHIP> vecCurrent;
            if (ParseRelationships(strRels, vecCurrent, strError)) {
                for (const XLSX_RELATIONSHIP& current : vecCurrent) {
                    if (current.strId == rel.strId) {
                        // Removing the relationship matters as much as the part: a relationship
                        // left pointing at a removed part would dangle.
                        strRels.remove(current.nStart, current.nEnd - current.nStart);
                        bRelsChanged = true;
                        break;
                    }
                }
            }
            std::vector<XML_ELEMENT> vecOverrides;
            if (FindElements(strTypes, QStringLiteral("Override"), 2, vecOverrides, strError)) {
                for (const XML_ELEMENT& element : vecOverrides) {
                    // Part names are compared ignoring case, and with the leading '/' that
                    // overrides carry.
                    if (element.mapAttrs.value(QStringLiteral("PartName")).compare(QLatin1Char('/') + strChain,
                                                                                    Qt::CaseInsensitive)
                        == 0) {
                        strTypes.remove(element.nStart, element.nEnd - element.nStart);
                        bTypesChanged = true;
                        break;
                    }
                }
            }
            break;
        }
    }
    std::vector<XLSX_RELATIONSHIP> vecCheck;
    QString strCheck;
    // Each changed list is checked as text before encoding; nothing is written to the copy until
    // all checks pass.
    if (bRelsChanged && !ParseRelationships(strRels, vecCheck, strCheck)) {
        strError = QStringLiteral("the workbook relationships would not read back: ") + strCheck;
        return false;
    }
    const QByteArray baTypes = EncodePart(strTypes, eTypesEncoding);
    const QByteArray baWorkbook = EncodePart(strWorkbook, eWorkbookEncoding);
    // The encoded bytes are checked, so an encoding problem is caught as well as a markup one.
    if ((bTypesChanged && !IsWellFormedPart(baTypes, strCheck))
        || (bWorkbookChanged && !IsWellFormedPart(baWorkbook, strCheck))) {
        strError = QStringLiteral("a package list would not read back: ") + strCheck;
        return false;
    }
    if (bTypesChanged)
        package.SetPart(strTypesPath, baTypes);
    if (bRelsChanged)
        package.SetPart(strRelsPath, EncodePart(strRels, eRelsEncoding));
    if (bWorkbookChanged)
        package.SetPart(m_strWorkbookPath, baWorkbook);
    // Failed lookups during the calculation-chain cleanup are not fatal but may have set strError,
    // so it is cleared on success.
    strError.clear();
    return true;
}

bool CDocumentPrivate::SaveTo(QIODevice* pDevice) const
{
    // A failed load leaves no package worth saving. m_strError is not overwritten here.
    if (m_bLoadFailed)
        return false; // keeps the load error text
    CXlsxPackage package;
    QString strError;
    if (!BuildPackage(package, strError))
        return Fail(QStringLiteral("The workbook cannot be assembled: ") + strError);
    // The package is written to the device only after it has been fully built and checked.
    if (!package.Save(pDevice, strError))
        return Fail(strError);
    return true;
}

Document::Document(QObject* parent) : QObject(parent), m_pPrivate(std::make_unique<CDocumentPrivate>())
{
    // The name used by save() for a workbook that was never loaded.
    m_pPrivate->m_strPath = QStringLiteral("Book1.xlsx");
    m_pPrivate->InitNew();
}

Document::Document(const QString& xlsxName, QObject* parent)
    : QObject(parent), m_pPrivate(std::make_unique<CDocumentPrivate>())
{
    m_pPrivate->m_strPath = xlsxName;
    // The result is not checked here; isLoadPackage and errorString report it, and a missing file
    // yields a new workbook that save() writes to this name.
    m_pPrivate->LoadFile(xlsxName);
}

Document::Document(QIODevice* device, QObject* parent) : QObject(parent), m_pPrivate(std::make_unique<CDocumentPrivate>())
{
    // m_strPath stays empty, so save() passes an empty name to saveAs; saving needs an explicit
    // name or device.
    m_pPrivate->LoadDevice(device);
}

Document::~Document() = default;

bool Document::write(int row, int col, const QVariant& value, const Format& format)
{
    if (m_pPrivate->m_bLoadFailed)
        return false;
    CSheetPart* pSheet = m_pPrivate->CurrentWorksheet();
    if (!pSheet)
        return m_pPrivate->Fail(QStringLiteral("The current sheet is no worksheet."));
    // Cells are checked here against the sheet limits, before any style is looked up.
    if (row < 1 || row > XLSX_MAX_ROWS || col < 1 || col > XLSX_MAX_COLUMNS)
        return m_pPrivate->Fail(QStringLiteral("The cell (%1, %2) lies outside a sheet.").arg(row).arg(col));

    Format cellFormat = format;
    QVariant vCell;
    // Every integer and floating type is stored as a double.
    switch (int(value.type())) {
    case QVariant::Invalid:
        break;
    case QVariant::Bool:
        vCell = value.toBool();
        break;
    case QVariant::Int:
    case QVariant::UInt:
    case QVariant::LongLong:
    case QVariant::ULongLong:
    case QVariant::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        vCell = value.toDouble();
        break;
    case QVariant::Date:
    case QVariant::DateTime:
    case QVariant::Time: {
        // Stored as day numbers with a date format, as spreadsheet programs do.
        const bool bTime = value.type() == QVariant::Time;
        // An invalid date or time leaves vCell empty, the same as an invalid QVariant.
        if (bTime ? !value.toTime().isValid() : !value.toDateTime().isValid())
            break;
        // A time becomes a fraction of a day, e.g. 06:00 gives 21600000 / 86400000 = 0.25. Dates
        // and date-times use the workbook's date system.
        vCell = bTime ? value.toTime().msecsSinceStartOfDay() / 86400000.0
                      : DateTimeToSerial(value.toDateTime(), m_pPrivate->m_bDate1904);
        // A number format already in the given format is kept; otherwise Date gets 14, Time 21 and
        // DateTime 22.
        if (!cellFormat.hasNumFmtData())
            cellFormat.setNumberFormatIndex(value.type() == QVariant::Date ? 14 : bTime ? 21 : 22);
        break;
    }
    default: {
        const QString strText = value.toString();
        // Checked before the style lookup, so text that is too long adds no style.
        if (strText.size() > XLSX_MAX_CELL_TEXT)
            return m_pPrivate->Fail(QStringLiteral("The text is longer than a cell can hold."));
        vCell = strText;
        break;
    }
    }
    // An empty format writes -1; any other format gets an index from the shared style table.
    const int nStyle = cellFormat.isEmpty() ? -1 : m_pPrivate->m_styles.StyleIndexFor(cellFormat);
    return pSheet->Write(row, col, vCell, nStyle);
}

bool Document::write(const CellReference& cell, const QVariant& value, const Format& format)
{
    return write(cell.row(), cell.column(), value, format);
}

QVariant Document::read(int row, int col) const
{
    const CSheetPart* pSheet = m_pPrivate->CurrentWorksheet();
    // Returns an invalid QVariant when the current sheet is not a worksheet.
    return pSheet ? pSheet->Read(row, col, m_pPrivate->m_styles, m_pPrivate->m_bDate1904) : QVariant();
}

QVariant Document::read(const CellReference& cell) const
{
    return read(cell.row(), cell.column());
}

CellRange Document::dimension() const
{
    const CSheetPart* pSheet = m_pPrivate->CurrentWorksheet();
    // An invalid default range when there is no worksheet.
    return pSheet ? pSheet->Dimension() : CellRange();
}

QStringList Document::sheetNames() const
{
    QStringList lstNames;
    for (const SHEET_ENTRY& entry : m_pPrivate->m_vecSheets)
        lstNames << entry.strName;
    return lstNames;
}

bool Document::selectSheet(const QString& name)
{
    for (size_t i = 0; i < m_pPrivate->m_vecSheets.size(); ++i) {
        // The match is exact and case-sensitive, unlike the case-insensitive duplicate check in
        // AddSheet.
        if (m_pPrivate->m_vecSheets[i].strName == name) {
            m_pPrivate->m_nCurrent = int(i);
            return true;
        }
    }
    return false;
}

bool Document::addSheet(const QString& name)
{
    if (m_pPrivate->m_bLoadFailed)
        return false;
    return m_pPrivate->AddSheet(name);
}

bool Document::renameSheet(const QString& name, const QString& newName)
{
    if (m_pPrivate->m_bLoadFailed || newName.isEmpty())
        return false;
    SHEET_ENTRY* pEntry = nullptr;
    for (SHEET_ENTRY& entry : m_pPrivate->m_vecSheets) {
        // Another sheet using newName in any case blocks the rename. The sheet itself may change
        // only the case, e.g. "Data" to "DATA".
        if (entry.strName.compare(newName, Qt::CaseInsensitive) == 0 && entry.strName != name)
            return false;
        if (entry.strName == name)
            pEntry = &entry;
    }
    // Only sheets added since loading can be renamed, since BuildPackage writes <sheet> names only
    // for new sheets.
    if (!pEntry || !pEntry->bNew || newName.size() > XLSX_MAX_SHEET_NAME)
        return false;
    static const QString strForbidden = QStringLiteral("[]:*?/\\");
    for (const QChar ch : newName) {
        if (strForbidden.contains(ch))
            return false;
    }
    pEntry->strName = newName;
    return true;
}

QString Document::currentSheetName() const
{
    // Empty when there are no sheets.
    if (m_pPrivate->m_nCurrent < 0 || m_pPrivate->m_nCurrent >= int(m_pPrivate->m_vecSheets.size()))
        return QString();
    return m_pPrivate->m_vecSheets[size_t(m_pPrivate->m_nCurrent)].strName;
}

bool Document::setColumnWidth(int column, double width)
{
    return setColumnWidth(column, column, width);
}

bool Document::setColumnWidth(int colFirst, int colLast, double width)
{
    if (m_pPrivate->m_bLoadFailed)
        return false;
    CSheetPart* pSheet = m_pPrivate->CurrentWorksheet();
    if (!pSheet)
        return m_pPrivate->Fail(QStringLiteral("The current sheet is no worksheet."));
    // CSheetPart decides which widths and column ranges it accepts.
    if (!pSheet->SetColumnWidth(colFirst, colLast, width))
        return m_pPrivate->Fail(QStringLiteral("The column width or range is out of range."));
    return true;
}

bool Document::setColumnWidth(const CellRange& range, double width)
{
    // A default-constructed range passes its default bounds, and CSheetPart decides whether they
    // are accepted.
    return setColumnWidth(range.firstColumn(), range.lastColumn(), width);
}

double Document::columnWidth(int column) const
{
    const CSheetPart* pSheet = m_pPrivate->CurrentWorksheet();
    // 0.0 when the current sheet is not a worksheet.
    return pSheet ? pSheet->ColumnWidth(column) : 0.0;
}

bool Document::save() const
{
    // Writes to the loaded or default file name.
    return saveAs(m_pPrivate->m_strPath);
}

bool Document::saveAs(const QString& xlsxName) const
{
    if (m_pPrivate->m_bLoadFailed)
        return false;
    // Built in memory first, so a failure never leaves a half-written file behind.
    QBuffer buffer;
    // The package goes to the buffer first, and the file is opened only if building succeeds.
    buffer.open(QIODevice::WriteOnly);
    if (!m_pPrivate->SaveTo(&buffer))
        return false;
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves an existing file intact.
    QSaveFile file(xlsxName);
    if (!file.open(QIODevice::WriteOnly))
        return m_pPrivate->Fail(QStringLiteral("The file %1 cannot be written: %2").arg(xlsxName, file.errorString()));
    // A short write counts as a failure, and commit is then skipped.
    if (file.write(buffer.data()) != buffer.data().size() || !file.commit())
        return m_pPrivate->Fail(QStringLiteral("The file %1 cannot be written: %2").arg(xlsxName, file.errorString()));
    return true;
}

bool Document::saveAs(QIODevice* device) const
{
    // A closed device is opened write-only here. A device that is already open must be writable.
    if (!device || (!device->isOpen() && !device->open(QIODevice::WriteOnly)) || !device->isWritable())
        return m_pPrivate->Fail(QStringLiteral("The workbook stream cannot be written."));
    return m_pPrivate->SaveTo(device);
}

bool Document::isLoadPackage() const
{
    // True only after a complete package load; new workbooks, including those made for a missing
    // file, return false.
    return m_pPrivate->m_bLoaded;
}

QString Document::errorString() const
{
    // The last recorded error; successful calls do not clear it.
    return m_pPrivate->m_strError;
}

} // namespace QXlsx
