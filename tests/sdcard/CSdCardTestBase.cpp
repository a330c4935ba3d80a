#include "CSdCardTestBase.h"

#include "sdcard/CDriveMonitorThread.h"

#include "CVolumeCatalog.h"
#include "IStorageBackend.h"
#include "SimCardReaderApi.h"

void CSdCardTestBase::SetUp()
{
    CVdTestBase::SetUp();
    ASSERT_STREQ(GetStorageBackend().Name(), "sim");
    SetSioClock(&m_sioClock);
    SimReader_Reset();
    CVolumeCatalog::Instance().Refresh();
    CDriveMonitorThread::SetLibraryPath(VD_BIN_DIR "/cardsense/libcardsense.so");
}

void CSdCardTestBase::TearDown()
{
    CDriveMonitorThread::SetLibraryPath(QString());
    SimReader_Reset();
    CVolumeCatalog::Instance().Refresh();
    SetSioClock(nullptr);
    CVdTestBase::TearDown();
}

int CSdCardTestBase::Plug(const std::string& strJson)
{
    const int nId = SimReader_Plug(strJson.c_str());
    EXPECT_GT(nId, 0) << strJson;
    CVolumeCatalog::Instance().Refresh();
    return nId;
}

char CSdCardTestBase::LetterOf(int nId) const
{
    for (const auto& vol : CVolumeCatalog::Instance().Volumes())
        if (vol.disk.strId == "sim-" + std::to_string(nId))
            return vol.cLetter;
    return 0;
}

std::string ReaderJson(int nMonthsAgo, const std::string& strPnm)
{
    return R"({"kind": "cardsense", "card": {"pnm": ")" + strPnm + R"(", "monthsAgo": )" +
           std::to_string(nMonthsAgo) + "}}";
}
