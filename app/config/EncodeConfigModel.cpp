/*
 * Turns an encode document and its capability document into choices for the stream page, and
 * writes the page's values back. StreamOf and CapsOf pick a stream's first entry from each
 * document. Compressions, Resolutions, Frames, BitRates and AudioEncodes read one setting from the
 * stream (S) and its caps (K) and return the items to offer plus the current pick. Frequencies and
 * FrequencyList build audio sample rates from a caps record, and ApplyStream writes edited values
 * into a document. Missing or mistyped members resolve to NullValue, so the returned references
 * stay valid.
 */
#include "EncodeConfigModel.h"

#include <QCoreApplication>

namespace {

struct RESOLUTION
{
    const char* szName;
    const char* szPal;
    const char* szNtsc;
};

// Each mode name with its size under PAL and NTSC. Order matters because the first entry with a
// matching size wins, so 640x360 gives NHD, not HVGAW.
const RESOLUTION RESOLUTIONS[] = {
    {"D1", "704x576", "704x480"},          {"HD1", "352x576", "352x480"},        {"BCIF", "704x288", "704x240"},
    {"CIF", "352x288", "352x240"},         {"QCIF", "176x144", "176x120"},       {"NHD", "640x360", "640x360"},
    {"VGA", "640x480", "640x480"},         {"QVGA", "320x240", "320x240"},       {"SVCD", "480x480", "480x480"},
    {"QQVGA", "160x128", "160x128"},       {"SVGA", "800x592", "800x592"},       {"SVGA1", "800x600", "800x600"},
    {"WVGA", "800x480", "800x480"},        {"FWVGA", "854x480", "854x480"},      {"DVGA", "960x640", "960x640"},
    {"XVGA", "1024x768", "1024x768"},      {"WXGA", "1280x800", "1280x800"},     {"WXGA2", "1280x768", "1280x768"},
    {"WXGA3", "1280x854", "1280x854"},     {"WXGA4", "1366x768", "1366x768"},   {"SXGA", "1280x1024", "1280x1024"},
    {"SXGA+", "1400x1050", "1400x1050"},   {"WSXGA", "1600x1024", "1600x1024"}, {"UXGA", "1600x1200", "1600x1200"},
    {"WUXGA", "1920x1200", "1920x1200"},   {"ND1", "240x192", "240x192"},       {"720P", "1280x720", "1280x720"},
    {"1080P", "1920x1080", "1920x1080"},   {"1080N", "960x1080", "960x1080"},   {"QFHD", "3840x2160", "3840x2160"},
    {"1_3M", "1280x960", "1280x960"},      {"2_5M", "1872x1408", "1872x1408"},  {"5M", "3744x1408", "3744x1408"},
    {"3M", "2048x1536", "2048x1536"},      {"5_0M", "2432x2048", "2432x2048"},  {"1_2M", "1216x1024", "1216x1024"},
    {"1408x1024", "1408x1024", "1408x1024"}, {"3296x2472", "3296x2472", "3296x2472"},
    {"5_1M", "2560x1920", "2560x1920"},    {"960H", "960x576", "960x480"},      {"DV720P", "960x720", "960x720"},
    {"2560x1600", "2560x1600", "2560x1600"}, {"2336x1752", "2336x1752", "2336x1752"},
    {"HVGAW", "640x360", "640x360"},
};

// Non-string values read as empty.
QString Text(const Json::Value& js)
{
    return js.isString() ? QString::fromStdString(js.asString()) : QString();
}

// Entries of a text array up to the first empty one.
QStringList Texts(const Json::Value& js)
{
    QStringList lst;
    if (!js.isArray())
        return lst;
    for (const Json::Value& jsItem : js) {
        const QString str = Text(jsItem);
        // A non-string entry reads as empty, so it ends the list as well.
        if (str.isEmpty())
            break;
        lst << str;
    }
    return lst;
}

// Ints are returned as they are, doubles are truncated toward zero, and everything else gives 0.
int IntOf(const Json::Value& js)
{
    if (js.isInt())
        return js.asInt();
    if (js.isDouble())
        return static_cast<int>(js.asDouble());
    return 0;
}

// One static null value, so the functions returning references always have something that outlives
// the call.
const Json::Value& NullValue()
{
    static const Json::Value s_null;
    return s_null;
}

} // namespace

const QStringList& EncodeConfigModel::AudioNames()
{
    // Positions matter: AudioNameIndex, AUDIO_FREQUENCIES and FrequencyList index into this list,
    // with PCM at 0 and ADPCM at 1.
    static const QStringList s_lst = {"PCM",  "ADPCM", "G.711A", "G.711Mu",      "G.726", "G.729",   "MPEG2",
                                      "AMR",  "AAC",   "MPEG2-Layer2", "OGG",   "MP3",   "G.722.1", "G.723"};
    return s_lst;
}

// Maps a record's audio type code to a position in AudioNames; for example, 0 gives 13 (G.723) and
// 22 gives 11 (MP3). Any unlisted code, 21 included, lands on 1 (ADPCM).
int EncodeConfigModel::AudioNameIndex(int nAudioType)
{
    switch (nAudioType) {
    case 0: return 13;
    case 1: return 0;
    case 2: return 2;
    case 3: return 7;
    case 4: return 3;
    case 5: return 4;
    case 8: return 8;
    case 9: return 10;
    case 10: return 5;
    case 11: return 6;
    case 12: return 9;
    case 13: return 12;
    case 22: return 11;
    default: return 1;
    }
}

const QList<int>& EncodeConfigModel::BitRateValues()
{
    // Bit rate choices in ascending order; BitRates filters them by the caps range and, after an
    // adjustment, picks the first one above the adjusted rate.
    static const QList<int> s_lst = {32,   48,   64,    80,    96,    128,   160,   192,   224,   256,   320,
                                     384,  448,  512,   640,   768,   896,   1024,  1280,  1536,  1792,  2048,
                                     4096, 6144, 8192,  10240, 12288, 14336, 16384, 18432, 20480, 22528};
    return s_lst;
}

QString EncodeConfigModel::ResolutionName(const QString& strText, bool bNtsc)
{
    // 2CIF is an alias, handled before the table lookup.
    if (strText == "2CIF")
        return "BCIF";
    for (const RESOLUTION& r : RESOLUTIONS) {
        // Matches a mode name or its size under the chosen standard; for example, 704x480 with
        // NTSC gives D1. Anything else is returned unchanged.
        if (strText == r.szName || strText == (bNtsc ? r.szNtsc : r.szPal))
            return r.szName;
    }
    return strText;
}

QString EncodeConfigModel::ResolutionSize(const QString& strText, bool bNtsc)
{
    // Only names are looked up here; an unknown name, such as a custom one, comes back unchanged.
    for (const RESOLUTION& r : RESOLUTIONS) {
        if (strText == r.szName)
            return bNtsc ? r.szNtsc : r.szPal;
    }
    return strText;
}

const Json::Value& EncodeConfigModel::StreamOf(const Json::Value& jsDocument, const char* szStream)
{
    // The const operator[] yields a null for a missing member instead of adding it, so the
    // document is never changed.
    if (!jsDocument.isObject() || !jsDocument["params"].isObject() || !jsDocument["params"]["table"].isObject())
        return NullValue();
    const Json::Value& jsList = jsDocument["params"]["table"][szStream];
    // Only the first entry of params.table.<stream> is used.
    return jsList.isArray() && jsList.size() > 0 ? jsList[0] : NullValue();
}

const Json::Value& EncodeConfigModel::CapsOf(const Json::Value& jsCaps, const char* szStream)
{
    if (!jsCaps.isObject() || !jsCaps["params"].isObject())
        return NullValue();
    const Json::Value& jsAll = jsCaps["params"]["caps"];
    // Caps are read from params.caps[0].<stream>[0].
    if (!jsAll.isArray() || jsAll.size() == 0 || !jsAll[0].isObject())
        return NullValue();
    const Json::Value& jsList = jsAll[0][szStream];
    return jsList.isArray() && jsList.size() > 0 ? jsList[0] : NullValue();
}

EncodeConfigModel::LIST_CHOICE EncodeConfigModel::Compressions(const Json::Value& S, const Json::Value& K)
{
    LIST_CHOICE stChoice;
    const Json::Value& jsKVideo = K.isObject() ? K["Video"] : NullValue();
    for (const QString& strType : Texts(jsKVideo.isObject() ? jsKVideo["CompressionTypes"] : NullValue())) {
        // H.264 is split by profile: Baseline gives H.264B, High gives H.264H, Main gives plain
        // H.264, and other profiles give nothing. Without a profile list, H.264 adds no item.
        if (strType != "H.264") {
            stChoice.lstItems << strType;
            continue;
        }
        for (const QString& strProfile : Texts(jsKVideo["H264Profile"])) {
            if (strProfile == "Baseline")
                stChoice.lstItems << "H.264B";
            else if (strProfile == "High")
                stChoice.lstItems << "H.264H";
            else if (strProfile == "Main")
                stChoice.lstItems << "H.264";
        }
    }
    const Json::Value& jsVideo = S.isObject() ? S["Video"] : NullValue();
    QString strCurrent = jsVideo.isObject() ? Text(jsVideo["Compression"]) : QString();
    // The current value gets the same suffix so it matches an item; a Main or missing profile
    // keeps plain H.264.
    if (strCurrent == "H.264") {
        const QString strProfile = Text(jsVideo["Profile"]);
        if (strProfile == "Baseline")
            strCurrent += "B";
        else if (strProfile == "High")
            strCurrent += "H";
    }
    // With no caps list, the current value is the only item.
    if (stChoice.lstItems.isEmpty() && !strCurrent.isEmpty())
        stChoice.lstItems << strCurrent;
    stChoice.strCurrent = strCurrent;
    return stChoice;
}

EncodeConfigModel::LIST_CHOICE EncodeConfigModel::Resolutions(const Json::Value& S, const Json::Value& K,
                                                              const QString& strCompression, bool bNtsc)
{
    LIST_CHOICE stChoice;
    const Json::Value& jsKVideo = K.isObject() ? K["Video"] : NullValue();
    QStringList lstSource;
    // A present IndividualResolution replaces ResolutionTypes even when it has no list for this
    // compression; then only the current value can appear.
    if (jsKVideo.isObject() && !jsKVideo["IndividualResolution"].isNull()) {
        // All H.264 variants share the H.264 key.
        const QString strKey = strCompression.contains("H.264") ? QString("H.264") : strCompression;
        const Json::Value& jsIndividual = jsKVideo["IndividualResolution"];
        if (jsIndividual.isObject())
            lstSource = Texts(jsIndividual[strKey.toStdString()]);
    } else if (jsKVideo.isObject()) {
        lstSource = Texts(jsKVideo["ResolutionTypes"]);
    }
    for (const QString& strEntry : lstSource)
        stChoice.lstItems << ResolutionName(strEntry, bNtsc);
    const Json::Value& jsVideo = S.isObject() ? S["Video"] : NullValue();
    if (jsVideo.isObject()) {
        // The current pick is the table name whose size equals Width x Height under the chosen
        // standard, otherwise the custom name; for example, 1280x720 gives 720P.
        const QString strSize = QString("%1x%2").arg(IntOf(jsVideo["Width"])).arg(IntOf(jsVideo["Height"]));
        stChoice.strCurrent = Text(jsVideo["CustomResolutionName"]);
        for (const RESOLUTION& r : RESOLUTIONS) {
            if (strSize == (bNtsc ? r.szNtsc : r.szPal)) {
                stChoice.strCurrent = r.szName;
                break;
            }
        }
    }
    if (stChoice.lstItems.isEmpty() && !stChoice.strCurrent.isEmpty())
        stChoice.lstItems << stChoice.strCurrent;
    return stChoice;
}

EncodeConfigModel::FRAME_CHOICE EncodeConfigModel::Frames(const Json::Value& S, const Json::Value& K, bool bNtsc)
{
    FRAME_CHOICE stChoice;
    const Json::Value& jsVideo = S.isObject() ? S["Video"] : NullValue();
    stChoice.nValue = jsVideo.isObject() ? IntOf(jsVideo["FPS"]) : 0;
    const Json::Value& jsKVideo = K.isObject() ? K["Video"] : NullValue();
    // The default limit is 30 for NTSC and 25 for PAL, replaced by a non-zero integer FPSMax.
    int nLimit = bNtsc ? 30 : 25;
    if (jsKVideo.isObject() && jsKVideo["FPSMax"].isInt() && jsKVideo["FPSMax"].asInt() != 0)
        nLimit = jsKVideo["FPSMax"].asInt();
    // A rate of 0 disables the control and uses a fixed 0–100 range.
    if (stChoice.nValue == 0) {
        stChoice.bEnabled = false;
        stChoice.nMin = 0;
        stChoice.nMax = 100;
        return stChoice;
    }
    stChoice.nMin = 1;
    // A stream already faster than the limit keeps its rate unless the user lowers it.
    stChoice.nMax = qMax(nLimit, stChoice.nValue);
    return stChoice;
}

EncodeConfigModel::BITRATE_CHOICE EncodeConfigModel::BitRates(const Json::Value& S, const Json::Value& K)
{
    BITRATE_CHOICE stChoice;
    const Json::Value& jsVideo = S.isObject() ? S["Video"] : NullValue();
    int nCurrent = jsVideo.isObject() ? IntOf(jsVideo["BitRate"]) : 0;
    const Json::Value& jsKVideo = K.isObject() ? K["Video"] : NullValue();
    const Json::Value& jsRange = jsKVideo.isObject() ? jsKVideo["BitRateOptions"] : NullValue();
    // The range comes only from a caps array of at least two numbers, read as [min, max].
    if (jsRange.isArray() && jsRange.size() >= 2) {
        stChoice.nMin = IntOf(jsRange[0]);
        stChoice.nMax = IntOf(jsRange[1]);
    }
    bool bAdjusted = false;
    // A rate outside a usable range is moved to its middle; for example, range 1000–5000 with rate
    // 8000 gives 3000.
    if (stChoice.nMin > 0 && stChoice.nMax > 0 && (nCurrent < stChoice.nMin || nCurrent > stChoice.nMax)) {
        nCurrent = (stChoice.nMin + stChoice.nMax) / 2;
        bAdjusted = true;
    }
    for (int nValue : BitRateValues()) {
        if (nValue >= stChoice.nMin && nValue <= stChoice.nMax)
            stChoice.lstValues << nValue;
    }
    // A rate that was not moved and is missing from the full table becomes a custom value, such as
    // 2000. A rate found in the table is selected only when it also lies in the range.
    if (!bAdjusted) {
        stChoice.bCustom = !BitRateValues().contains(nCurrent);
        if (stChoice.bCustom)
            stChoice.nCustomValue = nCurrent;
        else if (stChoice.lstValues.contains(nCurrent))
            stChoice.nSelected = nCurrent;
        return stChoice;
    }
    // A moved rate selects the first offered value above it: 3000 picks 4096 from 1024 through
    // 4096. If no value is above it, the top offered value becomes custom, or the moved rate when
    // nothing is offered.
    for (int nValue : stChoice.lstValues) {
        if (nValue > nCurrent) {
            stChoice.nSelected = nValue;
            return stChoice;
        }
    }
    stChoice.bCustom = true;
    stChoice.nCustomValue = stChoice.lstValues.isEmpty() ? nCurrent : stChoice.lstValues.last();
    return stChoice;
}

EncodeConfigModel::AUDIO_CHOICE EncodeConfigModel::AudioEncodes(const Json::Value& S, const Json::Value& K)
{
    AUDIO_CHOICE stChoice;
    const Json::Value& jsAudio = S.isObject() ? S["Audio"] : NullValue();
    const QString strCurrent = jsAudio.isObject() ? Text(jsAudio["Compression"]) : QString();
    stChoice.nFrequency = jsAudio.isObject() ? IntOf(jsAudio["Frequency"]) : 0;
    const Json::Value& jsKAudio = K.isObject() ? K["Audio"] : NullValue();
    for (const QString& strType : Texts(jsKAudio.isObject() ? jsKAudio["CompressionTypes"] : NullValue())) {
        const int nIndex = AudioNames().indexOf(strType);
        // Every type whose name contains PCM, ADPCM included, and every name not in AudioNames is
        // left out.
        if (strType.contains("PCM") || nIndex < 0)
            continue;
        if (strType == strCurrent)
            stChoice.nSelected = stChoice.lstItems.size();
        stChoice.lstItems << qMakePair(strType, nIndex);
    }
    // Enabled depends on the caps list alone, before the current value is added.
    stChoice.bEnabled = !stChoice.lstItems.isEmpty();
    // A current encoding the caps do not offer is appended and selected; a name not in AudioNames
    // gets name index 0.
    if (!strCurrent.isEmpty() && stChoice.nSelected < 0) {
        stChoice.nSelected = stChoice.lstItems.size();
        stChoice.lstItems << qMakePair(strCurrent, qMax(0, AudioNames().indexOf(strCurrent)));
    }
    return stChoice;
}

EncodeConfigModel::AUDIO_FREQUENCIES EncodeConfigModel::Frequencies(const BK_OUT_ENCODE_CAPS& stRecord)
{
    AUDIO_FREQUENCIES stTable;
    // The count is clamped to the record's array size.
    const int nCount = qBound(0, stRecord.nAudioCount, BK_ENCODE_AUDIO_MAX);
    // A single entry of type 0 means audio is disabled.
    if (nCount == 1 && stRecord.stuAudio[0].nAudioType == 0) {
        stTable.bDisabled = true;
        return stTable;
    }
    for (int n = 0; n < nCount; ++n) {
        const int nType = stRecord.stuAudio[n].nAudioType;
        const int nIndex = AudioNameIndex(nType);
        // Only the listed type codes contribute. Each name keeps at most AUDIO_FREQ_MAX rates, in
        // record order, duplicates included.
        const bool bKnown = (nType >= 0 && nType <= 5) || (nType >= 8 && nType <= 13) || nType == 21 || nType == 22;
        if (bKnown && stTable.lstByName[nIndex].size() < AUDIO_FREQ_MAX)
            stTable.lstByName[nIndex] << stRecord.stuAudio[n].nFrequency;
    }
    return stTable;
}

QList<int> EncodeConfigModel::FrequencyList(const AUDIO_FREQUENCIES& stTable, const QString& strAudio, int nCurrent,
                                            int& nSelected)
{
    nSelected = -1;
    // The loop starts at 1, so PCM never supplies rates.
    for (int nIndex = 1; nIndex < AUDIO_NAME_COUNT; ++nIndex) {
        if (AudioNames().at(nIndex) != strAudio || stTable.lstByName[nIndex].isEmpty())
            continue;
        const QList<int>& lst = stTable.lstByName[nIndex];
        // The current rate is selected when listed, otherwise the first one.
        nSelected = lst.contains(nCurrent) ? lst.indexOf(nCurrent) : 0;
        return lst;
    }
    // Without a matching list, a positive current rate is offered alone; otherwise the list is
    // empty and nSelected stays -1.
    if (nCurrent > 0) {
        nSelected = 0;
        return {nCurrent};
    }
    return {};
}

bool EncodeConfigModel::ApplyStream(Json::Value& E, const char* szStream, const STREAM_VALUES& v, bool bNtsc,
                                    QString& strError)
{
    const bool bMain = std::string(szStream) == "MainFormat";
    int nBitRate = v.nBitRate;
    // A custom text must be a non-zero integer, and the error names the main or sub stream.
    if (v.bCustomBitRate) {
        bool bNumber = false;
        nBitRate = v.strCustomText.trimmed().toInt(&bNumber);
        if (!bNumber || nBitRate == 0) {
            strError = bMain ? QCoreApplication::translate("CDevIPCConfigUI",
                                                           "Customized value of main stream cannot be empty.")
                             : QCoreApplication::translate("CDevIPCConfigUI",
                                                           "Customized value of sub stream cannot be empty.");
            return false;
        }
    }
    Json::Value& T = E["params"]["table"][szStream];
    // A missing or non-array stream list is replaced and given one object, so T[0] always exists.
    if (!T.isArray())
        T = Json::Value(Json::arrayValue);
    if (T.size() == 0)
        T.append(Json::Value(Json::objectValue));
    // BitRateControl, FPS, GOP, bit rate, the audio switch and the custom name go to the first
    // entry only; compression and size go to up to three entries.
    T[0]["Video"]["BitRateControl"] = v.bCbr ? "CBR" : "VBR";
    // A box without a selection keeps the document's value.
    if (!v.strCompression.isEmpty()) {
        QString strCompression = v.strCompression;
        QString strProfile;
        // Profile suffixes are undone: H.264B writes H.264 with Baseline, H.264H writes H.264 with
        // High, and H.264 writes H.264 with Main. Other names leave any profile already written.
        if (strCompression == "H.264") {
            strProfile = "Main";
        } else if (strCompression == "H.264B") {
            strCompression = "H.264";
            strProfile = "Baseline";
        } else if (strCompression == "H.264H") {
            strCompression = "H.264";
            strProfile = "High";
        }
        for (Json::ArrayIndex n = 0; n < 3 && n < T.size(); ++n) {
            T[n]["Video"]["Compression"] = strCompression.toStdString();
            if (!strProfile.isEmpty())
                T[n]["Video"]["Profile"] = strProfile.toStdString();
        }
    }
    if (!v.strResolution.isEmpty()) {
        const QString strSize = ResolutionSize(v.strResolution, bNtsc);
        // The search starts at index 1, so text is needed before the 'x'; a result with no 'x'
        // after its first character leaves width and height as they were.
        const int nX = strSize.indexOf('x', 1);
        if (nX > 0) {
            const int nWidth = strSize.left(nX).toInt();
            const int nHeight = strSize.mid(nX + 1).toInt();
            for (Json::ArrayIndex n = 0; n < 3 && n < T.size(); ++n) {
                T[n]["Video"]["Width"] = nWidth;
                T[n]["Video"]["Height"] = nHeight;
            }
        }
        T[0]["Video"]["CustomResolutionName"] = v.strResolution.toStdString();
    }
    T[0]["Video"]["FPS"] = v.nFps;
    // GOP is twice the frame rate; for example, 25 fps gives 50.
    T[0]["Video"]["GOP"] = v.nFps * 2;
    // A negative rate leaves the document's bit rate as it was.
    if (nBitRate >= 0)
        T[0]["Video"]["BitRate"] = nBitRate;
    T[0]["AudioEnable"] = v.bAudioOn;
    if (!v.strAudio.isEmpty()) {
        // Audio goes to every entry of the main stream but only to the first entry of a sub
        // stream; a frequency of 0 leaves the document's value.
        const Json::ArrayIndex nEntries = bMain ? T.size() : 1;
        for (Json::ArrayIndex n = 0; n < nEntries; ++n) {
            T[n]["Audio"]["Compression"] = v.strAudio.toStdString();
            if (v.nFrequency > 0)
                T[n]["Audio"]["Frequency"] = v.nFrequency;
        }
    }
    return true;
}
