#include "SimDispatchTable.h"

#include "SimConfigAccess.h"
#include "SimRemote.h"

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
    // Remote cameras of a recorder.
    {"LogicDeviceManager.getCameraAll", &AnswerGetCameraAll},
    {"LogicDeviceManager.getCameraState", &AnswerGetCameraState},
    {"LogicDeviceManager.setCamera", &AnswerSetCamera},
    {"pwdAgent.initAccount", &AnswerInitAccount},
    {"pwdAgent.getInitProgress", &AnswerGetInitProgress},
    {"deviceDiscovery.setConfig", &AnswerDiscoverySetConfig},
};

const QUERY_ROW QUERY_ROWS[] = {
    {BK_QUERY_LEVEL_DIGIT, &AnswerLevelDigit},
};

const DEFAULT_ROW DEFAULT_ROWS[] = {
    {"Record", &DefaultRecordTable},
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
