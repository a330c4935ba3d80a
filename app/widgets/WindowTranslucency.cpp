#include "WindowTranslucency.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QString>
#include <QX11Info>

#include <xcb/xcb.h>

#include <cstdlib>

namespace {

std::optional<bool> g_oForced;
std::optional<bool> g_oAsked;

// An X screen has a compositing manager while some client owns the selection _NET_WM_CM_S<screen>. Asked over
// Qt's own connection: a second one would open $DISPLAY, not the display that -display chose.
bool X11ScreenIsComposited()
{
    xcb_connection_t* pConnection = QX11Info::connection();
    if (!pConnection || xcb_connection_has_error(pConnection))
        return false;
    const QByteArray baName = "_NET_WM_CM_S" + QByteArray::number(QX11Info::appScreen());
    xcb_intern_atom_reply_t* pAtom = xcb_intern_atom_reply(
        pConnection, xcb_intern_atom(pConnection, 0, static_cast<uint16_t>(baName.size()), baName.constData()),
        nullptr);
    if (!pAtom)
        return false;
    const xcb_atom_t atom = pAtom->atom;
    std::free(pAtom);
    xcb_get_selection_owner_reply_t* pOwner =
        xcb_get_selection_owner_reply(pConnection, xcb_get_selection_owner(pConnection, atom), nullptr);
    if (!pOwner)
        return false;
    const bool bOwned = pOwner->owner != XCB_NONE;
    std::free(pOwner);
    return bOwned;
}

bool AskWindowSystem()
{
    const QString strPlatform = QGuiApplication::platformName();
    if (strPlatform == "xcb")
        return X11ScreenIsComposited();
    // These always blend; the offscreen platform keeps the alpha in its pictures.
    return strPlatform.startsWith("wayland") || strPlatform == "windows" || strPlatform == "cocoa" ||
           strPlatform == "offscreen";
}

} // namespace

bool WindowsCanBeTranslucent()
{
    if (g_oForced)
        return *g_oForced;
    if (!g_oAsked)
        g_oAsked = AskWindowSystem();
    return *g_oAsked;
}

void SetWindowTranslucencyForTest(std::optional<bool> oCanBeTranslucent)
{
    g_oForced = oCanBeTranslucent;
    g_oAsked.reset();
}
