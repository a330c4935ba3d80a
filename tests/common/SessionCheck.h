#pragma once

class CDeviceManager;

// Every login session open on the simulated devices belongs to a device of the manager's list. A drop callback
// still on its way takes the device's handle before it logs that session out, so the count is given a moment
// to settle; a session really left open never does.
void ExpectNoSessionLeftOpen(CDeviceManager* pManager);
