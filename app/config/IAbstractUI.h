#pragma once

// The page interface lives in the widget kit, so tabs built outside this library need not depend on it.
#include "widgets/IAbstractUI.h"
