/*
 * Parses, compares and steps IPv4 texts, and checks MAC texts. IsValidIPv4 is strict, while
 * PartValue and ScanFourParts read the leading number of each part the way atoi and sscanf would.
 * So IPToNumberStr, GetNextIP and the subnet checks also take texts with signs, spaces or trailing
 * characters. GetNextIP and GetNextIPStr share ScanFourParts and AddToAddress and differ only in
 * how they treat a first part out of range. FindLocalIPInSubnet matches the machine's own
 * addresses against a device's subnet through IsSameSubnetStr.
 */
#include "AddressHelpers.h"

#include "os/LocalAddresses.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

bool IsAsciiDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsAsciiSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// atoi on at most the first nine characters of a part (each part is read through a ten-character buffer),
// which also keeps the value far from overflow.
int PartValue(const std::string& strPart)
{
    const std::string strHead = strPart.substr(0, 9);
    size_t i = 0;
    while (i < strHead.size() && IsAsciiSpace(strHead[i]))
        ++i;
    bool bNegative = false;
    if (i < strHead.size() && (strHead[i] == '+' || strHead[i] == '-'))
    {
        bNegative = strHead[i] == '-';
        ++i;
    }
    int nValue = 0;
    // Reading stops at the first non-digit, so "12x" gives 12 and "x" gives 0.
    for (; i < strHead.size() && IsAsciiDigit(strHead[i]); ++i)
        nValue = nValue * 10 + (strHead[i] - '0');
    return bNegative ? -nValue : nValue;
}

// sscanf("%d.%d.%d.%d") without its overflow hazard: parts that cannot be read stay 0.
void ScanFourParts(const char* szIP, int64_t anParts[4])
{
    std::fill(anParts, anParts + 4, 0);
    const char* p = szIP;
    for (int nPart = 0; nPart < 4; ++nPart)
    {
        if (nPart > 0)
        {
            // A missing dot ends the scan early and the unread parts keep the 0 set above, e.g.
            // "10.1" gives 10.1.0.0.
            if (*p != '.')
                return;
            ++p;
        }
        while (IsAsciiSpace(*p))
            ++p;
        bool bNegative = false;
        if (*p == '+' || *p == '-')
        {
            bNegative = *p == '-';
            ++p;
        }
        if (!IsAsciiDigit(*p))
            return;
        int64_t nValue = 0;
        for (; IsAsciiDigit(*p); ++p)
            nValue = std::min<int64_t>(nValue * 10 + (*p - '0'), INT32_MAX);
        anParts[nPart] = bNegative ? -nValue : nValue;
    }
}

// Adds n to the last part and carries (or borrows) in base 256; the first part is left for the caller.
void AddToAddress(int64_t anParts[4], int n)
{
    anParts[3] += n;
    for (int i = 3; i >= 1; --i)
    {
        if (anParts[i] > 255 || anParts[i] < 0)
        {
            int64_t nCarry = anParts[i] / 256;
            int64_t nRest = anParts[i] % 256;
            if (nRest < 0)
            {
                nRest += 256;
                --nCarry;
            }
            anParts[i - 1] += nCarry;
            anParts[i] = nRest;
        }
    }
}

bool ContainsColon(const std::string& str)
{
    return str.find(':') != std::string::npos;
}

} // namespace

bool IsValidIPv4(const char* szIP)
{
    if (szIP == nullptr)
        return false;
    int nParts = 0;
    int nDigits = 0;
    int nValue = 0;
    for (const char* p = szIP;; ++p)
    {
        // Digits are counted per part, so leading zeros count too: "010" passes and "0010" fails
        // on its fourth digit.
        if (IsAsciiDigit(*p))
        {
            if (++nDigits > 3)
                return false;
            nValue = nValue * 10 + (*p - '0');
            continue;
        }
        if (*p != '.' && *p != '\0')
            return false;
        if (nDigits == 0 || nValue > 255)
            return false;
        ++nParts;
        if (*p == '\0')
            return nParts == 4;
        // A fifth part is refused as soon as the fourth dot appears.
        if (nParts == 4)
            return false;
        nDigits = 0;
        nValue = 0;
    }
}

bool MatchesWholeIPv4(const QString& strIP)
{
    // The \A and \z anchors make the pattern cover the whole text, so a quad with anything before
    // or after it fails.
    static const QRegularExpression rxIP("\\A(?:\\b(?:(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\.){3}"
                                         "(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\b)\\z");
    return rxIP.match(strIP).hasMatch();
}

uint32_t IPToNumber(const QString& strIP)
{
    return IPToNumberStr(strIP.toStdString());
}

uint32_t IPToNumberStr(const std::string& strIP)
{
    int anParts[4] = {};
    size_t nStart = 0;
    for (int nPart = 0; nPart < 3; ++nPart)
    {
        const size_t nDot = strIP.find('.', nStart);
        // The part before each dot must not be empty, and fewer than three dots also fails, e.g.
        // "1.2.3".
        if (nDot == std::string::npos || nDot == nStart)
            return INVALID_IP_NUMBER;
        anParts[nPart] = PartValue(strIP.substr(nStart, nDot - nStart));
        nStart = nDot + 1;
    }
    if (nStart >= strIP.size())
        return INVALID_IP_NUMBER;
    anParts[3] = PartValue(strIP.substr(nStart));
    // Only the middle parts are masked; the outer ones are taken as they are.
    return (static_cast<uint32_t>(anParts[0]) << 24) | ((static_cast<uint32_t>(anParts[1]) & 0xFFu) << 16)
           | ((static_cast<uint32_t>(anParts[2]) & 0xFFu) << 8) | static_cast<uint32_t>(anParts[3]);
}

int64_t IPToSortKey(const QString& strIP)
{
    const QStringList lstParts = strIP.split('.', Qt::KeepEmptyParts);
    int64_t nKey = 0;
    for (int i = 0; i < lstParts.size(); ++i)
    {
        bool bOk = false;
        int nValue = lstParts[i].toInt(&bOk);
        if (!bOk)
            nValue = 0;
        nKey = static_cast<int64_t>(static_cast<double>(nKey) + nValue * std::pow(256.0, 3 - i));
    }
    return nKey;
}

bool GetNextIP(const QString& strIP, int n, QString& strNextIP, bool bSameIP)
{
    if (bSameIP)
    {
        strNextIP = strIP;
        return true;
    }
    int64_t anParts[4];
    ScanFourParts(strIP.toLatin1().constData(), anParts);
    AddToAddress(anParts, n);
    anParts[0] = std::clamp<int64_t>(anParts[0], 0, 255);
    strNextIP = QString("%1.%2.%3.%4").arg(anParts[0]).arg(anParts[1]).arg(anParts[2]).arg(anParts[3]);
    return true;
}

bool GetNextIPStr(const char* szIP, int n, char* szNextIP)
{
    if (szIP == nullptr || szNextIP == nullptr)
        return false;
    int64_t anParts[4];
    ScanFourParts(szIP, anParts);
    AddToAddress(anParts, n);
    if (anParts[0] > 255 || anParts[0] < 0)
        return false;
    std::snprintf(szNextIP, IP_TEXT_BUFFER_SIZE, "%d.%d.%d.%d", static_cast<int>(anParts[0]),
                  static_cast<int>(anParts[1]), static_cast<int>(anParts[2]), static_cast<int>(anParts[3]));
    return true;
}

bool IsSameSubnet(const QString& strIP, const QString& strMask, const QString& strGateway)
{
    if (strIP.contains(':') || strGateway.contains(':'))
        return false;
    const uint32_t nMask = IPToNumber(strMask);
    const uint32_t nIP = IPToNumber(strIP);
    const uint32_t nGateway = IPToNumber(strGateway);
    if (nMask == INVALID_IP_NUMBER || nIP == INVALID_IP_NUMBER || nGateway == INVALID_IP_NUMBER)
        return false;
    return (nMask & nGateway) == (nMask & nIP);
}

bool IsSameSubnetStr(const std::string& strIP, const std::string& strMask, const std::string& strOtherIP)
{
    if (ContainsColon(strIP) || ContainsColon(strOtherIP))
        return false;
    const uint32_t nMask = IPToNumberStr(strMask);
    const uint32_t nIP = IPToNumberStr(strIP);
    const uint32_t nOther = IPToNumberStr(strOtherIP);
    if (nMask == INVALID_IP_NUMBER || nIP == INVALID_IP_NUMBER || nOther == INVALID_IP_NUMBER)
        return false;
    return (nMask & nOther) == (nMask & nIP);
}

bool IsUsableHostAddress(const QString& strIP, const QString& strMask)
{
    const QByteArray baIP = strIP.toLatin1();
    const QByteArray baMask = strMask.toLatin1();
    if (!IsValidIPv4(baIP.constData()) || !IsValidIPv4(baMask.constData()))
        return false;
    // Both texts are strict dotted quads here, so every part reads whole (255.255.255.255 included).
    int64_t anIP[4];
    int64_t anMask[4];
    ScanFourParts(baIP.constData(), anIP);
    ScanFourParts(baMask.constData(), anMask);
    uint32_t nIP = 0;
    uint32_t nMask = 0;
    for (int i = 0; i < 4; ++i)
    {
        nIP = (nIP << 8) | static_cast<uint32_t>(anIP[i]);
        nMask = (nMask << 8) | static_cast<uint32_t>(anMask[i]);
    }
    const uint32_t nHostBits = ~nMask;
    if (nHostBits <= 1u)
        return true;
    const uint32_t nNetwork = nIP & nMask;
    return nIP != nNetwork && nIP != (nNetwork | nHostBits);
}

void FindLocalIPInSubnet(const char* szDeviceIP, const char* szMask, char* szLocalIP)
{
    if (szDeviceIP == nullptr || szMask == nullptr || szLocalIP == nullptr)
        return;
    const std::string strDeviceIP = szDeviceIP;
    // Loopback would match any device that reports a zero mask, so it answers only for a device that is
    // itself on the loopback net (the simulated devices of a machine that has nothing else).
    const bool bDeviceOnLoopback = IsValidIPv4(szDeviceIP) && (IPToNumberStr(strDeviceIP) >> 24) == 127;
    for (const LOCAL_IPV4_ADDRESS& stAddr : GetLocalIPv4Addresses())
    {
        const std::string strLocal = stAddr.strIP.toStdString();
        if (!IsValidIPv4(strLocal.c_str()) || strLocal == "0.0.0.0")
            continue;
        if (strLocal == "127.0.0.1" && !bDeviceOnLoopback)
            continue;
        // The first match in the list's order wins, and the device's mask is applied to both the
        // local address and the device address.
        if (IsSameSubnetStr(strLocal, szMask, strDeviceIP))
        {
            // The buffer is cleared first and strncpy copies at most 63 bytes, so the text always
            // ends in a terminator.
            std::memset(szLocalIP, 0, IP_TEXT_BUFFER_SIZE);
            std::strncpy(szLocalIP, strLocal.c_str(), IP_TEXT_BUFFER_SIZE - 1);
            return;
        }
    }
}

bool IsValidMac(const char* szMac)
{
    if (szMac == nullptr)
        return false;
    // Positions 2, 5, 8, 11 and 14 must be colons and the others hex digits of either case. The
    // loop stops at the first mismatch, so a shorter string fails at its terminator before
    // anything past it is read.
    for (int i = 0; i < 17; ++i)
    {
        const char c = szMac[i];
        if (i % 3 == 2)
        {
            if (c != ':')
                return false;
        }
        else if (!IsAsciiDigit(c) && !(c >= 'a' && c <= 'f') && !(c >= 'A' && c <= 'F'))
        {
            return false;
        }
    }
    return szMac[17] == '\0';
}
