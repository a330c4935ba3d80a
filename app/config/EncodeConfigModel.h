#pragma once

#include "bkcamera.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <json/json.h>

// The rules of the "Encode" tab between the device's documents and the tab's controls, without widgets: list
// building from the capability reply, resolution names by video standard, bit-rate choice and the write-back of
// one stream into the "Encode" document.
class EncodeConfigModel
{
public:
    static constexpr int AUDIO_NAME_COUNT = 14;
    static constexpr int AUDIO_FREQ_MAX = 64;

    static const QStringList& AudioNames();
    // The SDK's audio type number as an index of AudioNames().
    static int AudioNameIndex(int nAudioType);
    static const QList<int>& BitRateValues();

    // Resolution-name rule: "2CIF" is "BCIF"; a name or a size of the standard's table is the name; else as is.
    static QString ResolutionName(const QString& strText, bool bNtsc);
    // A table name as its size under the standard; anything else as it stands.
    static QString ResolutionSize(const QString& strText, bool bNtsc);

    struct LIST_CHOICE
    {
        QStringList lstItems;
        QString strCurrent; // empty: nothing to select
    };
    // "EncodeMode": the compression list of the capabilities with the stream's current compression.
    static LIST_CHOICE Compressions(const Json::Value& jsStream, const Json::Value& jsCaps);
    // "Resolution": the list for the compression shown in the box, and the stream's current size as a name.
    static LIST_CHOICE Resolutions(const Json::Value& jsStream, const Json::Value& jsCaps,
                                   const QString& strCompression, bool bNtsc);

    struct FRAME_CHOICE
    {
        bool bEnabled = true;
        int nMin = 1;
        int nMax = 25;
        int nValue = 0;
    };
    static FRAME_CHOICE Frames(const Json::Value& jsStream, const Json::Value& jsCaps, bool bNtsc);

    struct BITRATE_CHOICE
    {
        QList<int> lstValues;      // listed before "Customized"
        int nMin = 0;
        int nMax = 0;
        bool bCustom = false;
        int nSelected = -1;        // the listed value to select; -1 with bCustom selects "Customized"
        int nCustomValue = 0;      // shown in the custom edit when bCustom
    };
    static BITRATE_CHOICE BitRates(const Json::Value& jsStream, const Json::Value& jsCaps);

    struct AUDIO_CHOICE
    {
        QList<QPair<QString, int>> lstItems; // name and its index in AudioNames()
        int nSelected = -1;
        bool bEnabled = false;
        int nFrequency = 0;                  // the stream's current frequency
    };
    static AUDIO_CHOICE AudioEncodes(const Json::Value& jsStream, const Json::Value& jsCaps);

    // The device's sampling frequencies per audio name index, from the encode-capability record.
    struct AUDIO_FREQUENCIES
    {
        QList<int> lstByName[AUDIO_NAME_COUNT];
        bool bDisabled = false; // one audio entry of type 0: no frequency can be chosen
    };
    static AUDIO_FREQUENCIES Frequencies(const BK_OUT_ENCODE_CAPS& stRecord);
    // The frequencies offered for the audio compression text, and the one to select.
    static QList<int> FrequencyList(const AUDIO_FREQUENCIES& stTable, const QString& strAudio, int nCurrent,
                                    int& nSelected);

    // What the controls of one stream hold when the tab is built back into the document.
    struct STREAM_VALUES
    {
        bool bCustomBitRate = false;
        QString strCustomText;
        int nBitRate = -1;          // the bit-rate box's number; -1 when nothing is selected
        bool bCbr = true;
        QString strCompression;     // empty: nothing selected
        QString strResolution;      // empty: nothing selected
        int nFps = 0;
        bool bAudioOn = false;
        QString strAudio;           // empty: nothing shown
        int nFrequency = 0;
    };
    // Writes one stream into the document's "params"."table".<stream>. False with the message key when a custom
    // bit rate is empty.
    static bool ApplyStream(Json::Value& jsDocument, const char* szStream, const STREAM_VALUES& stValues,
                            bool bNtsc, QString& strError);

    // The stream's entry 0 of a document and of a capability reply (null when absent).
    static const Json::Value& StreamOf(const Json::Value& jsDocument, const char* szStream);
    static const Json::Value& CapsOf(const Json::Value& jsCaps, const char* szStream);
};
