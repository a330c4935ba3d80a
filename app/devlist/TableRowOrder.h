#pragma once

#include <vector>

class IDevice;

// The rows an unsorted device table gets when the devices are added one by one in list order: those added by
// hand on top, the last added first, then the found ones stable-sorted by display type and address the way an
// insertion places them. A filter fills the table top to bottom in this order instead of inserting each row
// where it belongs. GUI thread only.
std::vector<IDevice*> TableRowOrder(const std::vector<IDevice*>& vecDevices);
