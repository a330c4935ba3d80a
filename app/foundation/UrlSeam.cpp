/*
 * Opens URLs through an atomically swappable opener, and falls back to QDesktopServices when no
 * opener is installed.
 */
#include "UrlSeam.h"

#include <QDesktopServices>
#include <QUrl>

#include <atomic>

namespace {

std::atomic<IUrlOpener*> g_pOpener{nullptr};

} // namespace

bool OpenUrlOrDocument(const QUrl& url)
{
    if (IUrlOpener* pOpener = g_pOpener.load())
        return pOpener->Open(url);
    return QDesktopServices::openUrl(url);
}

void SetUrlOpener(IUrlOpener* pOpener)
{
    g_pOpener.store(pOpener);
}
