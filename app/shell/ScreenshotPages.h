#pragma once

#include <QString>

#include <functional>

class VdProvix;

// For a look by eye under Xvfb: VDPROVIX_SCREENSHOT_PAGE=video opens the first initialised camera on the device
// configuration page, with the account "admin" and the password in VDPROVIX_SCREENSHOT_PASSWORD, waits for its
// Video tab to load and play, and saves "video-tab.png" into strDir; fnDone runs afterwards (also when nothing
// could be opened). Returns false, running nothing, when the variable is not set.
bool ScheduleVideoTabShot(VdProvix* pWindow, const QString& strDir, std::function<void()> fnDone);
