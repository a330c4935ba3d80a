#include "widgets/WindowTranslucency.h"

#include "CScopeExit.h"
#include "WaitUntil.h"

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace {

// An Xvfb server on a display it picks itself, so tests running side by side never meet. Stopped when it goes.
class CXvfbServer final
{
public:
    CXvfbServer() = default;
    CXvfbServer(const CXvfbServer&) = delete;
    CXvfbServer& operator=(const CXvfbServer&) = delete;
    ~CXvfbServer()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(30000))
        {
            m_process.kill();
            m_process.waitForFinished(30000);
        }
    }

    // Starts the server and waits until it has written the display it listens on; false if it did not.
    bool Start()
    {
        m_process.setStandardErrorFile(QProcess::nullDevice());
        m_process.start("Xvfb", {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "320x240x24"});
        if (!m_process.waitForStarted(30000))
            return false;
        if (!WaitUntil([&] { return m_process.canReadLine() || m_process.state() == QProcess::NotRunning; }))
            return false;
        const QByteArray baNumber = m_process.readLine().trimmed();
        if (baNumber.isEmpty())
            return false;
        m_strDisplay = ":" + QString::fromLatin1(baNumber);
        return true;
    }

    QString Display() const { return m_strDisplay; }

private:
    QProcess m_process;
    QString m_strDisplay;
};

// A client that owns _NET_WM_CM_S0 on a display, as a compositing manager does, for as long as it lives.
class CCompositorStandIn final
{
public:
    CCompositorStandIn() = default;
    CCompositorStandIn(const CCompositorStandIn&) = delete;
    CCompositorStandIn& operator=(const CCompositorStandIn&) = delete;
    ~CCompositorStandIn()
    {
        if (m_pConnection)
            xcb_disconnect(m_pConnection);
    }

    // Takes the selection and reads back that the server lists this client as its owner.
    bool Own(const QString& strDisplay)
    {
        int nScreen = 0;
        m_pConnection = xcb_connect(strDisplay.toLatin1().constData(), &nScreen);
        if (xcb_connection_has_error(m_pConnection) || nScreen != 0)
            return false;
        const xcb_screen_t* pScreen = xcb_setup_roots_iterator(xcb_get_setup(m_pConnection)).data;
        const xcb_window_t window = xcb_generate_id(m_pConnection);
        xcb_create_window(m_pConnection, XCB_COPY_FROM_PARENT, window, pScreen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        const QByteArray baName = "_NET_WM_CM_S0";
        std::unique_ptr<xcb_intern_atom_reply_t, void (*)(void*)> pAtom(
            xcb_intern_atom_reply(m_pConnection,
                                  xcb_intern_atom(m_pConnection, 0, static_cast<uint16_t>(baName.size()),
                                                  baName.constData()),
                                  nullptr),
            std::free);
        if (!pAtom)
            return false;
        xcb_set_selection_owner(m_pConnection, window, pAtom->atom, XCB_CURRENT_TIME);
        std::unique_ptr<xcb_get_selection_owner_reply_t, void (*)(void*)> pOwner(
            xcb_get_selection_owner_reply(m_pConnection, xcb_get_selection_owner(m_pConnection, pAtom->atom),
                                          nullptr),
            std::free);
        return pOwner && pOwner->owner == window;
    }

private:
    xcb_connection_t* m_pConnection = nullptr;
};

struct DISPLAY_CASE
{
    const char* szName;
    bool bComposited;     // whether the compositor stand-in runs on the display in $DISPLAY
    const char* szAnswer; // what the probe on the other display, chosen by -display, prints
};

const DISPLAY_CASE DISPLAY_CASES[] = {
    {"only $DISPLAY has a compositor", true, "xcb opaque"},
    {"only the chosen display has one", false, "xcb translucent"},
};

} // namespace

// A program started with -display draws on that display, so that is the one whose compositor decides whether
// its frames can show see-through pixels, not the one $DISPLAY names.
TEST(WindowTranslucencyTest, AsksTheDisplayTheProgramDrawsOn)
{
    CXvfbServer serverEnv;
    CXvfbServer serverChosen;
    ASSERT_TRUE(serverEnv.Start()) << "Xvfb did not start";
    ASSERT_TRUE(serverChosen.Start()) << "Xvfb did not start";
    for (const DISPLAY_CASE& c : DISPLAY_CASES)
    {
        SCOPED_TRACE(c.szName);
        CCompositorStandIn compositor;
        ASSERT_TRUE(compositor.Own(c.bComposited ? serverEnv.Display() : serverChosen.Display()));
        QProcess probe;
        const CScopeExit stopProbe([&] {
            if (probe.state() != QProcess::NotRunning)
            {
                probe.kill();
                probe.waitForFinished(30000);
            }
        });
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", serverEnv.Display());
        env.remove("QT_QPA_PLATFORM");
        probe.setProcessEnvironment(env);
        probe.setStandardErrorFile(QProcess::nullDevice());
        probe.start(QString(VD_BIN_DIR) + "/window_translucency_probe",
                    {"-platform", "xcb", "-display", serverChosen.Display()});
        ASSERT_TRUE(probe.waitForStarted(30000));
        ASSERT_TRUE(WaitUntil([&] { return probe.state() == QProcess::NotRunning; }));
        EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(probe.exitCode(), 0);
        EXPECT_EQ(probe.readAllStandardOutput().trimmed().toStdString(), c.szAnswer);
    }
}
