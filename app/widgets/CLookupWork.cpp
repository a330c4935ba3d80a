#include "CLookupWork.h"

CLookupWork::COUNTS CLookupWork::s_stCounts;
