#pragma once

// The device SDK's own log, switched by the user settings at run time. The shell reaches the SDK only through
// the device layer.
bool OpenDeviceSdkLog();
void CloseDeviceSdkLog();
