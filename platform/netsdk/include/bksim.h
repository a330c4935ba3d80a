#pragma once

// Test-only control of the simulated device network behind the SDK stand-in. The program never calls these;
// tests use them to choose a farm, read the request log and the open sessions, and switch devices on and off.
// Devices are named by their serial number.

#include "bknetsdk.h"

// Farm selection. The farm is loaded on first use: from the file named by VDPROVIX_SIM_FARM, else the embedded
// default farm.
#define BK_SIM_FARM_ENV "VDPROVIX_SIM_FARM"

// MAC prefix (three bytes) of the foreign brand's devices in the farms; the admission check refuses it.
#define BK_SIM_FOREIGN_MAC_PREFIX "0A:C0:4E"

// Replaces the farm by a JSON file (null or "": as BK_SimReset). Drops every session and search without
// callbacks. On error the farm is left empty and szError names the problem (file, device, field).
BK_API bool BK_SimLoadFarm(const char* szPath, char* szError, int32_t nErrorSize);
// The same from JSON text.
BK_API bool BK_SimLoadFarmText(const char* szJson, char* szError, int32_t nErrorSize);
// Reloads the farm chosen by VDPROVIX_SIM_FARM (or the default), drops sessions, forgets the local addresses
// of earlier searches and BK_SimSetLocalAddresses, clears the request log. The SDK stays initialised.
BK_API void BK_SimReset(void);
// Error text of the last farm load (empty after a good load); returns its length.
BK_API int32_t BK_SimGetFarmError(char* szError, int32_t nErrorSize);
// Number of devices in the farm.
BK_API int32_t BK_SimGetDeviceCount(void);

// Open login sessions of a device (-1 for an unknown serial), and of the whole farm. Sessions that were never
// logged out stay open on the device after BK_Cleanup, as on a real device, until the farm is loaded again.
BK_API int32_t BK_SimGetSessionCount(const char* szSerial);
BK_API int32_t BK_SimGetTotalSessionCount(void);
// Takes a device off the network or back; its sessions get the disconnect, later the reconnect callback.
BK_API bool BK_SimSetDeviceOnline(const char* szSerial, bool bOnline);
// Sets or clears (nError 0) an injected failure, key "<operation>[:<name>]" as in the farm's "fail" knob.
BK_API bool BK_SimSetFailure(const char* szSerial, const char* szKey, uint32_t nError);
// Latency of every call to a device, in ms.
BK_API bool BK_SimSetLatency(const char* szSerial, int32_t nLatencyMs);
// Holds (true) or releases (false) the device's calls: after its latency each call waits until the device is
// released, so a test can see how many are in flight at once. Its answers to a broadcast search wait the same
// way (stopping that search waits for them). A farm load or BK_SimReset releases every hold.
BK_API bool BK_SimHoldCalls(const char* szSerial, bool bHold);
// Calls waiting at a hold right now, across the farm.
BK_API int32_t BK_SimGetHeldCalls(void);
// Current state of a device as JSON text (addresses, ports, initialised, what the last access initialisation
// asked for as "access": {"cloud", "autoCheck", "standard"}, sessions; never a password); returns
// the length of the whole text, -1 for an unknown serial.
BK_API int32_t BK_SimGetDeviceJson(const char* szSerial, char* szBuffer, int32_t nBufferSize);

// Request log: one line per request a device received, "<operation>|<serial>|<detail>" ("-" for no device),
// e.g. "Login|SIMC0001|admin@192.168.1.21:37777", "GetNamedConfig|SIMC0001|Network",
// "JsonRpc|SIMC0001|configManager.getConfig:Https", "Search|SIMC0001|192.168.1.5". Never holds a password. Copies as much as fits (NUL-terminated) and returns the
// size the whole log needs, NUL included.
BK_API int32_t BK_SimRequestLog(char* szBuffer, int32_t nBufferSize);
BK_API void BK_SimClearRequestLog(void);
// Parameters of every JSON request the devices received, one line "<method>|<params as compact JSON>", with
// the values of password, pwd, Password, Keys and authN masked; cleared with the request log. Copies as much as
// fits and returns the size the whole text needs, NUL included.
BK_API int32_t BK_SimRequestParams(char* szBuffer, int32_t nBufferSize);

// Local IPv4 addresses the simulation assumes for relative farm addresses in searches by address list
// (comma-separated; null = the machine's own). Addresses that made a broadcast search are added by themselves.
BK_API void BK_SimSetLocalAddresses(const char* szAddressList);

// What the SDK was told: OpenSSL paths, SDK log state, network parameters, init state.
BK_API bool BK_SimGetOpenSSLPath(char* szSslPath, int32_t nSslSize, char* szCryptoPath, int32_t nCryptoSize);
BK_API bool BK_SimIsLogOpen(void);
BK_API bool BK_SimIsInitialized(void);
BK_API int32_t BK_SimGetNetWaitTime(void);
// Callbacks of every kind that are running right now.
BK_API int32_t BK_SimGetRunningCallbacks(void);
// Waits until every disconnect and reconnect callback posted so far has run.
BK_API void BK_SimDrainConnectionEvents(void);
// Highest number of account and access initialisation calls in progress at once (across all devices) since
// the last call; each call starts the count anew from the calls running now.
BK_API int32_t BK_SimTakePeakInitCalls(void);
// Devices the simulated network has looked at since the last call, to answer broadcasts (the farm walked) and
// lookups by address (index entries read, the index built); each call starts the count anew. A test bounds it
// to show that a search does not walk the farm once per device.
BK_API int64_t BK_SimTakeSearchVisits(void);
