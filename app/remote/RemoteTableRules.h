#pragma once

#include "device/RemoteCameraRecords.h"

#include <QString>
#include <QStringList>

#include <string>
#include <unordered_set>
#include <vector>

// A copy of a recorder's remote camera table that the pages edit and commit whole.
struct REMOTE_TABLE_COPY
{
    std::vector<REMOTE_CAMERA_INFO> vecRecords;
    int nCount = 0;
};

// The presence checks of one merge, indexed once over the enabled channels (the search pages ask them for up to
// 1,024 results against up to 1,024 channels on every batch).
class CPresenceIndex
{
public:
    explicit CPresenceIndex(const REMOTE_TABLE_COPY& stTable);
    bool IsAddressRegistered(const std::string& strAddress) const;
    bool IsAddressPortRegistered(const std::string& strAddress, int nPort) const;
    bool IsSerialRegistered(const std::string& strSerial) const;

private:
    std::unordered_set<std::string> m_setAddress;
    std::unordered_set<std::string> m_setAddressPort;
    std::unordered_set<std::string> m_setSerial;
};

// The rules of the remote pages over a copy of the camera table; pure, so they are tested without widgets.
namespace RemoteTableRules {

// A real camera address: neither empty nor the recorder's "no camera" address.
bool IsCameraAddress(const std::string& strAddress);
bool IsAddressRegistered(const REMOTE_TABLE_COPY& stTable, const std::string& strAddress);
bool IsAddressPortRegistered(const REMOTE_TABLE_COPY& stTable, const std::string& strAddress, int nPort);
// True for an empty serial number.
bool IsSerialRegistered(const REMOTE_TABLE_COPY& stTable, const std::string& strSerial);
// An enabled channel has this camera (and, for an Onvif channel number of 0 or more, this channel).
bool IsChannelAdded(const REMOTE_TABLE_COPY& stTable, const std::string& strAddress, int nPort, int nProtocol,
                    int nChannel);
void SetChannelCount(REMOTE_TABLE_COPY& stTable, const std::string& strAddress, int nPort, int nCount);
// Indexes of the free (disabled) records in table order.
std::vector<int> FreeRecords(const REMOTE_TABLE_COPY& stTable);
// The k-th new address of a re-addressing run: start advanced by k x step (a step below 1 counts as 1), then
// moved on past every address already used; each picked address is added to lstUsed.
QStringList AllocateAddresses(const QString& strStart, int nCount, int nStep, QStringList lstUsed);

} // namespace RemoteTableRules
