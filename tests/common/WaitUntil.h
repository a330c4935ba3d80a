#pragma once

#include <functional>

// Processes events until pred holds or nTimeoutMs passes; returns pred's last answer.
bool WaitUntil(const std::function<bool()>& pred, int nTimeoutMs = 30000);
