#pragma once

// Records of the camera configuration commands: encode capabilities, image settings, the day/night profile,
// lighting, record mode and the device-wide "General" configuration. Every record keeps its fixed layout.

#include "bknetsdk.h"

// Numbered configuration commands (BK_GetConfig / BK_SetConfig).
#define BK_CFG_CONFIG_PROFILE 1300
#define BK_CFG_VIDEO_COLOR 1301
#define BK_CFG_VIDEO_FLIP 1302
#define BK_CFG_VIDEO_EXPOSURE 1306
#define BK_CFG_VIDEO_BACKLIGHT 1309
#define BK_CFG_VIDEO_DAYNIGHT 1316
#define BK_CFG_LIGHT_MODE 1324
#define BK_CFG_SMART_TRACK 8001
// System-information query of the encode capabilities of a stream.
#define BK_SYSINFO_ENCODE_CAPS 15
// Query by type of the lighting capabilities.
#define BK_QUERY_LIGHT_CAPS 34

// Profile of an image record: 0 day, 1 night, 2 normal.
typedef struct ST_CONFIG_PROFILE
{
    int32_t dwSize;         // 0: 32
    int32_t nMode;          // 4: 0 always day, 2 scheduled, 3 always night, 4 normal
    int32_t nDayStartHour;  // 8
    int32_t nDayStartMinute;
    int32_t nDayStartSecond;
    int32_t nDayEndHour;    // 20
    int32_t nDayEndMinute;
    int32_t nDayEndSecond;  // 28
} ST_CONFIG_PROFILE;
BK_CHECK_SIZE(ST_CONFIG_PROFILE, 32);
BK_CHECK_OFFSET(ST_CONFIG_PROFILE, nDayStartHour, 8);
BK_CHECK_OFFSET(ST_CONFIG_PROFILE, nDayEndHour, 20);

// The size field doubles as the record's valid word: a reader that got no record leaves it 0.
typedef struct BK_VIDEO_COLOR_CFG
{
    int32_t dwSize;       // 0: 64, 0 = not returned by the device
    int32_t nProfile;     // 4
    int32_t nBrightness;  // 8
    int32_t nContrast;    // 12
    int32_t nSaturation;  // 16
    int32_t nHue;         // 20
    int32_t nGamma;       // 24
    int32_t nChromaSuppress;
    int32_t nColorMode;   // 32: 1 soft, 2 standard, 3 bright, 0 not supported
    uint8_t byReserved[28];
} BK_VIDEO_COLOR_CFG;
BK_CHECK_SIZE(BK_VIDEO_COLOR_CFG, 64);
BK_CHECK_OFFSET(BK_VIDEO_COLOR_CFG, nProfile, 4);
BK_CHECK_OFFSET(BK_VIDEO_COLOR_CFG, nGamma, 24);
BK_CHECK_OFFSET(BK_VIDEO_COLOR_CFG, nColorMode, 32);

typedef struct BK_VIDEO_BACKLIGHT_CFG
{
    int32_t dwSize;     // 0: 40
    int32_t nProfile;   // 4
    int32_t nMode;      // 8: 1 off, 2 backlight, 3 wide dynamic, 4 glare suppression
    int32_t nEnable;    // 12
    uint8_t byWDRLevel; // 16: 1 to 100
    uint8_t byHLCLevel; // 17: 1 to 100
    uint8_t byReserved[22];
} BK_VIDEO_BACKLIGHT_CFG;
BK_CHECK_SIZE(BK_VIDEO_BACKLIGHT_CFG, 40);
BK_CHECK_OFFSET(BK_VIDEO_BACKLIGHT_CFG, nProfile, 4);
BK_CHECK_OFFSET(BK_VIDEO_BACKLIGHT_CFG, nEnable, 12);
BK_CHECK_OFFSET(BK_VIDEO_BACKLIGHT_CFG, byWDRLevel, 16);
BK_CHECK_OFFSET(BK_VIDEO_BACKLIGHT_CFG, byHLCLevel, 17);

typedef struct BK_VIDEO_DAYNIGHT_CFG
{
    int32_t dwSize;    // 0: 20
    int32_t nProfile;  // 4
    int32_t nMode;     // 8: 0 colour, 1 automatic, 2 black and white
    int32_t nDelay;
    int32_t nSensitivity;
} BK_VIDEO_DAYNIGHT_CFG;
BK_CHECK_SIZE(BK_VIDEO_DAYNIGHT_CFG, 20);
BK_CHECK_OFFSET(BK_VIDEO_DAYNIGHT_CFG, nProfile, 4);

typedef struct BK_VIDEO_EXPOSURE_CFG
{
    int32_t dwSize;        // 0: 64, 0 = not returned by the device
    int32_t nProfile;      // 4
    int32_t nMode;         // 8: 0 auto, 4 manual range, 7 gain priority, 8 shutter priority, others device-specific
    int32_t nAntiFlicker;  // 12: 0 outdoor, 1 50 Hz, 2 60 Hz
    int32_t nCompensation; // 16
    int32_t nGain;         // 20
    int32_t nGainMin;      // 24
    int32_t nGainMax;      // 28
    int32_t nIris;         // 32
    int32_t nReserved;     // 36
    double dbShutterMin;   // 40: milliseconds
    double dbShutterMax;   // 48: milliseconds
    uint8_t bIrisAuto;     // 56
    uint8_t byReserved[7];
} BK_VIDEO_EXPOSURE_CFG;
BK_CHECK_SIZE(BK_VIDEO_EXPOSURE_CFG, 64);
BK_CHECK_OFFSET(BK_VIDEO_EXPOSURE_CFG, nProfile, 4);
BK_CHECK_OFFSET(BK_VIDEO_EXPOSURE_CFG, nGainMax, 28);
BK_CHECK_OFFSET(BK_VIDEO_EXPOSURE_CFG, dbShutterMin, 40);
BK_CHECK_OFFSET(BK_VIDEO_EXPOSURE_CFG, dbShutterMax, 48);
BK_CHECK_OFFSET(BK_VIDEO_EXPOSURE_CFG, bIrisAuto, 56);

typedef struct BK_VIDEO_FLIP_CFG
{
    int32_t dwSize;    // 0: 20
    int32_t nReserved; // 4: not set by the reader
    int32_t bMirror;   // 8: the first flip flag
    int32_t bFlip;     // 12: the second flip flag
    int32_t nRotate;
} BK_VIDEO_FLIP_CFG;
BK_CHECK_SIZE(BK_VIDEO_FLIP_CFG, 20);
BK_CHECK_OFFSET(BK_VIDEO_FLIP_CFG, bMirror, 8);

// The "ChannelTitle" named configuration.
typedef struct BK_CHANNEL_TITLE_CFG
{
    int32_t dwSize;     // 0: 264
    char szName[256];   // 4
    uint8_t byReserved[4];
} BK_CHANNEL_TITLE_CFG;
BK_CHECK_SIZE(BK_CHANNEL_TITLE_CFG, 264);

#define BK_ENCODE_AUDIO_MAX 64

// One audio format of the encode capabilities: 19 int32, the first the audio type, the third the frequency.
typedef struct BK_ENCODE_AUDIO_CAPS
{
    int32_t nAudioType;     // 0
    int32_t nBitDepth;      // 4
    int32_t nFrequency;     // 8
    int32_t nReserved[16];
} BK_ENCODE_AUDIO_CAPS;
BK_CHECK_SIZE(BK_ENCODE_AUDIO_CAPS, 76);

typedef struct BK_IN_ENCODE_CAPS
{
    int32_t dwSize;   // 12
    int32_t nChannel;
    int32_t nStream;  // 0 main
} BK_IN_ENCODE_CAPS;
BK_CHECK_SIZE(BK_IN_ENCODE_CAPS, 12);

typedef struct BK_OUT_ENCODE_CAPS
{
    int32_t dwSize;       // 0: 4872
    int32_t nAudioCount;  // 4
    BK_ENCODE_AUDIO_CAPS stuAudio[BK_ENCODE_AUDIO_MAX]; // 8
} BK_OUT_ENCODE_CAPS;
BK_CHECK_SIZE(BK_OUT_ENCODE_CAPS, 4872);
BK_CHECK_OFFSET(BK_OUT_ENCODE_CAPS, stuAudio, 8);

typedef struct BK_SMART_TRACK_CFG
{
    int32_t dwSize;  // 8
    int32_t nValue;
} BK_SMART_TRACK_CFG;
BK_CHECK_SIZE(BK_SMART_TRACK_CFG, 8);

typedef struct BK_IN_LIGHT_CAPS
{
    int32_t dwSize;  // 8
    int32_t nReserved;
} BK_IN_LIGHT_CAPS;
BK_CHECK_SIZE(BK_IN_LIGHT_CAPS, 8);

typedef struct BK_OUT_LIGHT_CAPS
{
    int32_t dwSize;     // 0: 1920
    int32_t nReserved;  // 4
    int32_t nSelector;  // 8: 0 or 1 "Lighting", 2 "Lighting_V2", other values none
    uint8_t byReserved[1908];
} BK_OUT_LIGHT_CAPS;
BK_CHECK_SIZE(BK_OUT_LIGHT_CAPS, 1920);
BK_CHECK_OFFSET(BK_OUT_LIGHT_CAPS, nSelector, 8);

// The "Lighting" named configuration.
typedef struct BK_LIGHTING_CFG
{
    int32_t nMode;       // 0
    int32_t nCorrection; // 4
    int32_t nSensitive;  // 8
    int32_t nBrightness; // 12
    uint8_t byReserved[6452];
} BK_LIGHTING_CFG;
BK_CHECK_SIZE(BK_LIGHTING_CFG, 6468);

// The "Lighting_V2" named configuration.
typedef struct BK_LIGHTING_V2_CFG
{
    int32_t nMode;       // 0
    int32_t nWhiteLight; // 4
    int32_t nInfrared;   // 8
    int32_t nBrightness; // 12
    uint8_t byReserved[6168];
} BK_LIGHTING_V2_CFG;
BK_CHECK_SIZE(BK_LIGHTING_V2_CFG, 6184);

// The "VideoInOptions" named configuration (only the focus assistant switch is used).
typedef struct BK_VIDEOIN_OPTIONS_CFG
{
    uint8_t byReserved1[476];
    int32_t nFocusAssist; // 476: 1 on
    uint8_t byReserved2[172];
} BK_VIDEOIN_OPTIONS_CFG;
BK_CHECK_SIZE(BK_VIDEOIN_OPTIONS_CFG, 652);
BK_CHECK_OFFSET(BK_VIDEOIN_OPTIONS_CFG, nFocusAssist, 476);

typedef struct BK_LIGHT_MODE_CFG
{
    int32_t dwSize;     // 0: 40
    int32_t nReserved;  // 4
    int32_t nMode;      // 8: 6 = no "Lighting_V2" write follows
    uint8_t byReserved[28];
} BK_LIGHT_MODE_CFG;
BK_CHECK_SIZE(BK_LIGHT_MODE_CFG, 40);
BK_CHECK_OFFSET(BK_LIGHT_MODE_CFG, nMode, 8);

// The "RecordMode" named configuration.
typedef struct BK_RECORD_MODE_CFG
{
    int32_t dwSize;     // 0: 16
    int32_t nMode;      // 4: 0 event recording, 2 off
    int32_t nModeExtra; // 8
    int32_t nReserved;
} BK_RECORD_MODE_CFG;
BK_CHECK_SIZE(BK_RECORD_MODE_CFG, 16);
BK_CHECK_OFFSET(BK_RECORD_MODE_CFG, nMode, 4);

// The "General" named configuration, device-wide.
typedef struct BK_GENERAL_CFG
{
    int32_t nLocalNo;            // 0
    char szMachineName[256];     // 4
    char szMachineAddress[256];  // 260
    char szMachineGroup[256];    // 516
    int32_t nLockLoginEnable;    // 772
    uint8_t byReserved1[188];    // 776
    int32_t nLockLoginTimes;     // 964: login-failure try count
    int32_t nLoginFailLockTime;  // 968: seconds
    uint8_t byReserved2[824];    // 972
} BK_GENERAL_CFG;
BK_CHECK_SIZE(BK_GENERAL_CFG, 1796);
BK_CHECK_OFFSET(BK_GENERAL_CFG, szMachineName, 4);
BK_CHECK_OFFSET(BK_GENERAL_CFG, nLockLoginTimes, 964);
BK_CHECK_OFFSET(BK_GENERAL_CFG, nLoginFailLockTime, 968);
