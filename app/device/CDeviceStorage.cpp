/*
 * Reads a device's disks into m_stDisks and formats one of them. GetStorageInfo lists the disks
 * with storage.getDeviceAllInfo, then asks each disk's workDirectory and devStorage objects for
 * group, state, space and file system. FormatStorage takes a disk read earlier through GetDisk,
 * gets a devStorage factory instance and sends the format call, with the password and the disk's
 * own partition and file system on a recorder. The format claim taken by BeginFormat is released
 * by the guard in FormatStorage on every return.
 */
#include "CDevice.h"

#include "DeviceConstants.h"
#include "JsonAccess.h"

#include "foundation/ResultCodes.h"

#include <QtGlobal>

// A recorder's disks or a camera's memory card: the storage read and the format. The format request of a
// recorder carries the login password, so only method names are ever logged (ConfigJsonCall).

namespace {

int GroupFromText(const Json::Value* pGroup)
{
    // Mapping: "ReadWrite" 1, "ReadOnly" 2, "Redundant" 3; any other text or a non-string gives 0.
    if (!pGroup || !pGroup->isString())
        return 0;
    const std::string strGroup = pGroup->asString();
    if (strGroup == "ReadWrite")
        return 1;
    if (strGroup == "ReadOnly")
        return 2;
    if (strGroup == "Redundant")
        return 3;
    return 0;
}

// The first element of a CID or SMART array; null for an empty array or a null member.
bool FirstElement(const Json::Value& jsEntry, const char* szMember, Json::Value& jsOut)
{
    const Json::Value* pMember = JsonPath(jsEntry, {szMember});
    // A missing member, or one that is neither array nor null, returns false and leaves jsOut at
    // its reset value.
    if (!pMember || !(pMember->isArray() || pMember->isNull()))
        return false;
    jsOut = pMember->isArray() && !pMember->empty() ? (*pMember)[0u] : Json::Value(Json::nullValue);
    return true;
}

} // namespace

const STORAGE_DISK_INFO* CDevice::GetDisk(int nIndex) const
{
    // Null before the first storage read, while a read runs (count 0), and for any index outside
    // the disks read.
    if (!m_stDisks || nIndex < 0 || nIndex >= m_nDiskCount || nIndex >= DevConst::STORAGE_DISK_MAX)
        return nullptr;
    return &m_stDisks[static_cast<size_t>(nIndex)];
}

bool CDevice::BeginFormat()
{
    bool bIdle = false;
    // Atomically claims formatting; returns false when a format is already claimed.
    return m_bFormatting.compare_exchange_strong(bIdle, true);
}

bool CDevice::GetStorageInfo(bool bNotify)
{
    if (!CheckConfigLogin(OPERATE_GET_STORAGE, bNotify))
        return false;
    {
        std::lock_guard<std::mutex> lock(m_mtxCaches);
        // The disk array is allocated once and reused by later reads.
        if (!m_stDisks)
            m_stDisks.reset(new STORAGE_DISK_INFO[DevConst::STORAGE_DISK_MAX]);
    }
    // Zeroing the count first makes GetDisk refuse every index until this read finishes.
    m_nDiskCount = 0;
    Json::Value jsRequest;
    jsRequest["method"] = "storage.getDeviceAllInfo";
    jsRequest["params"] = "";
    Json::Value jsReply;
    bool bOk = ConfigJsonCall(jsRequest, DevConst::CONFIG_LARGE_REPLY_BUFFER, DevConst::STORAGE_TIMEOUT_MS, RULE_P,
                              jsReply);
    uint32_t nCode = bOk ? 0 : ConfigFailureCode();
    if (bOk) {
        const Json::Value* pInfo = JsonPath(jsReply, {"params", "info"});
        const Json::ArrayIndex nEntries = pInfo && pInfo->isArray() ? pInfo->size() : 0;
        int nCount = 0;
        // Entries beyond STORAGE_DISK_MAX are ignored.
        for (Json::ArrayIndex i = 0; i < nEntries && nCount < DevConst::STORAGE_DISK_MAX; ++i) {
            const Json::Value& jsEntry = (*pInfo)[i];
            // A fresh record: a member the entry lacks must not show another disk's earlier value.
            STORAGE_DISK_INFO& stDisk = m_stDisks[static_cast<size_t>(nCount)];
            stDisk = STORAGE_DISK_INFO();
            const Json::Value* pName = JsonPath(jsEntry, {"Name"});
            if (pName && pName->isString())
                stDisk.strName = pName->asString();
            FirstElement(jsEntry, "CIDInfo", stDisk.jsCID);
            FirstElement(jsEntry, "SMARTInfo", stDisk.jsSMART);
            ++nCount;
        }
        m_nDiskCount = nCount;

        // A failed per-disk call marks the whole read failed with the latest failure code, but the
        // disk stays listed with the fields read so far.
        for (int i = 0; i < nCount; ++i) {
            STORAGE_DISK_INFO& stDisk = m_stDisks[static_cast<size_t>(i)];
            Json::Value jsWork;
            jsWork["method"] = "workDirectory.getInfo";
            jsWork["object"] = GetObjectInstance("workDirectory", -2, stDisk.strName);
            jsWork["params"]["name"] = stDisk.strName;
            Json::Value jsWorkReply;
            if (ConfigJsonCall(jsWork, DevConst::CONFIG_LARGE_REPLY_BUFFER, DevConst::STORAGE_TIMEOUT_MS, RULE_P,
                               jsWorkReply)) {
                const Json::Value* pInfoNode = JsonPath(jsWorkReply, {"params", "info"});
                const Json::Value jsInfo = pInfoNode ? *pInfoNode : Json::Value();
                stDisk.nGroup = GroupFromText(JsonPath(jsInfo, {"Group"}));
                if (const Json::Value* pError = JsonPath(jsInfo, {"IsError"}))
                    stDisk.nState = JsonIsTrue(pError) ? 2 : 1;
                const Json::Value* pTotal = JsonPath(jsInfo, {"TotalSpace"});
                if (pTotal && pTotal->isNumeric())
                    stDisk.dTotalSpace = pTotal->asDouble();
                const Json::Value* pFree = JsonPath(jsInfo, {"FreeSpace"});
                if (pFree && pFree->isNumeric())
                    stDisk.dFreeSpace = pFree->asDouble();
            } else {
                bOk = false;
                nCode = ConfigFailureCode();
            }

            Json::Value jsDevice;
            jsDevice["method"] = "devStorage.getDeviceInfo";
            jsDevice["object"] = GetObjectInstance("devStorage", -2, stDisk.strName);
            jsDevice["params"] = Json::Value(Json::nullValue);
            Json::Value jsDeviceReply;
            if (ConfigJsonCall(jsDevice, DevConst::CONFIG_LARGE_REPLY_BUFFER, DevConst::STORAGE_TIMEOUT_MS, RULE_P,
                               jsDeviceReply)) {
                const Json::Value* pParts = JsonPath(jsDeviceReply, {"params", "device", "Partitions"});
                // Only the first partition's file system is kept.
                if (pParts && pParts->isArray() && !pParts->empty()) {
                    const Json::Value* pFs = JsonPath((*pParts)[0u], {"FileSystem"});
                    if (pFs && pFs->isString())
                        stDisk.strFileSystem = pFs->asString();
                }
            } else {
                bOk = false;
                nCode = ConfigFailureCode();
            }
        }
    }
    qDebug("CDevice: storage read of %d disks, %s (0x%x)", static_cast<int>(m_nDiskCount), bOk ? "ok" : "failed",
           nCode);
    if (bNotify)
        PostConfigMessage(OPERATE_GET_STORAGE, bOk, nCode);
    return bOk;
}

bool CDevice::FormatStorage(int nDiskIndex)
{
    // Ends the page's claim on every path.
    struct FORMAT_CLAIM
    {
        CDevice* pDevice;
        ~FORMAT_CLAIM() { pDevice->EndFormat(); }
    } stClaim{this};

    // The disk's name and file system come from the last storage read, so a format needs a read
    // first.
    const STORAGE_DISK_INFO* pDisk = GetDisk(nDiskIndex);
    if (!pDisk) {
        // An index outside the disks read (a camera without a card too) formats nothing.
        qDebug("CDevice: format refused, no disk %d of %d", nDiskIndex, static_cast<int>(m_nDiskCount));
        PostConfigMessage(OPERATE_FORMAT, false, ERR_FAILED);
        return false;
    }
    const std::string strName = pDisk->strName;
    const std::string strFileSystem = pDisk->strFileSystem;
    // Only a device type of "NVR" takes the recorder path; any other type formats as a camera
    // card.
    const bool bRecorder = m_strDevType == "NVR";
    qDebug("CDevice: format of disk %d starts", nDiskIndex);

    Json::Value jsInstance;
    jsInstance["method"] = "devStorage.factory.instance";
    jsInstance["params"]["name"] = bRecorder ? strName : std::string();
    Json::Value jsInstanceReply;
    uint32_t nId = 0;
    if (ConfigJsonCall(jsInstance, DevConst::CONFIG_LARGE_REPLY_BUFFER, DevConst::STORAGE_TIMEOUT_MS, RULE_N,
                       jsInstanceReply)) {
        const Json::Value* pResult = JsonPath(jsInstanceReply, {"result"});
        // A missing or zero result leaves nId 0, and then no format call is sent and the format
        // fails.
        nId = pResult ? JsonUInt(*pResult) : 0;
    }
    bool bOk = false;
    if (nId != 0) {
        Json::Value jsFormat;
        jsFormat["method"] = "devStorage.formatPatition";
        jsFormat["object"] = nId;
        if (bRecorder) {
            jsFormat["params"]["authN"]["mode"] = "pwd";
            // The password field is copied only up to its first NUL or its full size, whichever
            // comes first.
            jsFormat["params"]["authN"]["password"] = std::string(m_szPassword, strnlen(m_szPassword, sizeof(m_szPassword)));
            jsFormat["params"]["part"] = strName;
            jsFormat["params"]["fs"] = strFileSystem;
        } else {
            // A camera's card is formatted whole as FAT32.
            jsFormat["params"]["part"] = "*";
            jsFormat["params"]["fs"] = "FAT32";
        }
        Json::Value jsFormatReply;
        bOk = ConfigJsonCall(jsFormat, DevConst::CONFIG_LARGE_REPLY_BUFFER, DevConst::STORAGE_FORMAT_TIMEOUT_MS,
                             RULE_R, jsFormatReply);
    }
    const uint32_t nCode = bOk ? 0 : ConfigFailureCode();
    qDebug("CDevice: format of disk %d ends, %s (0x%x)", nDiskIndex, bOk ? "ok" : "failed", nCode);
    // The result is always posted, since a format has no bNotify switch.
    PostConfigMessage(OPERATE_FORMAT, bOk, nCode);
    return bOk;
}
