#pragma once

// Player stand-in: decodes the synthetic stream of a live view into frames and hands each frame (with the
// device's data text, e.g. focus values as JSON) to a decode callback on the player's own thread. It never draws
// into a window.

#include "bknetsdk.h"

#define BK_PLAY_FORMAT_RGB32 1

// One decoded frame (holds a pointer: natural layout). pData is valid only during the callback.
typedef struct BK_PLAY_FRAME_INFO
{
    int32_t dwSize;        // sizeof
    int32_t nWidth;
    int32_t nHeight;
    int32_t nFormat;       // BK_PLAY_FORMAT_*
    int32_t nStride;
    int64_t nTimestampMs;
    const uint8_t* pData;
    int32_t nDataSize;
} BK_PLAY_FRAME_INFO;

// Decode callback: a frame and the data text that came with it (may be null).
typedef void (*BK_PLAY_DECODE_CALLBACK)(int32_t nPort, const BK_PLAY_FRAME_INFO* pFrame, const char* szDataText,
                                        void* pUser);

// Takes a free player port.
BK_API bool BK_PlayGetFreePort(int32_t* pPort);
// Gives a port back (the stream must be closed).
BK_API bool BK_PlayFreePort(int32_t nPort);
// Opens the stream of a port.
BK_API bool BK_PlayOpenStream(int32_t nPort, const uint8_t* pFileHead, uint32_t nHeadSize, uint32_t nBufPoolSize);
// Closes the stream of a port.
BK_API bool BK_PlayCloseStream(int32_t nPort);
// Feeds stream data (from the real-data callback of a live view).
BK_API bool BK_PlayInputData(int32_t nPort, const uint8_t* pBuffer, uint32_t nSize);
// Starts decoding (hWnd is not drawn into).
BK_API bool BK_PlayStart(int32_t nPort, void* hWnd);
// Stops decoding; no decode callback of the port runs after it returns.
BK_API bool BK_PlayStop(int32_t nPort);
// Sets the decode callback (null removes it).
BK_API bool BK_PlaySetDecodeCallback(int32_t nPort, BK_PLAY_DECODE_CALLBACK cbDecode, void* pUser);
// Switches the decode callback on or off without removing it.
BK_API bool BK_PlayEnableDecodeCallback(int32_t nPort, bool bEnable);
// Last error of a port (BK_ERR_*).
BK_API uint32_t BK_PlayGetLastError(int32_t nPort);
