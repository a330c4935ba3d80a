/*
 * Answers presence questions and edits a detached copy of the camera table, then hands out new
 * addresses for re-addressing runs. Every check walks only the first nCount records, bounded also
 * by the vector size. Only enabled records with a real camera address take part. CPresenceIndex
 * builds hash sets once with the same filter, so its answers match the table-scanning functions
 * but cost one lookup each.
 */
#include "RemoteTableRules.h"

#include "foundation/AddressHelpers.h"

namespace RemoteTableRules {

namespace {

// Upper bound on single-address moves per candidate, so a crowded used list cannot stall
// AllocateAddresses.
const int MAX_ADDRESS_MOVES = 65536;

template <typename FN> bool AnyEnabled(const REMOTE_TABLE_COPY& st, FN fnMatch)
{
    // Both bounds are needed: a count larger than the vector never reads past its end, and records
    // beyond nCount are ignored.
    for (int i = 0; i < st.nCount && i < static_cast<int>(st.vecRecords.size()); ++i) {
        const REMOTE_CAMERA_INFO& r = st.vecRecords[static_cast<size_t>(i)];
        if (r.Enable && IsCameraAddress(r.Address) && fnMatch(r))
            return true;
    }
    return false;
}

} // namespace

bool IsCameraAddress(const std::string& strAddress)
{
    return !strAddress.empty() && strAddress != RemoteConst::UNCONFIGURED_ADDRESS;
}

bool IsAddressRegistered(const REMOTE_TABLE_COPY& st, const std::string& strAddress)
{
    if (!IsCameraAddress(strAddress))
        return false;
    return AnyEnabled(st, [&](const REMOTE_CAMERA_INFO& r) { return r.Address == strAddress; });
}

bool IsAddressPortRegistered(const REMOTE_TABLE_COPY& st, const std::string& strAddress, int nPort)
{
    if (!IsCameraAddress(strAddress))
        return false;
    return AnyEnabled(st, [&](const REMOTE_CAMERA_INFO& r) { return r.Address == strAddress && r.Port == nPort; });
}

bool IsSerialRegistered(const REMOTE_TABLE_COPY& st, const std::string& strSerial)
{
    // An empty serial counts as registered without a scan, as in CPresenceIndex.
    if (strSerial.empty())
        return true;
    return AnyEnabled(st, [&](const REMOTE_CAMERA_INFO& r) { return r.SerialNo == strSerial; });
}

bool IsChannelAdded(const REMOTE_TABLE_COPY& st, const std::string& strAddress, int nPort, int nProtocol,
                    int nChannel)
{
    if (!IsCameraAddress(strAddress))
        return false;
    return AnyEnabled(st, [&](const REMOTE_CAMERA_INFO& r) {
        return r.Address == strAddress && r.Port == nPort &&
               (nProtocol != 22 || nChannel < 0 || r.Channel == nChannel);
    });
}

void SetChannelCount(REMOTE_TABLE_COPY& st, const std::string& strAddress, int nPort, int nCount)
{
    if (!IsCameraAddress(strAddress))
        return;
    for (int i = 0; i < st.nCount && i < static_cast<int>(st.vecRecords.size()); ++i) {
        REMOTE_CAMERA_INFO& r = st.vecRecords[static_cast<size_t>(i)];
        // Every enabled record with this address and port is updated, not just the first.
        if (r.Enable && r.Address == strAddress && r.Port == nPort) {
            // A count of 0 or below is stored as 1, e.g. nCount -3 gives 1.
            r.ChannelCount = nCount <= 0 ? 1 : nCount;
            r.VideoInputChannels = 0;
        }
    }
}

std::vector<int> FreeRecords(const REMOTE_TABLE_COPY& st)
{
    std::vector<int> vec;
    for (int i = 0; i < st.nCount && i < static_cast<int>(st.vecRecords.size()); ++i) {
        if (!st.vecRecords[static_cast<size_t>(i)].Enable)
            vec.push_back(i);
    }
    return vec;
}

// lstUsed is taken by value, so the caller's list is untouched. Example: step 2 and nCount 3 try
// the start advanced by 0, 2 and 4. If one of these is already used, it moves on one address at a
// time until free.
QStringList AllocateAddresses(const QString& strStart, int nCount, int nStep, QStringList lstUsed)
{
    // An empty step would give every camera the same address.
    const int nRealStep = nStep < 1 ? 1 : nStep;
    QStringList lstNew;
    for (int k = 0; k < nCount; ++k) {
        QString strCandidate;
        GetNextIP(strStart, k * nRealStep, strCandidate, false);
        // After MAX_ADDRESS_MOVES moves the last candidate is taken as it stands.
        for (int nMoves = 0; lstUsed.contains(strCandidate) && nMoves < MAX_ADDRESS_MOVES; ++nMoves) {
            QString strNext;
            GetNextIP(strCandidate, 1, strNext, false);
            // GetNextIP gave back the same address, so it cannot advance further; stop rather than
            // spin.
            if (strNext == strCandidate)
                break;
            strCandidate = strNext;
        }
        // Recording the pick here keeps later candidates in this run from reusing it.
        lstUsed.append(strCandidate);
        lstNew.append(strCandidate);
    }
    return lstNew;
}

} // namespace RemoteTableRules

CPresenceIndex::CPresenceIndex(const REMOTE_TABLE_COPY& st)
{
    for (int i = 0; i < st.nCount && i < static_cast<int>(st.vecRecords.size()); ++i) {
        const REMOTE_CAMERA_INFO& r = st.vecRecords[static_cast<size_t>(i)];
        if (!r.Enable || !RemoteTableRules::IsCameraAddress(r.Address))
            continue;
        m_setAddress.insert(r.Address);
        m_setAddressPort.insert(r.Address + "|" + std::to_string(r.Port));
        if (!r.SerialNo.empty())
            m_setSerial.insert(r.SerialNo);
    }
}

bool CPresenceIndex::IsAddressRegistered(const std::string& strAddress) const
{
    return RemoteTableRules::IsCameraAddress(strAddress) && m_setAddress.count(strAddress) != 0;
}

bool CPresenceIndex::IsAddressPortRegistered(const std::string& strAddress, int nPort) const
{
    return RemoteTableRules::IsCameraAddress(strAddress) &&
           m_setAddressPort.count(strAddress + "|" + std::to_string(nPort)) != 0;
}

bool CPresenceIndex::IsSerialRegistered(const std::string& strSerial) const
{
    return strSerial.empty() || m_setSerial.count(strSerial) != 0;
}
