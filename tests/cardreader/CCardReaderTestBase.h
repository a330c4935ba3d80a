#pragma once

#include "CFakeSioClock.h"
#include "CVolumeCatalog.h"
#include "SimCardReaderApi.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A supported reader of the cardsense kind with a card, as the scenarios write it.
extern const char* const READER_JSON;
// Standard-order CID of READER_JSON's card.
extern const uint8_t READER_CID[16];

// Empty simulated world, the fake card-reader clock, a fresh catalogue; helpers over the CDB log.
class CCardReaderTestBase : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Plugs a device and refreshes the catalogue; returns the sim id.
    int Plug(const std::string& strJson);
    char LetterOf(int nId) const;
    std::vector<SIM_CDB_ENTRY> Log(int nId) const;
    // CDB byte 0 of every logged command (0xFF marks a lock attempt).
    std::vector<int> Opcodes(int nId) const;
    void Fault(int nId, int nKind, int nOpcode, int nTimes, uint32_t nError = 0);
    void CheckCondition(int nId, int nOpcode, int nTimes, uint8_t nKey, uint8_t nAsc, uint8_t nAscq);

    CFakeSioClock m_clock;
};

std::string Hex(const uint8_t* p, size_t n);
