/*
 * Copies cached configuration from a source CDevice into this one, family by family: one channel's
 * encode text, the image settings, the config profile, and the function settings together with the
 * record plan. The read marks travel with their data, so the target's write checks judge the
 * copied data by the source's read. Only the fields named in each method are replaced; everything
 * else in the target's caches keeps its own value.
 */
#include "CDevice.h"

#include <memory>

// "Apply to": the shown device's settings copied into a target before the target's writer sends them. The two
// devices' camera locks are leaves, so each copy is taken under the source's lock and stored under the target's,
// never both at once.

void CDevice::CopyEncodeConfigFrom(CDevice& stSource, int nChannel)
{
    READ_TEXT stText;
    {
        auto lock = stSource.LockCameraCfg();
        const auto& mapText = stSource.EncodeCache().m_mapEncodeCfg;
        auto it = mapText.find(nChannel);
        if (it != mapText.end())
            stText = it->second;
    }
    // The mark of the source's read travels with its text.
    auto lock = LockCameraCfg();
    // A source with no text, or an empty one, for this channel leaves the target with no entry, so
    // the target's SetEncodeConfig then reports the text as missing instead of sending its own
    // older text.
    if (stText.strText.empty())
        EncodeCache().m_mapEncodeCfg.erase(nChannel);
    else
        EncodeCache().m_mapEncodeCfg[nChannel] = stText;
}

void CDevice::CopyVideoConfigFrom(CDevice& stSource)
{
    std::unique_ptr<IMAGE_CACHE> pCopy(new IMAGE_CACHE());
    {
        auto lock = stSource.LockCameraCfg();
        *pCopy = stSource.ImageCache();
    }
    auto lock = LockCameraCfg();
    IMAGE_CACHE& stCache = ImageCache();
    stCache.m_stColorCfg = pCopy->m_stColorCfg;
    stCache.m_stBacklightCfg = pCopy->m_stBacklightCfg;
    stCache.m_stDayNightCfg = pCopy->m_stDayNightCfg;
    stCache.m_stFlipCfg = pCopy->m_stFlipCfg;
    stCache.m_stChannelTitle = pCopy->m_stChannelTitle;
    stCache.m_jsVideoWidget = pCopy->m_jsVideoWidget;
    stCache.m_bVideoWidgetTable = pCopy->m_bVideoWidgetTable;
    stCache.m_bVideoRead = pCopy->m_bVideoRead;
}

void CDevice::CopyConfigProfileFrom(CDevice& stSource)
{
    ST_CONFIG_PROFILE stProfile;
    bool bRead = false;
    {
        auto lock = stSource.LockCameraCfg();
        // The profile and its read flag are taken under one lock, so they belong to the same read.
        stProfile = stSource.FunctionCache().m_stConfigProfile;
        bRead = stSource.FunctionCache().m_bConfigProfileRead;
    }
    auto lock = LockCameraCfg();
    FunctionCache().m_stConfigProfile = stProfile;
    FunctionCache().m_bConfigProfileRead = bRead;
}

void CDevice::CopyFunctionConfigFrom(CDevice& stSource)
{
    std::unique_ptr<FUNCTION_CACHE> pCopy(new FUNCTION_CACHE());
    {
        auto lock = stSource.LockCameraCfg();
        *pCopy = stSource.FunctionCache();
    }
    // The record plan is read and stored through its own accessors, outside both camera locks,
    // after the function fields are in place.
    const RECORD_PLAN_CACHE stPlan = stSource.RecordPlanSnapshot();
    {
        auto lock = LockCameraCfg();
        FUNCTION_CACHE& c = FunctionCache();
        c.m_stCfg8001 = pCopy->m_stCfg8001;
        c.m_stLightCaps = pCopy->m_stLightCaps;
        c.m_stLightMode = pCopy->m_stLightMode;
        c.m_stLighting = pCopy->m_stLighting;
        c.m_stLightingV2 = pCopy->m_stLightingV2;
        c.m_nIotValue = pCopy->m_nIotValue;
        c.m_bIotValid = pCopy->m_bIotValid;
        c.m_stRecordMode = pCopy->m_stRecordMode;
        c.m_jsMotionDetect = pCopy->m_jsMotionDetect;
        c.m_jsSmartMotionDetect = pCopy->m_jsSmartMotionDetect;
        c.m_jsLightGlobal = pCopy->m_jsLightGlobal;
        c.m_bFunctionRead = pCopy->m_bFunctionRead;
    }
    UpdateRecordPlan([&stPlan](RECORD_PLAN_CACHE& stTarget) { stTarget = stPlan; });
}
