#pragma once

#include <cstddef>

// Maker model names that the device tables show under a display name of their own. szModel is a terminated
// text field of nSize bytes; it is replaced in place when it holds one of the maker names. True when replaced.
bool ApplyDisplayModelName(char* szModel, size_t nSize);
// A repeated search answer carries the maker name again: when szModel holds the maker name whose display name is
// szShown (what the tables already show), szShown is put back. True when kept.
bool KeepDisplayModelName(char* szModel, const char* szShown, size_t nSize);
