#pragma once

class VdProvix;

// VDPROVIX_SEARCH_TIMING=<file>: after the first search, once the window is idle, writes how long the search
// and the fill after it took, the peak memory, and the work done from the search's start (comparisons and rows
// visited by the shared lookups, widgets made) to that file, then closes the window (the whole-program
// benchmark and its growth test). Does nothing when the variable is not set.
void ScheduleSearchTiming(VdProvix* pWindow);
