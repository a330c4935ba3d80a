#pragma once

class VdProvix;

// For tests that start the program: VDPROVIX_CLOSE_DURING=search closes the window while the first search
// runs; =ipchange first starts an IP change of every listed IPv4 device and closes while it runs. Each asks
// to close twice, as an impatient user does. Nothing happens without the variable.
void ScheduleScriptedClose(VdProvix* pWindow);
