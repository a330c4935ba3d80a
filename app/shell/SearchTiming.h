#pragma once

class VdProvix;

// VDPROVIX_SEARCH_TIMING=<file>: after the first search, once the window is idle, writes how long the search
// and the fill after it took and the peak memory to that file, then closes the window (the whole-program
// benchmark). Does nothing when the variable is not set.
void ScheduleSearchTiming(VdProvix* pWindow);
