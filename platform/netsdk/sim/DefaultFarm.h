#pragma once

#include <string>

// The embedded default farm (resources/farm/DefaultFarm.json).
std::string GetDefaultFarmText();
