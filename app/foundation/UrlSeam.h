#pragma once

#include "IUrlOpener.h"

class QUrl;

// Opens a URL or a local document through the installed opener, else the desktop's handler.
bool OpenUrlOrDocument(const QUrl& url);

// Test seam: not owned; nullptr restores the desktop's handler.
void SetUrlOpener(IUrlOpener* pOpener);
