#pragma once

#include "media/RecordPlanModel.h"

#include <string>

// A day's sections as device texts, each followed by ";", so a whole day compares in one check.
inline std::string DayText(const DAY_PLAN& day)
{
    std::string strText;
    for (const ST_TIME_SECTION& st : day)
        strText += FormatSectionText(st) + ";";
    return strText;
}
