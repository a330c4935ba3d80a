#pragma once

#include "IDevice_Base.h"

namespace CardProbe {

// The SD-reader layer between the base device and the chip device; nothing of its own.
class Device_SD : public IDevice_Base
{
};

}  // namespace CardProbe
