#pragma once

#include <cstdint>

// Random bytes for passwords. The engine draws from the system's CSPRNG; tests put a scripted source in.
class IRandomSource
{
public:
    virtual ~IRandomSource() = default;
    // One byte; false when the source cannot give one.
    virtual bool NextByte(uint8_t& byValue) = 0;

    // A uniform value in [0, nRange) without the bias of byte mod n (nRange 1..256); false when the source fails.
    bool Uniform(uint32_t nRange, uint32_t& nValue);
};

// The system's CSPRNG (getrandom).
class CSystemRandomSource : public IRandomSource
{
public:
    bool NextByte(uint8_t& byValue) override;
};
