#pragma once

#include <QString>

#include <cstdint>

// Checks shared by the refresh button and the search settings dialog. Each returns the untranslated message
// of the first check that fails (context "QObject"), or nullptr when everything passes.

// Search credentials: the user name and password rules of the device accounts.
const char* CheckSearchCredentials(const QString& strUser, const QString& strPassword);
// Address range of a unicast sweep: two dotted quads, start not above end, at most 1000 addresses.
const char* CheckSearchRange(const QString& strStartIP, const QString& strEndIP);
// Number of addresses from start to end in unsigned 32-bit arithmetic (wraps for a reversed range).
uint32_t SearchRangeCount(const QString& strStartIP, const QString& strEndIP);
