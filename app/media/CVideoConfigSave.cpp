/*
 * Turns each edit on the video page into a change to the device's cached image records, followed
 * by the matching Set call for the current channel. When the data cannot take the edit, a message
 * is shown and nothing is sent. This happens for a colour record with zero dwSize, a sharpness
 * document with no table, an overlay member the read did not bring, an empty channel name or a
 * malformed rectangle. The channel name is cut to whole characters within a byte limit and is sent
 * only when it differs. The rectangle is parsed as four bounded integers before it is written.
 * StyledJsonText renders stored JSON back into the rectangle field.
 */
#include "CVideoConfig.h"

#include "device/CDevice.h"
#include "device/JsonAccess.h"

#include "widgets/QCustomSlider.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpression>
#include <QStringList>

#include <cstring>

// The saves of the colour, sharpness, day/night, backlight, flip and overlay controls: each edits a copy of
// the device's record under its lock, puts it back and writes it with no lock held.

namespace {

// Upper bound for each rectangle number; the message text for RECT_TOO_LARGE states the same
// limit.
constexpr int RECT_MAX = 8192;
// The sharpness table is padded to this many entries before a write, although only indices 0 to 2
// are ever written.
constexpr int SHARPNESS_ENTRIES = 5;
// Byte limit of the channel title in the local encoding, used both for cutting and for comparing.
constexpr int TITLE_MAX_BYTES = 255;

} // namespace

// Combo index 0 to 2 is stored as colour mode 1 to 3, the inverse of the mapping used on load.
void CVideoConfig::SlotComColorModeChanged(int index)
{
    if (!m_pDevice)
        return;
    {
        auto lock = m_pDevice->LockCameraCfg();
        BK_VIDEO_COLOR_CFG& stColor = m_pDevice->ImageCache().m_stColorCfg;
        stColor.nProfile = GetCurrentProfile();
        stColor.nColorMode = index + 1;
    }
    m_pDevice->SetColorConfig(GetCurrentChannel());
}

// All four sliders are written together, whichever one moved. A zero dwSize means the device never
// filled the record, so nothing is sent and the user is told.
void CVideoConfig::SlotEffcetValueChanged(int /*value*/)
{
    if (!m_pDevice)
        return;
    bool bValid = false;
    {
        auto lock = m_pDevice->LockCameraCfg();
        BK_VIDEO_COLOR_CFG& stColor = m_pDevice->ImageCache().m_stColorCfg;
        bValid = stColor.dwSize != 0;
        if (bValid) {
            stColor.nProfile = GetCurrentProfile();
            stColor.nBrightness = m_pSliderBrightness->value();
            stColor.nContrast = m_pSliderContrast->value();
            stColor.nGamma = m_pSliderGamma->value();
            stColor.nSaturation = m_pSliderSaturation->value();
        }
    }
    if (!bValid) {
        ShowMessage(tr("The Channel Video effect setting is not supported."));
        return;
    }
    m_pDevice->SetColorConfig(GetCurrentChannel());
}

void CVideoConfig::SlotSharpnessValueChanged(int /*value*/)
{
    if (!m_pDevice)
        return;
    bool bTable = false;
    {
        auto lock = m_pDevice->LockCameraCfg();
        Json::Value& jsDoc = m_pDevice->ImageCache().m_jsSharpness;
        // Looked up first without creating members: a document without a table stays as it was read.
        const Json::Value* pTable = JsonPath(jsDoc, {"params", "table"});
        bTable = jsDoc.isObject() && pTable && pTable->isArray();
        if (bTable) {
            // operator[] is safe here: the lookup above proved both members exist, so nothing is
            // created.
            Json::Value& jsTable = jsDoc["params"]["table"];
            int nIndex = GetCurrentProfile();
            // A profile outside 0 to 2 writes entry 0.
            if (nIndex < 0 || nIndex > 2)
                nIndex = 0;
            // Short tables are padded with entries of Mode 1 and Sharpness 0. For example, a table
            // of two grows to five, and profile 2 then writes the new third entry.
            while (jsTable.size() < SHARPNESS_ENTRIES) {
                Json::Value jsEntry(Json::objectValue);
                jsEntry["Mode"] = 1;
                jsEntry["Sharpness"] = 0;
                jsTable.append(jsEntry);
            }
            Json::Value& jsEntry = jsTable[static_cast<Json::ArrayIndex>(nIndex)];
            // An entry that is not an object is replaced; whatever it held is lost and Mode is set
            // to 1.
            if (!jsEntry.isObject()) {
                jsEntry = Json::Value(Json::objectValue);
                jsEntry["Mode"] = 1;
            }
            jsEntry["Sharpness"] = m_pSliderSharpness->value();
        }
    }
    if (!bTable) {
        ShowMessage(tr("The Channel Video effect setting is not supported."));
        return;
    }
    m_pDevice->SetSharpness(GetCurrentChannel());
}

void CVideoConfig::SlotComDayNightModeChanged(int index)
{
    if (!m_pDevice)
        return;
    {
        auto lock = m_pDevice->LockCameraCfg();
        BK_VIDEO_DAYNIGHT_CFG& stDayNight = m_pDevice->ImageCache().m_stDayNightCfg;
        stDayNight.nProfile = GetCurrentProfile();
        // The combo index is stored as the mode directly, matching the load mapping.
        stDayNight.nMode = index;
    }
    m_pDevice->SetDayNightConfig(GetCurrentChannel());
}

void CVideoConfig::SlotCombBackLightModeChanged(int index)
{
    // Index 2 shows the slider with byWDRLevel and index 3 with byHLCLevel, using 50 when that
    // level is 0; any other index hides the slider.
    if (index == 2 || index == 3) {
        int nLevel = 0;
        if (m_pDevice) {
            auto lock = m_pDevice->LockCameraCfg();
            const BK_VIDEO_BACKLIGHT_CFG& stBacklight = m_pDevice->ImageCache().m_stBacklightCfg;
            nLevel = index == 2 ? stBacklight.byWDRLevel : stBacklight.byHLCLevel;
        }
        m_pSliderBackLight->show();
        m_pSliderBackLight->setValue(nLevel == 0 ? 50 : nLevel);
    } else {
        m_pSliderBackLight->hide();
    }
    // The mode is saved through the value slot, so a single write carries both the mode and the
    // level.
    SlotBackLightValueChanged(m_pSliderBackLight->value());
}

void CVideoConfig::SlotBackLightValueChanged(int /*value*/)
{
    if (!m_pDevice)
        return;
    const int nIndex = m_pComboBackLight->currentIndex();
    {
        auto lock = m_pDevice->LockCameraCfg();
        BK_VIDEO_BACKLIGHT_CFG& stBacklight = m_pDevice->ImageCache().m_stBacklightCfg;
        stBacklight.nMode = nIndex + 1;
        stBacklight.nEnable = 1;
        // Only the level of the selected mode is replaced; the other level keeps its stored value.
        const uint8_t byLevel = static_cast<uint8_t>(m_pSliderBackLight->value());
        if (nIndex == 2)
            stBacklight.byWDRLevel = byLevel;
        else if (nIndex == 3)
            stBacklight.byHLCLevel = byLevel;
        stBacklight.nProfile = GetCurrentProfile();
    }
    m_pDevice->SetBacklightConfig(GetCurrentChannel());
}

void CVideoConfig::SlotCombImageFlipChanged(int index)
{
    if (!m_pDevice)
        return;
    {
        auto lock = m_pDevice->LockCameraCfg();
        BK_VIDEO_FLIP_CFG& stFlip = m_pDevice->ImageCache().m_stFlipCfg;
        // Mirror and flip both follow the one combo: index 0 sets both to 1, and any other index
        // sets both to 0.
        stFlip.bMirror = index == 0 ? 1 : 0;
        stFlip.bFlip = index == 0 ? 1 : 0;
    }
    m_pDevice->SetFlipConfig(GetCurrentChannel());
}

// Walks the path through existing object members only, using operator[] just after isMember
// succeeds, so a failed walk adds nothing. Returns false with a message when a key is missing, and
// true after the Set call.
bool CVideoConfig::WriteVideoWidgetMember(const std::vector<std::string>& vecPath, const Json::Value& jsValue)
{
    if (!m_pDevice)
        return false;
    bool bPresent = false;
    {
        auto lock = m_pDevice->LockCameraCfg();
        Json::Value* pNode = &m_pDevice->ImageCache().m_jsVideoWidget;
        bPresent = true;
        for (const std::string& strKey : vecPath) {
            if (!pNode->isObject() || !pNode->isMember(strKey)) {
                bPresent = false;
                break;
            }
            pNode = &(*pNode)[strKey];
        }
        if (bPresent)
            *pNode = jsValue;
    }
    // A member the read did not bring is never written: the device would get a document it did not send.
    if (!bPresent) {
        ShowMessage(tr("The Channel Video effect setting is not supported."));
        return false;
    }
    m_pDevice->SetVideoWidget(GetCurrentChannel());
    return true;
}

void CVideoConfig::SlotCombWatermarkChanged(int index)
{
    WriteVideoWidgetMember({"params", "table", "CommonOsdEnable"}, Json::Value(index == 0));
}

void CVideoConfig::SlotCheckChannelNameStateChanged(int /*state*/)
{
    WriteVideoWidgetMember({"params", "table", "ChannelTitle", "EncodeBlend"},
                           Json::Value(m_pCheckChannelName->isChecked()));
}

// Returns the whole encoding when it fits. Otherwise it adds characters one by one until the next
// would pass nMaxBytes. With a UTF-8 local encoding and a limit of 4, "ab€" (1+1+3 bytes) gives
// "ab".
QByteArray CVideoConfig::LocalTextCut(const QString& strText, int nMaxBytes)
{
    QByteArray baWhole = strText.toLocal8Bit();
    if (baWhole.size() <= nMaxBytes)
        return baWhole;
    // Whole characters only (a surrogate pair is one character).
    QByteArray baCut;
    int n = 0;
    while (n < strText.size()) {
        // A high surrogate at the end with no partner is taken alone.
        const int nLen = strText.at(n).isHighSurrogate() && n + 1 < strText.size() ? 2 : 1;
        const QByteArray baNext = strText.mid(n, nLen).toLocal8Bit();
        if (baCut.size() + baNext.size() > nMaxBytes)
            break;
        baCut += baNext;
        n += nLen;
    }
    return baCut;
}

void CVideoConfig::ResetChannelNameFromRecord()
{
    if (!m_pDevice)
        return;
    BK_CHANNEL_TITLE_CFG stTitle;
    {
        auto lock = m_pDevice->LockCameraCfg();
        stTitle = m_pDevice->ImageCache().m_stChannelTitle;
    }
    m_pEditChannelName->setText(
        QString::fromLocal8Bit(stTitle.szName, static_cast<int>(qstrnlen(stTitle.szName, sizeof(stTitle.szName)))));
}

void CVideoConfig::SlotChannelNameEditingFinished()
{
    if (!m_pDevice)
        return;
    // An empty name is refused, and the field is put back to the stored name.
    if (m_pEditChannelName->text().isEmpty()) {
        ShowMessage(tr("Channel name can't be empty."));
        ResetChannelNameFromRecord();
        return;
    }
    const QByteArray baName = LocalTextCut(m_pEditChannelName->text(), TITLE_MAX_BYTES);
    bool bChanged = false;
    {
        auto lock = m_pDevice->LockCameraCfg();
        BK_CHANNEL_TITLE_CFG& stTitle = m_pDevice->ImageCache().m_stChannelTitle;
        // A terminator is forced before strncmp so the comparison cannot read past the array.
        stTitle.szName[sizeof(stTitle.szName) - 1] = '\0';
        bChanged = std::strncmp(stTitle.szName, baName.constData(), TITLE_MAX_BYTES) != 0;
        if (bChanged) {
            // Clearing the whole array first leaves zeros after the copied bytes.
            std::memset(stTitle.szName, 0, sizeof(stTitle.szName));
            std::memcpy(stTitle.szName, baName.constData(), static_cast<size_t>(baName.size()));
        }
    }
    // An unchanged name sends nothing.
    if (bChanged)
        m_pDevice->SetChannelTitle(GetCurrentChannel());
}

// Removes newlines and spaces, so the text StyledJsonText writes parses again: "[ 10, 20, 300, 40
// ]" gives [10,20,300,40]. Each part is checked in turn for not being an integer, then above 8192,
// then below 0, and the first failing part decides the result. jsRect is assigned only on success.
CVideoConfig::RECT_RESULT CVideoConfig::ParseNameRect(const QString& strText, Json::Value& jsRect)
{
    QString strClean = strText;
    strClean.remove('\n');
    strClean.remove(' ');
    // A lone "[" both starts and ends with a bracket, so the size test rejects it.
    if (!strClean.startsWith('[') || !strClean.endsWith(']') || strClean.size() < 2)
        return RECT_NO_BRACKETS;
    const QStringList lstParts = strClean.mid(1, strClean.size() - 2).split(',');
    if (lstParts.size() != 4)
        return RECT_NOT_FOUR;
    // The pattern allows only an optional sign and digits, so an empty part, as in "[1,,2,3]",
    // fails. toLongLong then fails only on digits too long for qlonglong, which also gives
    // RECT_NOT_NUMBER.
    static const QRegularExpression reInteger("^[+-]?[0-9]+$");
    Json::Value jsParsed(Json::arrayValue);
    for (const QString& strPart : lstParts) {
        bool bOk = reInteger.match(strPart).hasMatch();
        const qlonglong nValue = bOk ? strPart.toLongLong(&bOk) : 0;
        if (!bOk)
            return RECT_NOT_NUMBER;
        if (nValue > RECT_MAX)
            return RECT_TOO_LARGE;
        if (nValue < 0)
            return RECT_NEGATIVE;
        jsParsed.append(static_cast<int>(nValue));
    }
    jsRect = jsParsed;
    return RECT_OK;
}

QString CVideoConfig::RectMessage(RECT_RESULT eResult)
{
    switch (eResult) {
    case RECT_NO_BRACKETS: return tr("The position value should be enclosed in [ ].");
    case RECT_NOT_FOUR: return tr("The position value must consist of four numbers.");
    case RECT_NOT_NUMBER: return tr("The position value must consist of numbers.");
    case RECT_TOO_LARGE: return tr("Each number of the position value should be smaller than or equal to 8192.");
    case RECT_NEGATIVE: return tr("Each number of the position value should be larger than or equal to 0.");
    // RECT_OK and any other value give an empty string.
    default: return QString();
    }
}

// An array of plain values is written on one line as "[ 1, 2, 3 ]" and an empty array as "[]".
// Anything else, including arrays that hold arrays or objects, uses the writer with three-space
// indentation. Every result ends in a newline.
QString CVideoConfig::StyledJsonText(const Json::Value& jsValue)
{
    Json::StreamWriterBuilder flat;
    flat["indentation"] = "";
    if (jsValue.isArray()) {
        QStringList lstItems;
        bool bPlain = true;
        for (const Json::Value& jsItem : jsValue) {
            if (jsItem.isArray() || jsItem.isObject())
                bPlain = false;
            lstItems << QString::fromStdString(Json::writeString(flat, jsItem));
        }
        if (bPlain)
            return lstItems.isEmpty() ? QString("[]\n") : "[ " + lstItems.join(", ") + " ]\n";
    }
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "   ";
    return QString::fromStdString(Json::writeString(builder, jsValue)) + "\n";
}

QString CVideoConfig::StoredRectText() const
{
    if (!m_pDevice)
        return QString();
    Json::Value jsRect;
    {
        auto lock = m_pDevice->LockCameraCfg();
        const Json::Value* pRect =
            JsonPath(m_pDevice->ImageCache().m_jsVideoWidget, {"params", "table", "ChannelTitle", "Rect"});
        // Returns an empty string when the read brought no Rect member; the guard releases the
        // lock on this return.
        if (!pRect)
            return QString();
        jsRect = *pRect;
    }
    return StyledJsonText(jsRect);
}

void CVideoConfig::SlotChannelNameRectEditingFinished()
{
    Json::Value jsRect;
    const RECT_RESULT eResult = ParseNameRect(m_pEditNameRect->text(), jsRect);
    if (eResult != RECT_OK) {
        ShowMessage(RectMessage(eResult));
        // Only a bracket error puts back the stored text; the other errors leave the typed text in
        // place to be corrected.
        if (eResult == RECT_NO_BRACKETS)
            m_pEditNameRect->setText(StoredRectText());
        return;
    }
    // After a write, the field is rewritten in the stored style, so "[1,2,3,4]" shows as "[ 1, 2,
    // 3, 4 ]".
    if (WriteVideoWidgetMember({"params", "table", "ChannelTitle", "Rect"}, jsRect))
        m_pEditNameRect->setText(StoredRectText());
}
