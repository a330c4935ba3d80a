/*
 * Implements the card-reader test fixture over the simulated storage backend. SetUp stops at once
 * unless the backend is named "sim", then installs the fake clock, empties the simulator and
 * refreshes the volume catalogue. TearDown empties and refreshes again before detaching the clock.
 * The helpers wrap the simulator API to plug readers, map sim ids to drive letters, copy the CDB
 * log and inject faults.
 */
#include "CCardReaderTestBase.h"

#include "IStorageBackend.h"
#include "SimReaderPlug.h"

#include <cstdio>

const char* const READER_JSON =
    R"({"kind": "cardsense", "serial": "RDR1", "card": {"cid": "5A5456545658333210123456780197B1"}})";
const uint8_t READER_CID[16] = {0x5A, 0x54, 0x56, 0x54, 0x56, 0x58, 0x33, 0x32,
                                0x10, 0x12, 0x34, 0x56, 0x78, 0x01, 0x97, 0xB1};

void CCardReaderTestBase::SetUp()
{
    ASSERT_STREQ(GetStorageBackend().Name(), "sim") << "tests never run on real card readers";
    SetSioClock(&m_clock);
    SimReader_Reset();
    CVolumeCatalog::Instance().Refresh();
}

void CCardReaderTestBase::TearDown()
{
    SimReader_Reset();
    CVolumeCatalog::Instance().Refresh();
    SetSioClock(nullptr);
}

int CCardReaderTestBase::Plug(const std::string& strJson)
{
    return PlugSimReader(strJson);
}

char CCardReaderTestBase::LetterOf(int nId) const
{
    return SimReaderLetter(nId);
}

std::vector<SIM_CDB_ENTRY> CCardReaderTestBase::Log(int nId) const
{
    // A negative count gives an empty log rather than a huge size.
    std::vector<SIM_CDB_ENTRY> vec(std::max(0, SimReader_CdbLogCount(nId)));
    for (size_t i = 0; i < vec.size(); ++i)
        SimReader_CdbLogEntry(nId, int(i), &vec[i]);
    return vec;
}

std::vector<int> CCardReaderTestBase::Opcodes(int nId) const
{
    std::vector<int> vec;
    for (const auto& entry : Log(nId))
        vec.push_back(entry.arrCdb[0]);
    return vec;
}

void CCardReaderTestBase::Fault(int nId, int nKind, int nOpcode, int nTimes, uint32_t nError)
{
    // Value-initialised, so the fields this fault kind does not set stay zero.
    SIM_FAULT fault{};
    fault.nKind = nKind;
    fault.nOpcode = nOpcode;
    fault.nTimes = nTimes;
    fault.nError = nError;
    ASSERT_EQ(SimReader_InjectFault(nId, &fault), 0);
}

void CCardReaderTestBase::CheckCondition(int nId, int nOpcode, int nTimes, uint8_t nKey, uint8_t nAsc, uint8_t nAscq)
{
    SIM_FAULT fault{};
    fault.nKind = SIM_FAULT_CHECK_CONDITION;
    fault.nOpcode = nOpcode;
    fault.nTimes = nTimes;
    fault.nSenseKey = nKey;
    fault.nAsc = nAsc;
    fault.nAscq = nAscq;
    ASSERT_EQ(SimReader_InjectFault(nId, &fault), 0);
}

std::string Hex(const uint8_t* p, size_t n)
{
    std::string str;
    // Holds two hex digits plus the terminator: {0x0A, 0xFF} gives "0AFF".
    char sz[4];
    for (size_t i = 0; i < n; ++i) {
        std::snprintf(sz, sizeof(sz), "%02X", p[i]);
        str += sz;
    }
    return str;
}
