#pragma once

#include "RemoteCameraRecords.h"

#include <json/json.h>

#include <vector>

// The recorder's JSON form of its remote channels: the reply of the camera list read into records, the
// records into the "cameras" of a write, and the online states laid over the records. Pure, any thread.
class CRemoteCameraJson
{
public:
    // Reads "params"."camera" over the records (at most their number) and returns the count: null entries count
    // with the reset values, entries of another type than "Remote" are skipped. Fields read only when present
    // keep what the record held (a recorder may leave out the passwords).
    static int ReadCameraList(const Json::Value& jsReply, std::vector<REMOTE_CAMERA_INFO>& vecRecords);
    // One camera object read over a reset record of index nIndex.
    static void ReadCamera(const Json::Value& jsCamera, int nIndex, REMOTE_CAMERA_INFO& stInfo);
    static void ResetRecord(int nIndex, REMOTE_CAMERA_INFO& stInfo);
    // "params"."states" of the state reply: Online of the first record with the element's channel.
    static void ApplyStates(const Json::Value& jsReply, std::vector<REMOTE_CAMERA_INFO>& vecCameras, int nCount);
    static Json::Value WriteCamera(const REMOTE_CAMERA_INFO& stInfo);
    // The whole setCamera request of the first nCount records; without records it carries no "params".
    static Json::Value BuildSetRequest(const std::vector<REMOTE_CAMERA_INFO>& vecCameras, int nCount);
};
