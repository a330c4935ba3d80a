/*
 * Converts between the simulation's address forms: dotted IPv4 text becomes a 32-bit value with
 * the first octet in the top byte, "local+N" becomes an offset, and raw text is kept verbatim.
 * Relative addresses resolve against the /24 base of an anchor address. Raw addresses resolve to 0
 * but keep their text for display.
 */
#include "SimAddress.h"

#include <cstdio>

namespace {

const char RELATIVE_PREFIX[] = "local+";

// Accepts plain decimal digits only, with no sign or spaces. More than 10 digits is refused before
// summing, so the 64-bit total cannot overflow.
bool ParseNumber(const std::string& strText, uint32_t nMax, uint32_t& nValue)
{
    if (strText.empty() || strText.size() > 10)
        return false;
    uint64_t n = 0;
    for (char c : strText) {
        if (c < '0' || c > '9')
            return false;
        n = n * 10 + static_cast<uint64_t>(c - '0');
    }
    if (n > nMax)
        return false;
    nValue = static_cast<uint32_t>(n);
    return true;
}

} // namespace

bool ParseIPv4(const std::string& strText, uint32_t& nAddress)
{
    uint32_t nResult = 0;
    size_t nPos = 0;
    for (int i = 0; i < 4; ++i) {
        size_t nDot = strText.find('.', nPos);
        // A dot must follow each of the first three parts and none may follow the fourth: "1.2.3"
        // fails on the third part, and "1.2.3.4.5" fails because the fourth part still finds a
        // dot.
        if ((i < 3) != (nDot != std::string::npos))
            return false;
        std::string strPart = strText.substr(nPos, i < 3 ? nDot - nPos : std::string::npos);
        uint32_t nPart = 0;
        // Each part has at most three digits and a value of at most 255. Leading zeros pass ("010"
        // is 10), and an empty part between two dots fails.
        if (strPart.size() > 3 || !ParseNumber(strPart, 255, nPart))
            return false;
        nResult = (nResult << 8) | nPart;
        // After the fourth part nDot is npos and nPos wraps, but the loop ends and nPos is not
        // read again.
        nPos = nDot + 1;
    }
    nAddress = nResult;
    return true;
}

std::string FormatIPv4(uint32_t nAddress)
{
    char sz[20];
    std::snprintf(sz, sizeof(sz), "%u.%u.%u.%u", (nAddress >> 24) & 255u, (nAddress >> 16) & 255u,
                  (nAddress >> 8) & 255u, nAddress & 255u);
    return sz;
}

bool ParseSimAddress(const std::string& strText, bool bRaw, SIM_ADDRESS& stAddress, std::string& strError)
{
    stAddress = SIM_ADDRESS();
    if (bRaw) {
        stAddress.eKind = SIM_ADDRESS::RAW;
        stAddress.strRaw = strText;
        return true;
    }
    // Text shorter than the six-character prefix compares unequal and falls through to IPv4
    // parsing.
    if (strText.compare(0, sizeof(RELATIVE_PREFIX) - 1, RELATIVE_PREFIX) == 0) {
        uint32_t nOffset = 0;
        // Up to 2^24 hosts: far more than any farm needs, and the sum stays inside 32 bits.
        if (!ParseNumber(strText.substr(sizeof(RELATIVE_PREFIX) - 1), 0xFFFFFFu, nOffset)) {
            strError = "\"" + strText + "\" is not \"local+N\" with N from 0 to 16777215";
            return false;
        }
        stAddress.eKind = SIM_ADDRESS::RELATIVE;
        stAddress.nValue = nOffset;
        return true;
    }
    if (!ParseIPv4(strText, stAddress.nValue)) {
        strError = "\"" + strText + "\" is neither a dotted IPv4 address nor \"local+N\"";
        return false;
    }
    stAddress.eKind = SIM_ADDRESS::ABSOLUTE;
    return true;
}

uint32_t SubnetBase(uint32_t nAddress)
{
    return nAddress & 0xFFFFFF00u;
}

uint32_t ResolveAddress(const SIM_ADDRESS& stAddress, uint32_t nAnchor)
{
    switch (stAddress.eKind) {
    case SIM_ADDRESS::ABSOLUTE:
        return stAddress.nValue;
    case SIM_ADDRESS::RELATIVE:
        return SubnetBase(nAnchor) + stAddress.nValue;
    case SIM_ADDRESS::RAW:
        break;
    }
    // A raw address has no numeric value and resolves to 0.
    return 0;
}

std::string AddressText(const SIM_ADDRESS& stAddress, uint32_t nAnchor)
{
    if (stAddress.eKind == SIM_ADDRESS::RAW)
        return stAddress.strRaw;
    return FormatIPv4(ResolveAddress(stAddress, nAnchor));
}
