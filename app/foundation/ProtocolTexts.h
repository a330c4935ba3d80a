#pragma once

#include <QString>

#include <string>

// Protocol types of a recorder's remote channel; every value other than these two is the private protocol.
enum REMOTE_PROTOCOL_TYPE
{
    REMOTE_PROTOCOL_PRIVATE = 0,
    REMOTE_PROTOCOL_ONVIF = 22,
    REMOTE_PROTOCOL_OTHER = 48,
};

// Login mode of the device SDK that means a TLS login.
constexpr int LOGIN_MODE_TLS = 4;

// Stored name of a protocol type ("Onvif", "Other", else "Brekka2").
std::string GetProtocolName(int nProtocolType);
// Translated name of a protocol type as shown in the tables.
QString GetProtocolDisplayName(int nProtocolType);
// Protocol type of a stored name, compared case-sensitively; unknown names give the private protocol.
int ProtocolTypeFromName(const std::string& strName);

// Login method column of the device-list workbook: "" when blank, "TLS" for the TLS login mode, else "TCP".
QString GetLoginMethodText(bool bBlank, int nLoginMode);
// "TCP" gives 0, "TLS" 1 (trimmed, any case), anything else -1.
int LoginMethodFromText(const QString& strText);
