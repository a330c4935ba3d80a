/*
 * Answers the storage requests of a simulated device from a JSON object kept in the device's
 * jsStorage. Storage() builds that object on first use from the farm's disks, from "diskCount"
 * generic disks, or from the defaults for the device's kind, and then marks it "built" so later
 * calls reuse it. DiskOfObject maps an object id back to a disk through the device's mapInstances
 * keys of the form "module|-2|name". The work-directory, device-storage and format answers all
 * start from that lookup. A format edits the stored disk in place, so later answers see an empty
 * disk.
 */
#include "SimStorage.h"

#include "SimAnswerHelpers.h"
#include "SimDispatchTable.h"

#include <string>

namespace {

const int DEFAULT_FORMAT_MS = 1500;
// Sizes are given in GiB and stored in bytes as doubles; for example, 931.51 GiB becomes about
// 1.0e12 bytes.
const double GIB = 1024.0 * 1024.0 * 1024.0;

// Every disk starts with isError false; only a format changes freeSpace afterwards.
Json::Value MakeDisk(const std::string& strName, const char* szGroup, double dTotalGiB, double dFreeGiB,
                     const char* szFileSystem)
{
    Json::Value jsDisk;
    jsDisk["name"] = strName;
    jsDisk["group"] = szGroup;
    jsDisk["isError"] = false;
    jsDisk["totalSpace"] = dTotalGiB * GIB;
    jsDisk["freeSpace"] = dFreeGiB * GIB;
    jsDisk["fileSystem"] = szFileSystem;
    return jsDisk;
}

// The default memory card is the default disk that carries "cid" and "smart" blocks, which
// AnswerStorageAllInfo passes on as they stand.
Json::Value DefaultCard()
{
    Json::Value jsCard = MakeDisk("/dev/mmc0", "ReadWrite", 29.72, 19.0, "FAT32");
    Json::Value& jsCid = jsCard["cid"];
    jsCid["ManufacID"] = "0x5A";
    jsCid["OEMID"] = "VX";
    jsCid["ProductDate"] = "2025-3";
    jsCid["ProductName"] = "VXC32";
    jsCid["ProductRevision"] = "1.0";
    jsCid["ProductSerialNum"] = "0x1A2B3C4D";
    Json::Value& jsSmart = jsCard["smart"];
    jsSmart["dwDegreOfWear"] = 3;
    jsSmart["dwOriginalBadBlock"] = 2;
    jsSmart["dwIncreaseBadBlock"] = 0;
    jsSmart["dwLifeTimeTotal"] = 3000;
    jsSmart["dwRemainLifeTime"] = 2910;
    jsSmart["dwReplaceBlockLeft"] = 40;
    jsSmart["lwWriteAllSectNum"] = Json::UInt64(81234567890ull);
    jsSmart["dwPhyWrGBNum"] = 412;
    jsSmart["dwVdtNum"] = 1;
    jsSmart["dwPoweronNum"] = 77;
    jsSmart["dwCrcNum"] = 0;
    jsSmart["dwActiveTime"] = 202505;
    jsSmart["dwDevSMARTVersions"] = "S1.2";
    return jsCard;
}

// The device's storage, with the farm's values or the kind's defaults, made once.
Json::Value& Storage(SIM_DEVICE& d)
{
    // The "built" mark makes every later call return the same object, so changes such as a
    // format's new freeSpace persist.
    Json::Value& js = d.jsStorage;
    if (js.isObject() && js.isMember("built"))
        return js;
    if (!js.isObject())
        js = Json::Value(Json::objectValue);
    // A farm-given "disks" list is kept as it is, and "diskCount" is used only without it. For
    // example, diskCount 2 gives sd1 and sd2, each 931.51 GiB with 500 GiB free. A kind other than
    // NVR or IPC gets an empty list.
    if (!js.isMember("disks")) {
        Json::Value jsDisks(Json::arrayValue);
        if (js.isMember("diskCount")) {
            for (int i = 0; i < js["diskCount"].asInt(); ++i)
                jsDisks.append(MakeDisk("sd" + std::to_string(i + 1), "ReadWrite", 931.51, 500.0, "ext4"));
        } else if (d.strKind == "NVR") {
            jsDisks.append(MakeDisk("sda", "ReadWrite", 931.51, 640.25, "ext4"));
            jsDisks.append(MakeDisk("sdb", "ReadOnly", 1863.02, 1863.02, "ext4"));
        } else if (d.strKind == "IPC") {
            jsDisks.append(DefaultCard());
        }
        js["disks"] = jsDisks;
    }
    // A missing or non-integer formatMs falls back to 1500 ms.
    if (!js["formatMs"].isInt())
        js["formatMs"] = DEFAULT_FORMAT_MS;
    js["built"] = true;
    return js;
}

// The disk an object id of the module was handed out for; nullptr when the id is none of them.
Json::Value* DiskOfObject(SIM_DEVICE& d, const char* szModule, const Json::Value& jsObject, std::string* pName)
{
    // Only integral ids can match. The id is compared with each recorded instance whose key starts
    // with the module name followed by "|-2|", and the rest of that key is the disk name.
    if (!jsObject.isIntegral())
        return nullptr;
    const std::string strPrefix = std::string(szModule) + "|-2|";
    for (const auto& stInstance : d.mapInstances) {
        if (stInstance.second != jsObject.asUInt() || stInstance.first.compare(0, strPrefix.size(), strPrefix) != 0)
            continue;
        // An empty remainder matches the first disk on a non-recorder, which is its card; on a
        // recorder it matches only a disk whose name is empty.
        const std::string strName = stInstance.first.substr(strPrefix.size());
        if (pName)
            *pName = strName;
        Json::Value& jsDisks = Storage(d)["disks"];
        for (Json::Value& jsDisk : jsDisks) {
            // A camera's card is its device-storage object without a name.
            if (jsDisk["name"].asString() == strName || (strName.empty() && d.strKind != "NVR"))
                return &jsDisk;
        }
        // The first instance with the right id and prefix decides the result; if its name matches
        // no disk, the search ends here without trying other instances.
        return nullptr;
    }
    return nullptr;
}

// Any account's password is accepted, not that of a particular user; an account whose password was
// emptied matches an empty text, and a non-text password never matches.
bool PasswordMatches(const SIM_DEVICE& d, const Json::Value& jsPassword)
{
    if (!jsPassword.isString())
        return false;
    for (const SIM_ACCOUNT& stAccount : d.vecAccounts) {
        if (stAccount.strPassword == jsPassword.asString())
            return true;
    }
    return false;
}

} // namespace

void AnswerStorageAllInfo(SIM_DEVICE& d, const Json::Value& jsRequest, Json::Value& jsReply)
{
    // The device takes an empty text as "no parameters"; anything else is a malformed request.
    if (!jsRequest["params"].isString() || !jsRequest["params"].asString().empty())
        return SimRefuse(jsReply, "Invalid params");
    // Disks are listed in stored order. CIDInfo and SMARTInfo are one-element arrays, present only
    // for disks that carry those blocks.
    Json::Value jsInfo(Json::arrayValue);
    for (const Json::Value& jsDisk : Storage(d)["disks"]) {
        Json::Value jsEntry;
        jsEntry["Name"] = jsDisk["name"];
        if (jsDisk.isMember("cid"))
            jsEntry["CIDInfo"].append(jsDisk["cid"]);
        if (jsDisk.isMember("smart"))
            jsEntry["SMARTInfo"].append(jsDisk["smart"]);
        jsInfo.append(jsEntry);
    }
    jsReply["result"] = true;
    jsReply["params"]["info"] = jsInfo;
}

void AnswerWorkDirectoryInfo(SIM_DEVICE& d, const Json::Value& jsRequest, Json::Value& jsReply)
{
    Json::Value* pDisk = DiskOfObject(d, "workDirectory", jsRequest["object"], nullptr);
    if (!pDisk)
        return SimRefuse(jsReply, "No such object");
    // IsError is sent only when the disk has the flag, and the path comes from the name, so sda
    // gives /mnt/sda.
    Json::Value& jsInfo = jsReply["params"]["info"];
    jsInfo["Group"] = (*pDisk)["group"];
    if (pDisk->isMember("isError"))
        jsInfo["IsError"] = (*pDisk)["isError"];
    jsInfo["TotalSpace"] = (*pDisk)["totalSpace"];
    jsInfo["FreeSpace"] = (*pDisk)["freeSpace"];
    jsInfo["Path"] = "/mnt/" + (*pDisk)["name"].asString();
    jsReply["result"] = true;
}

void AnswerDevStorageInfo(SIM_DEVICE& d, const Json::Value& jsRequest, Json::Value& jsReply)
{
    Json::Value* pDisk = DiskOfObject(d, "devStorage", jsRequest["object"], nullptr);
    if (!pDisk)
        return SimRefuse(jsReply, "No such object");
    // Each disk is reported as a single partition that covers its full size.
    Json::Value jsPartition;
    jsPartition["FileSystem"] = (*pDisk)["fileSystem"];
    jsPartition["TotalSpace"] = (*pDisk)["totalSpace"];
    jsReply["result"] = true;
    jsReply["params"]["device"]["Name"] = (*pDisk)["name"];
    jsReply["params"]["device"]["Partitions"].append(jsPartition);
}

void AnswerFormatPartition(SIM_DEVICE& d, const Json::Value& jsRequest, Json::Value& jsReply)
{
    std::string strName;
    // strName receives the rest of the instance key after the prefix, which the recorder check
    // compares with "part".
    Json::Value* pDisk = DiskOfObject(d, "devStorage", jsRequest["object"], &strName);
    const Json::Value& jsParams = jsRequest["params"];
    if (!pDisk || !jsParams.isObject())
        return SimRefuse(jsReply, "No such object");
    // A recorder needs "pwd" authentication with some account's password, plus a part and fs that
    // name exactly this disk. A camera needs no password but takes only part "*" with fs "FAT32".
    if (d.strKind == "NVR") {
        // A recorder formats only for its own password, and only the partition the object stands for.
        const Json::Value& jsAuth = jsParams["authN"];
        if (!jsAuth.isObject() || jsAuth["mode"].asString() != "pwd" || !PasswordMatches(d, jsAuth["password"]))
            return SimRefuse(jsReply, "Authentication failed");
        if (jsParams["part"].asString() != strName || jsParams["fs"].asString() != (*pDisk)["fileSystem"].asString())
            return SimRefuse(jsReply, "Invalid partition");
    } else if (jsParams["part"].asString() != "*" || jsParams["fs"].asString() != "FAT32") {
        return SimRefuse(jsReply, "Invalid partition");
    }
    (*pDisk)["freeSpace"] = (*pDisk)["totalSpace"];
    if (pDisk->isMember("isError"))
        (*pDisk)["isError"] = false;
    // The disk is already changed before the answer waits formatMs, which is 1500 by default.
    SimDelayAnswer(Storage(d)["formatMs"].asInt());
    jsReply["result"] = true;
    jsReply["params"] = Json::Value(Json::nullValue);
}
