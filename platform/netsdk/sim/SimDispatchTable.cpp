#include "SimDispatchTable.h"

#include "SimAccessFilter.h"
#include "SimConfigAccess.h"
#include "SimSmartEncode.h"

#include "bknetsdk.h"

#include <cstring>

namespace {

struct RPC_ROW
{
    const char* szMethod;
    SIM_RPC_ANSWER fnAnswer;
};
struct QUERY_ROW
{
    int nType;
    SIM_QUERY_ANSWER fnAnswer;
};
struct DEFAULT_ROW
{
    const char* szName;
    SIM_DEFAULT_TABLE fnTable;
};

// Configuration access: object instances and defaults.
const RPC_ROW RPC_ROWS[] = {
    {".factory.instance", &AnswerFactoryInstance},
    {"configManager.getDefault", &AnswerGetDefault},
};

const QUERY_ROW QUERY_ROWS[] = {
    {BK_QUERY_LEVEL_DIGIT, &AnswerLevelDigit},
};

const DEFAULT_ROW DEFAULT_ROWS[] = {
    {"Record", &DefaultRecordTable},
    {"AccessFilter", &DefaultAccessFilterTable},
    {"SmartEncode", &DefaultSmartEncodeTable},
};

// Batch encode: channel states and the reboot after a smart-encoding change.
const QUERY_ROW SYSINFO_ROWS[] = {
    {BK_SYSINFO_CAMERA_STATE, &AnswerCameraStates},
};
struct OPERATION_ROW
{
    const char* szOperation;
    SIM_QUERY_ANSWER fnAnswer;
};
const OPERATION_ROW OPERATION_ROWS[] = {
    {"RebootDev", &AnswerReboot},
};

bool EndsWith(const std::string& strText, const char* szSuffix)
{
    const size_t nLen = std::strlen(szSuffix);
    return strText.size() > nLen && strText.compare(strText.size() - nLen, nLen, szSuffix) == 0;
}

} // namespace

SIM_RPC_ANSWER FindRpcAnswer(const std::string& strMethod)
{
    for (const RPC_ROW& stRow : RPC_ROWS) {
        if (stRow.szMethod[0] == '.' ? EndsWith(strMethod, stRow.szMethod) : strMethod == stRow.szMethod)
            return stRow.fnAnswer;
    }
    return nullptr;
}

SIM_QUERY_ANSWER FindQueryAnswer(int nType)
{
    for (const QUERY_ROW& stRow : QUERY_ROWS) {
        if (stRow.nType == nType)
            return stRow.fnAnswer;
    }
    return nullptr;
}

SIM_DEFAULT_TABLE FindDefaultTable(const std::string& strName)
{
    for (const DEFAULT_ROW& stRow : DEFAULT_ROWS) {
        if (strName == stRow.szName)
            return stRow.fnTable;
    }
    return nullptr;
}

SIM_QUERY_ANSWER FindSystemInfoAnswer(int nType)
{
    for (const QUERY_ROW& stRow : SYSINFO_ROWS) {
        if (stRow.nType == nType)
            return stRow.fnAnswer;
    }
    return nullptr;
}

SIM_QUERY_ANSWER FindDeviceOperation(const std::string& strOperation)
{
    for (const OPERATION_ROW& stRow : OPERATION_ROWS) {
        if (strOperation == stRow.szOperation)
            return stRow.fnAnswer;
    }
    return nullptr;
}
