/*
 * Storage for the shared counters, which start at zero, and for the placing flag.
 */
#include "CLookupWork.h"

CLookupWork::COUNTS CLookupWork::s_stCounts;
bool CLookupWork::s_bPlacing = false;
