/*
 * Keeps the program's UI settings and reads and writes them as an XML file. InitItems registers
 * each setting as a CfgItem that points at its field in values and in defaults and names its type.
 * Load and WriteFile walk that list, so a setting registered there is read and saved with no other
 * change. The global instance has an empty path and loads nothing until Load is given one. The
 * language comes from the registry and P2PEnabled starts false; neither is among the file's items.
 */
#include "CInitInfoCfg.h"

#include "AppPaths.h"
#include "FoundationConstants.h"

#include "os/CRegistry.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QTextStream>
#include <QVector>
#include <QXmlStreamReader>

CInitInfoCfg g_InitInfoCfg{QString()};

namespace {

const char* const GROUP = "UIConfig";
// The file is two levels deep; anything far deeper is damage, not settings.
const int SETTINGS_MAX_DEPTH = 64;

// The item's type string picks how the untyped field pointer is read; any type other than "int" or
// "bool" is taken as a QString.
QString FormatValue(const CfgItem& item, const void* pField)
{
    if (item.type == "int")
        return QString::number(*static_cast<const int*>(pField));
    // Bools are written as "1" and "0", which ParseValue reads back through toInt.
    if (item.type == "bool")
        return *static_cast<const bool*>(pField) ? "1" : "0";
    return *static_cast<const QString*>(pField);
}

void ParseValue(const CfgItem& item, const QString& strText, void* pField)
{
    // Unparsable numbers read as 0, as the file has always been read.
    if (item.type == "int")
        *static_cast<int*>(pField) = strText.toInt();
    else if (item.type == "bool")
        *static_cast<bool*>(pField) = strText.toInt() != 0;
    else
        *static_cast<QString*>(pField) = strText;
}

} // namespace

// m_strPath is set before Load, so Save writes to the given path even when loading fails or the
// file does not yet exist.
CInitInfoCfg::CInitInfoCfg(const QString& strPath)
    : m_strPath(strPath)
{
    InitItems();
    Load(strPath);
    values.Language = CRegistry::Value(VdConst::REGISTRY_USER_KEY, VdConst::REGISTRY_LANGUAGE).toString();
    values.P2PEnabled = false;
}

// Registration order is the order the elements are written. Each call also sets the value and the
// default to the initial value, which a later Load overwrites only for keys present in the file.
void CInitInfoCfg::InitItems()
{
    AddBoolItem(GROUP, "NoticePassword", &values.NoticePassword, &defaults.NoticePassword, true);
    AddBoolItem(GROUP, "ShowUserExperience", &values.ShowUserExperience, &defaults.ShowUserExperience, true);
    AddBoolItem(GROUP, "SearchBoadcast", &values.SearchBoadcast, &defaults.SearchBoadcast, false);
    AddBoolItem(GROUP, "SearchByIp", &values.SearchByIp, &defaults.SearchByIp, false);
    AddStringItem(GROUP, "SearchIpS", &values.SearchIpS, &defaults.SearchIpS, "192.168.1.1");
    AddStringItem(GROUP, "SearchIpE", &values.SearchIpE, &defaults.SearchIpE, "192.168.1.255");
    AddStringItem(GROUP, "User", &values.User, &defaults.User, "");
    AddBoolItem(GROUP, "SecurityLogin", &values.SecurityLogin, &defaults.SecurityLogin, true);
    AddIntItem(GROUP, "nUpdateTimeout_Minute", &values.nUpdateTimeout_Minute, &defaults.nUpdateTimeout_Minute, 20);
    AddIntItem(GROUP, "nUpdateOnlineTime_Miniute", &values.nUpdateOnlineTime_Miniute,
               &defaults.nUpdateOnlineTime_Miniute, 2);
    AddIntItem(GROUP, "nUpdateParallel", &values.nUpdateParallel, &defaults.nUpdateParallel, 5);
    AddIntItem(GROUP, "nUpdateWaittime_Sec", &values.nUpdateWaittime_Sec, &defaults.nUpdateWaittime_Sec, 30);
    AddBoolItem(GROUP, "UpgradeSpeedLow", &values.UpgradeSpeedLow, &defaults.UpgradeSpeedLow, true);
    AddBoolItem(GROUP, "PrintLogEnable", &values.PrintLogEnable, &defaults.PrintLogEnable, false);
    AddBoolItem(GROUP, "ShowSerialNo", &values.ShowSerialNo, &defaults.ShowSerialNo, true);
}

void CInitInfoCfg::AddIntItem(const QString& strGroup, const QString& strKey, int* pValue, int* pDefault, int nInit)
{
    *pValue = nInit;
    *pDefault = nInit;
    // Entries are only appended, so a key registered twice yields two items; Load fills both and
    // WriteFile writes both.
    m_lstItems.append(CfgItem{strGroup, strKey, pValue, pDefault, "int"});
}

void CInitInfoCfg::AddStringItem(const QString& strGroup, const QString& strKey, QString* pValue, QString* pDefault,
                                 const QString& strInit)
{
    *pValue = strInit;
    *pDefault = strInit;
    m_lstItems.append(CfgItem{strGroup, strKey, pValue, pDefault, "string"});
}

void CInitInfoCfg::AddBoolItem(const QString& strGroup, const QString& strKey, bool* pValue, bool* pDefault,
                               bool bInit)
{
    *pValue = bInit;
    *pDefault = bInit;
    m_lstItems.append(CfgItem{strGroup, strKey, pValue, pDefault, "bool"});
}

bool CInitInfoCfg::Load(const QString& strPath)
{
    if (strPath.isEmpty())
        return false;
    m_strPath = strPath;
    QFile file(strPath);
    if (!file.open(QIODevice::ReadOnly))
        return false;

    // A stream read with a depth limit: the file lives beside the program where anyone may have edited it,
    // and a tree parser runs out of stack on a deeply nested one. Values apply only once the whole file read.
    struct READ_ITEM
    {
        QString strKey;
        QString strValue;
        QString strDefault;
    };
    QVector<READ_ITEM> vecRead;
    QXmlStreamReader reader(&file);
    int nDepth = 0;
    QString strError;
    while (!reader.atEnd() && strError.isEmpty())
    {
        switch (reader.readNext())
        {
        case QXmlStreamReader::StartElement:
            // Depth counts open elements: the root is 1 and each setting element is 2, so only
            // direct children of the root are taken.
            if (++nDepth > SETTINGS_MAX_DEPTH)
                strError = QStringLiteral("elements nested deeper than %1").arg(SETTINGS_MAX_DEPTH);
            else if (nDepth == 2)
                vecRead.append({reader.qualifiedName().toString(),
                                reader.attributes().value(QLatin1String("Value")).toString(),
                                reader.attributes().value(QLatin1String("Default")).toString()});
            break;
        case QXmlStreamReader::EndElement:
            --nDepth;
            break;
        default:
            break;
        }
    }
    // A malformed file, e.g. one with an unclosed element, ends the loop through atEnd and is
    // reported here with its line.
    if (strError.isEmpty() && reader.hasError())
        strError = QStringLiteral("line %1: %2").arg(reader.lineNumber()).arg(reader.errorString());
    if (!strError.isEmpty())
    {
        qWarning("Settings file %s cannot be read (%s); the settings keep their defaults",
                 qUtf8Printable(QDir::toNativeSeparators(strPath)), qUtf8Printable(strError));
        // Nothing from vecRead has been applied yet, so a bad file leaves every field as it was
        // before the call, including values from an earlier load.
        return false;
    }

    for (const READ_ITEM& read : qAsConst(vecRead))
    {
        for (const CfgItem& item : qAsConst(m_lstItems))
        {
            // Keys match the element name case-sensitively. Unknown elements are ignored, and a
            // key repeated in the file is applied in file order, so its last occurrence wins.
            if (read.strKey != item.key)
                continue;
            ParseValue(item, read.strValue, item.pValue);
            ParseValue(item, read.strDefault, item.pDefault);
        }
    }
    return true;
}

void CInitInfoCfg::Save()
{
    WriteFile();
}

bool CInitInfoCfg::WriteFile()
{
    if (m_strPath.isEmpty())
        return false;
    QDomDocument doc;
    QDomElement root = doc.createElement("Setting");
    doc.appendChild(root);
    for (const CfgItem& item : qAsConst(m_lstItems))
    {
        QDomElement elem = doc.createElement(item.key);
        elem.setAttribute("Value", FormatValue(item, item.pValue));
        elem.setAttribute("Default", FormatValue(item, item.pDefault));
        root.appendChild(elem);
    }

    // A missing Config folder used to lose confirmed settings silently.
    QDir().mkpath(QFileInfo(m_strPath).absolutePath());
    // Replaced in one step, so a crash or a full disk mid-save leaves the old file or the new one.
    QSaveFile file(m_strPath);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QTextStream stream(&file);
    stream.setCodec("UTF-8");
    doc.save(stream, 1);
    stream.flush();
    // A stream error, e.g. a full disk during flush, discards the temporary file so the existing
    // file stays as it was.
    if (stream.status() != QTextStream::Ok)
    {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

QString CInitInfoCfg::DefaultSearchPassword()
{
    // Reads the install settings INI under the application directory, opened anew on each call; a
    // missing file or key gives an empty string.
    QSettings settings(GetAppDir() + VdConst::INSTALL_SETTINGS_FILE, QSettings::IniFormat);
    return settings.value("Search/DefaultPassword").toString();
}

QString CInitInfoCfg::DefaultNtpServer()
{
    QSettings settings(GetAppDir() + VdConst::INSTALL_SETTINGS_FILE, QSettings::IniFormat);
    return settings.value("Time/NtpServer").toString();
}
