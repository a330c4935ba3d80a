#pragma once

// Calls from bkp2p into the simulated network (exported by bknetsdk, not part of its public headers).

#include "bknetsdk.h"

BK_API int BK_SimP2PDeviceStatus(const char* szSerial);
BK_API int BK_SimP2PGetDeviceInfo(const char* szSerial, char* szBuffer, int nBufferSize);
BK_API int BK_SimP2PConnect(const char* szSerial, int nRemotePort, int* pLocalPort);
BK_API int BK_SimP2PQueryChannel(int nLocalPort);
BK_API int BK_SimP2PDisconnect(const char* szSerial, int nLocalPort);
