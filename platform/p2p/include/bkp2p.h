#pragma once

// P2P client stand-in: answers for the serial numbers of the simulated device farm. A mapping opened by
// P2P_Connect gives a local port; a login to "127.0.0.1" on that port reaches the device behind it. Every call
// takes the client instance (0) and the client handle first.

#include <stdint.h>

#ifdef __cplusplus
#define BKP2P_API extern "C" __attribute__((visibility("default")))
#else
#define BKP2P_API __attribute__((visibility("default")))
#endif

// Status numbers (the program shows 0x10000000 | status).
#define P2P_OK 0
#define P2P_ERR_FAILED 1                 // generic failure, also an unknown handle
#define P2P_ERR_PROXY_STATUS 2
#define P2P_ERR_REMOTE_STATUS 3
#define P2P_ERR_CHANNEL_STATUS 4         // the mapping's channel is not ready
#define P2P_ERR_UNKNOWN_TYPE 5
#define P2P_ERR_LINK_INIT 6
#define P2P_ERR_AUTH 7                   // invalid serial number or key
#define P2P_ERR_LOGIN_FORBIDDEN 8
#define P2P_ERR_OFFLINE 9                // the device is not online at the service
#define P2P_ERR_CLIENT_REQUEST 10
#define P2P_ERR_PORT_INITIALIZING 11
#define P2P_ERR_NO_CHANNEL 12
#define P2P_ERR_CHANNEL_AUTH 13
#define P2P_ERR_DEVICE_PASSWORD 14
#define P2P_ERR_RAND_SALT 15
#define P2P_ERR_RESTRICTED 16
#define P2P_ERR_ADD_PORT 17
#define P2P_ERR_DELETE_PORT 18
#define P2P_ERR_CONNECT_PORT 19
#define P2P_ERR_PORT_TIMEOUT 20

// Starts the client against a service host and credential pair; *pHandle = the client handle.
BKP2P_API int P2P_Init(int nInstance, const char* szHost, int nPort, const char* szKey1, const char* szKey2,
                       int32_t* pHandle);
// Stops the client and closes its mappings (also for a handle that was never initialised).
BKP2P_API int P2P_UnInit(int nInstance, int32_t lHandle);
// Whether the device of a serial number is online at the service (P2P_OK) or the failure status.
BKP2P_API int P2P_DeviceStatus(int nInstance, int32_t lHandle, const char* szSerial, const char* szPid);
// JSON object with "randsalt" and "devp2pver" of the device into szBuffer (NUL-terminated).
BKP2P_API int P2P_GetDeviceInfo(int nInstance, int32_t lHandle, const char* szSerial, int nBufferSize,
                                char* szBuffer, const char* szPid);
// Opens a mapping from a local port to the device port; *pLocalPort = the local port.
BKP2P_API int P2P_Connect(int nInstance, int32_t lHandle, const char* szSerial, int nRemotePort, int* pLocalPort,
                          const char* szUser, const char* szPassword, const char* szRandSalt,
                          const char* szDevP2PVer, const char* szPid);
// P2P_OK when the mapping of the local port is ready.
BKP2P_API int P2P_QueryChannelStatus(int nInstance, int32_t lHandle, int nLocalPort);
// Closes the mapping of a serial number and local port (local port 0: every mapping of the serial).
BKP2P_API int P2P_Disconnect(int nInstance, int32_t lHandle, const char* szSerial, int nRemotePort, int nLocalPort,
                             const char* szPid);
