/*
 * Gives the default batch-encode table of a channel, and fills a caller's array with camera
 * connection states. AnswerCameraStates reads the stored device-wide "ChannelStates" table, if
 * there is one, and marks connected only the channels it lists; otherwise it marks every channel
 * connected.
 */
#include "SimSmartEncode.h"

#include "SimAnswerHelpers.h"

#include "bknetsdk.h"

#include <algorithm>
#include <cstring>
#include <set>

bool DefaultSmartEncodeTable(const SIM_DEVICE& stDevice, int nChannel, Json::Value& jsTable)
{
    if (!SimChannelOk(stDevice, nChannel))
        return false;
    jsTable = Json::Value(Json::objectValue);
    jsTable["Enable"] = false;
    return true;
}

bool AnswerCameraStates(SIM_DEVICE& stDevice, const void* pIn, void* pOut, uint32_t& nError)
{
    const auto* pQuery = static_cast<const tagNET_IN_GET_CAMERA_STATEINFO*>(pIn);
    auto* pAnswer = static_cast<tagNET_OUT_GET_CAMERA_STATEINFO*>(pOut);
    // A caller that asks for entries must also pass the array; nMaxNum 0 with a null array is a
    // valid empty query.
    if (!pQuery || !pAnswer || pQuery->dwSize != sizeof(*pQuery) || pAnswer->dwSize != sizeof(*pAnswer) ||
        pAnswer->nMaxNum < 0 || (pAnswer->nMaxNum > 0 && pAnswer->pCameraStateInfo == nullptr)) {
        nError = BK_ERR_ILLEGAL_PARAM;
        return false;
    }
    std::set<int> setConnected;
    bool bAll = true;
    if (const Json::Value* pStates = SimStoredTable(stDevice, "ChannelStates")) {
        const Json::Value& jsConnected = (*pStates)["Connected"];
        if (jsConnected.isArray()) {
            // Any array, even an empty one, switches to listed-only mode, so [] leaves every
            // channel disconnected; entries that are not integers are skipped.
            bAll = false;
            for (const Json::Value& jsChannel : jsConnected) {
                if (jsChannel.isInt())
                    setConnected.insert(jsChannel.asInt());
            }
        }
    }
    // A device with no channels still reports one. For example, 8 channels with nMaxNum 4 fill
    // entries 0 to 3 and set nValidNum to 4.
    const int nCount = std::min(std::max(stDevice.nChannels, 1), pAnswer->nMaxNum);
    for (int i = 0; i < nCount; ++i) {
        tagNET_CAMERA_STATE_INFO& stEntry = pAnswer->pCameraStateInfo[i];
        std::memset(&stEntry, 0, sizeof(stEntry));
        stEntry.nChannel = i;
        stEntry.emConnectionState = bAll || setConnected.count(i) != 0 ? BK_CAMERA_STATE_CONNECTED : 0;
    }
    pAnswer->nValidNum = nCount;
    return true;
}
