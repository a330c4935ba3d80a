/*
 * Copies the device's remote camera records and their count out, or writes both back, each while
 * holding the device's table lock so records and count always change together.
 */
#include "RemoteTableAccess.h"

#include "device/CDevice.h"

#include <mutex>

REMOTE_TABLE_COPY CopyRemoteTable(CDevice& device)
{
    REMOTE_TABLE_COPY st;
    CDevice::REMOTE_TABLES& stTables = device.RemoteTables();
    std::lock_guard<std::mutex> lock(device.RemoteTableLock());
    st.vecRecords = stTables.m_stRemoteCameras;
    st.nCount = stTables.m_nRemoteCameraCount;
    return st;
}

void CommitRemoteTable(CDevice& device, const REMOTE_TABLE_COPY& stTable)
{
    CDevice::REMOTE_TABLES& stTables = device.RemoteTables();
    std::lock_guard<std::mutex> lock(device.RemoteTableLock());
    stTables.m_stRemoteCameras = stTable.vecRecords;
    stTables.m_nRemoteCameraCount = stTable.nCount;
}
