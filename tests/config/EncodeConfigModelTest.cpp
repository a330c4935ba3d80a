/*
 * Unit tests for EncodeConfigModel's static functions, built from small JSON documents with no
 * device or widget. Stream wraps a Video object as a stream's settings, and Caps gives a
 * capability entry with a two-value bit-rate range. Range filters the model's own bit-rate table,
 * so expectations follow that table instead of copying it. The tests cover the bit-rate,
 * compression, resolution, frame and audio choices, and ApplyStream writing control values back
 * into an encode table.
 */
#include "config/EncodeConfigModel.h"

#include "device/JsonAccess.h"

#include <gtest/gtest.h>

#include <QList>

namespace {

// A parse failure is recorded as a test failure that names the text, and the value is returned
// anyway so the test carries on.
Json::Value Parse(const char* szText)
{
    Json::Value js;
    EXPECT_TRUE(ParseJson(szText, js)) << szText;
    return js;
}

Json::Value Stream(const char* szVideo)
{
    Json::Value js;
    js["Video"] = Parse(szVideo);
    return js;
}

// A capability entry with a bit-rate range.
Json::Value Caps(int nMin, int nMax)
{
    Json::Value js;
    js["Video"]["BitRateOptions"].append(nMin);
    js["Video"]["BitRateOptions"].append(nMax);
    return js;
}

// Keeps table order with inclusive bounds, so Range(1024, 4096) holds both ends whenever the table
// lists them.
QList<int> Range(int nFrom, int nTo)
{
    QList<int> lst;
    for (int n : EncodeConfigModel::BitRateValues()) {
        if (n >= nFrom && n <= nTo)
            lst << n;
    }
    return lst;
}

} // namespace

// Rows put the current bit rate inside or outside the capability range, or use a 0..0 range.
// nSelected is -1 when no table value is selected, and nCustom is checked only for custom rows.
TEST(EncodeConfigModelTest, BitRateListFollowsTheRangeAndChoosesCustomOrMidpoint)
{
    struct CASE
    {
        const char* szName;
        int nMin, nMax, nCurrent;
        QList<int> lstValues;
        bool bCustom;
        int nSelected;
        int nCustom;
    };
    // Midpoints are (min + max) / 2: 1024..4096 gives 2560, whose next table value above is 4096,
    // and 20481..22527 gives 21504, used as is when no table value falls in range. The 16..512 row
    // lists nothing below 32.
    const CASE CASES[] = {
        {"inside, not a table value", 1024, 4096, 3000, Range(1024, 4096), true, -1, 3000},
        {"outside: midpoint 2560, next value above", 1024, 4096, 8192, Range(1024, 4096), false, 4096, 0},
        {"small range starts at 32", 16, 512, 256, Range(32, 512), false, 256, 0},
        {"no range: only Customized, a table value selects nothing", 0, 0, 2048, {}, false, -1, 0},
        {"no range: a custom value is shown", 0, 0, 3000, {}, true, -1, 3000},
        {"outside and nothing above the midpoint: largest value", 20480, 22000, 100, Range(20480, 22000), true, -1,
         20480},
        {"outside and nothing listed: the midpoint", 20481, 22527, 100, {}, true, -1, 21504},
    };
    for (const CASE& c : CASES) {
        SCOPED_TRACE(c.szName);
        // The stream text is built per row, for example {"BitRate": 3000}.
        const Json::Value S = Stream(("{\"BitRate\": " + std::to_string(c.nCurrent) + "}").c_str());
        const EncodeConfigModel::BITRATE_CHOICE stChoice = EncodeConfigModel::BitRates(S, Caps(c.nMin, c.nMax));
        EXPECT_EQ(stChoice.lstValues, c.lstValues);
        EXPECT_EQ(stChoice.bCustom, c.bCustom);
        EXPECT_EQ(stChoice.nSelected, c.nSelected);
        if (c.bCustom) {
            EXPECT_EQ(stChoice.nCustomValue, c.nCustom);
        }
    }
}

// The expected list shows "High" as its own entry "H.264H" next to plain "H.264", while "Odd", the
// empty name and "MJPG" do not appear.
TEST(EncodeConfigModelTest, CompressionsExpandTheH264Profiles)
{
    const Json::Value K = Parse(R"({"Video": {"CompressionTypes": ["H.264", "H.265", "", "MJPG"],
                                              "H264Profile": ["Main", "High", "Odd"]}})");
    EncodeConfigModel::LIST_CHOICE stChoice =
        EncodeConfigModel::Compressions(Stream(R"({"Compression": "H.264", "Profile": "High"})"), K);
    EXPECT_EQ(stChoice.lstItems, QStringList({"H.264", "H.264H", "H.265"}));
    EXPECT_EQ(stChoice.strCurrent, "H.264H");
    // With empty capabilities, the list still holds the current value, here Baseline as "H.264B".
    stChoice = EncodeConfigModel::Compressions(Stream(R"({"Compression": "H.264", "Profile": "Baseline"})"),
                                               Json::Value());
    EXPECT_EQ(stChoice.lstItems, QStringList({"H.264B"})) << "an empty list holds the current value";
}

// "H.264H" uses the H.264 list. On NTSC, 704x480 is named "D1" and "2CIF" "BCIF", while "999x1"
// passes through. MJPG lists only its own entry, and the current 704x576 on PAL still reads "D1".
// A size that is not a named size for the standard falls back to CustomResolutionName.
TEST(EncodeConfigModelTest, ResolutionsFollowTheVideoStandard)
{
    const Json::Value K = Parse(R"({"Video": {"IndividualResolution": {"H.264": ["1080P", "704x480", "2CIF", "999x1"],
                                                                          "MJPG": ["CIF"]}}})");
    EncodeConfigModel::LIST_CHOICE stChoice =
        EncodeConfigModel::Resolutions(Stream(R"({"Width": 704, "Height": 480})"), K, "H.264H", true);
    EXPECT_EQ(stChoice.lstItems, QStringList({"1080P", "D1", "BCIF", "999x1"}));
    EXPECT_EQ(stChoice.strCurrent, "D1");
    stChoice = EncodeConfigModel::Resolutions(Stream(R"({"Width": 704, "Height": 576})"), K, "MJPG", false);
    EXPECT_EQ(stChoice.lstItems, QStringList({"CIF"}));
    EXPECT_EQ(stChoice.strCurrent, "D1");
    stChoice = EncodeConfigModel::Resolutions(
        Stream(R"({"Width": 704, "Height": 576, "CustomResolutionName": "Odd"})"), K, "H.265", true);
    EXPECT_EQ(stChoice.strCurrent, "Odd") << "704x576 is no NTSC size";
    EXPECT_EQ(EncodeConfigModel::ResolutionSize("D1", true), "704x480");
    EXPECT_EQ(EncodeConfigModel::ResolutionSize("D1", false), "704x576");
    EXPECT_EQ(EncodeConfigModel::ResolutionName("2CIF", false), "BCIF");
}

// FPS 0 disables the control and leaves a maximum of 100. A fractional rate is cut to its integer
// part. Without FPSMax, the maximum reaches the current rate, and NTSC gives 30.
TEST(EncodeConfigModelTest, FrameRangeKeepsAFasterStreamAndZeroDisables)
{
    const Json::Value K = Parse(R"({"Video": {"FPSMax": 25}})");
    EncodeConfigModel::FRAME_CHOICE stChoice = EncodeConfigModel::Frames(Stream(R"({"FPS": 0})"), K, false);
    EXPECT_FALSE(stChoice.bEnabled);
    EXPECT_EQ(stChoice.nMax, 100);
    stChoice = EncodeConfigModel::Frames(Stream(R"({"FPS": 12.7})"), K, false);
    EXPECT_TRUE(stChoice.bEnabled);
    EXPECT_EQ(stChoice.nValue, 12);
    EXPECT_EQ(stChoice.nMax, 25);
    stChoice = EncodeConfigModel::Frames(Stream(R"({"FPS": 30})"), Json::Value(), false);
    EXPECT_EQ(stChoice.nMax, 30) << "the range includes the current rate";
    stChoice = EncodeConfigModel::Frames(Stream(R"({"FPS": 20})"), Json::Value(), true);
    EXPECT_EQ(stChoice.nMax, 30) << "NTSC without FPSMax";
}

// Four listed types give three items. PCM ends up last and selected because it is the current
// compression.
TEST(EncodeConfigModelTest, AudioListNeverOffersPcmButShowsItWhenCurrent)
{
    const Json::Value K = Parse(R"({"Audio": {"CompressionTypes": ["G.711A", "PCM", "AAC", "Bogus"]}})");
    Json::Value S = Parse(R"({"Audio": {"Compression": "PCM", "Frequency": 16000}})");
    EncodeConfigModel::AUDIO_CHOICE stChoice = EncodeConfigModel::AudioEncodes(S, K);
    ASSERT_EQ(stChoice.lstItems.size(), 3);
    EXPECT_EQ(stChoice.lstItems.at(0).first, "G.711A");
    EXPECT_EQ(stChoice.lstItems.at(1).second, 8);
    EXPECT_EQ(stChoice.lstItems.at(2).first, "PCM");
    EXPECT_EQ(stChoice.nSelected, 2);
    // PCM has no frequencies of its own: only the current one.
    EncodeConfigModel::AUDIO_FREQUENCIES stTable;
    // FrequencyList finds G.711A's rates under key 2 and sets nSelected to the current rate's
    // position, 16000 at index 1. PCM gets only the current rate.
    stTable.lstByName[2] = {8000, 16000};
    int nSelected = -1;
    EXPECT_EQ(EncodeConfigModel::FrequencyList(stTable, "PCM", 16000, nSelected), QList<int>({16000}));
    EXPECT_EQ(EncodeConfigModel::FrequencyList(stTable, "G.711A", 16000, nSelected), QList<int>({8000, 16000}));
    EXPECT_EQ(nSelected, 1);

    // Each record entry adds its frequency under its audio type: type 2 gives 8000 and type 8
    // gives 48000. Type 7 adds nothing to key 1.
    BK_OUT_ENCODE_CAPS stRecord = {};
    stRecord.nAudioCount = 3;
    stRecord.stuAudio[0] = {2, 16, 8000, {}};
    stRecord.stuAudio[1] = {8, 16, 48000, {}};
    stRecord.stuAudio[2] = {7, 16, 8000, {}};
    const EncodeConfigModel::AUDIO_FREQUENCIES stFound = EncodeConfigModel::Frequencies(stRecord);
    EXPECT_EQ(stFound.lstByName[2], QList<int>({8000}));
    EXPECT_EQ(stFound.lstByName[8], QList<int>({48000}));
    EXPECT_TRUE(stFound.lstByName[1].isEmpty()) << "type 7 is not offered";
    // A single record entry of type 0 marks the frequencies as disabled.
    stRecord.nAudioCount = 1;
    stRecord.stuAudio[0].nAudioType = 0;
    EXPECT_TRUE(EncodeConfigModel::Frequencies(stRecord).bDisabled);
}

// MainFormat holds three entries. Compression, profile, height and frequency are checked in each
// of them, while rate control, GOP, bit rate, resolution name and audio enable are checked in
// entry 0 only.
TEST(EncodeConfigModelTest, ApplyStreamWritesTheControlsAndKeepsUnselectedValues)
{
    Json::Value E = Parse(R"({"params": {"table": {"MainFormat": [
        {"Video": {"Compression": "H.265", "BitRate": 3000, "Width": 1920, "Height": 1080}, "Audio": {}},
        {"Video": {}}, {"Video": {}}]}}})");
    EncodeConfigModel::STREAM_VALUES v;
    v.nBitRate = 2048;
    v.bCbr = false;
    v.strCompression = "H.264B";
    v.strResolution = "D1";
    v.nFps = 15;
    v.bAudioOn = true;
    v.strAudio = "AAC";
    v.nFrequency = 16000;
    QString strError;
    ASSERT_TRUE(EncodeConfigModel::ApplyStream(E, "MainFormat", v, true, strError));
    // T is a reference into E, so it sees the later ApplyStream writes.
    const Json::Value& T = E["params"]["table"]["MainFormat"];
    for (Json::ArrayIndex n = 0; n < 3; ++n) {
        EXPECT_EQ(T[n]["Video"]["Compression"].asString(), "H.264");
        EXPECT_EQ(T[n]["Video"]["Profile"].asString(), "Baseline");
        EXPECT_EQ(T[n]["Video"]["Height"].asInt(), 480) << "D1 on NTSC";
        EXPECT_EQ(T[n]["Audio"]["Frequency"].asInt(), 16000);
    }
    EXPECT_EQ(T[0]["Video"]["BitRateControl"].asString(), "VBR");
    EXPECT_EQ(T[0]["Video"]["GOP"].asInt(), 30);
    EXPECT_EQ(T[0]["Video"]["BitRate"].asInt(), 2048);
    EXPECT_EQ(T[0]["Video"]["CustomResolutionName"].asString(), "D1");
    EXPECT_TRUE(T[0]["AudioEnable"].asBool());

    // Boxes without a selection keep the document's values.
    EncodeConfigModel::STREAM_VALUES stEmpty;
    stEmpty.nFps = 15;
    ASSERT_TRUE(EncodeConfigModel::ApplyStream(E, "MainFormat", stEmpty, true, strError));
    EXPECT_EQ(T[0]["Video"]["BitRate"].asInt(), 2048);
    EXPECT_EQ(T[0]["Video"]["Compression"].asString(), "H.264");
    EXPECT_EQ(T[0]["Audio"]["Compression"].asString(), "AAC");

    // A custom bit rate is taken from its text; an empty one stops the build.
    v.bCustomBitRate = true;
    v.strCustomText = "3333";
    // ExtraFormat is absent from E, yet its entry 0 is written, and with PAL "D1" gives height
    // 576.
    ASSERT_TRUE(EncodeConfigModel::ApplyStream(E, "ExtraFormat", v, false, strError));
    EXPECT_EQ(E["params"]["table"]["ExtraFormat"][0]["Video"]["BitRate"].asInt(), 3333);
    EXPECT_EQ(E["params"]["table"]["ExtraFormat"][0]["Video"]["Height"].asInt(), 576);
    v.strCustomText = "";
    // The empty custom text makes ApplyStream return false and fill strError with the sub-stream
    // message.
    EXPECT_FALSE(EncodeConfigModel::ApplyStream(E, "ExtraFormat", v, false, strError));
    EXPECT_EQ(strError, "Customized value of sub stream cannot be empty.");
}
