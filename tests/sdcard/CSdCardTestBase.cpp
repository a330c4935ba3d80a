/*
 * Prepares each SD-card test around the simulated reader and undoes every step in reverse order
 * afterwards; Plug and LetterOf pass straight to the simulated reader, and ReaderJson builds the
 * description Plug takes.
 */
#include "CSdCardTestBase.h"

#include "sdcard/CDriveMonitorThread.h"

#include "CVolumeCatalog.h"
#include "IStorageBackend.h"
#include "SimReaderPlug.h"
#include "SimCardReaderApi.h"

void CSdCardTestBase::SetUp()
{
    CVdTestBase::SetUp();
    ASSERT_STREQ(GetStorageBackend().Name(), "sim");
    SetSioClock(&m_sioClock);
    SimReader_Reset();
    // Refreshed after the reset, so the catalogue reflects the emptied reader before the test
    // starts.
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
    return PlugSimReader(strJson);
}

char CSdCardTestBase::LetterOf(int nId) const
{
    return SimReaderLetter(nId);
}

std::string ReaderJson(int nMonthsAgo, const std::string& strPnm)
{
    // For example, ReaderJson(3, "TVX32") gives {"kind": "cardsense", "card": {"pnm": "TVX32",
    // "monthsAgo": 3}}.
    return R"({"kind": "cardsense", "card": {"pnm": ")" + strPnm + R"(", "monthsAgo": )" +
           std::to_string(nMonthsAgo) + "}}";
}
