/*
 * Checks the live preview of CVideoConfig against simulated cameras. Activate queues the stream
 * start, and the start arms a watchdog timer. When the first-data message (MSG_CONFIG_SESSION with
 * OPERATE_STREAM_STARTED) is passed on as DoCommand("VideoWindow"), the video widget plays and the
 * watchdog stops; if no data comes, the watchdog's timeout shows a message and stops the preview.
 * Releasing or deleting the device, or having no device at all, must leave nothing running.
 */
#include "CDeviceTestBase.h"

#include "WaitUntil.h"

#include "device/CDevice.h"
#include "media/CVideoConfig.h"
#include "widgets/CNotifyDlg.h"
#include "widgets/QPlayWidget.h"
#include "widgets/QVideoWidget.h"

#include "bksim.h"

#include <QCoreApplication>
#include <QDir>

#include <memory>

namespace {

class CVideoConfigTest : public CDeviceTestBase
{
protected:
    void SetUp() override
    {
        CDeviceTestBase::SetUp();
        LoadFarm("farm-image-page.json");
        m_pPage = std::make_unique<CVideoConfig>();
    }

    void TearDown() override
    {
        if (m_pPage)
            m_pPage->ReleaseDevice(nullptr);
        m_pPage.reset();
        CDeviceTestBase::TearDown();
    }

    // Like the settings fixture's login, it returns null on failure; it also empties the message
    // list so ForwardFirstData sees only messages from after this login.
    CDevice* Camera(int nOffset)
    {
        if (!Manager()->LoginDevice(Local(nOffset), 37777, "admin", "Img-Admin-01", nullptr, false))
            return nullptr;
        QCoreApplication::processEvents();
        m_vecMessages.clear();
        return static_cast<CDevice*>(Listed(Local(nOffset)));
    }

    // Passes the first-data message on as the configuration page does.
    bool ForwardFirstData()
    {
        QCoreApplication::processEvents();
        for (const STMESSAGE& stMsg : m_vecMessages) {
            if (stMsg.nMsgType == MSG_CONFIG_SESSION && stMsg.emOperate == OPERATE_STREAM_STARTED) {
                m_pPage->DoCommand("VideoWindow", QVariant());
                return true;
            }
        }
        return false;
    }

    std::unique_ptr<CVideoConfig> m_pPage;
};

} // namespace

TEST_F(CVideoConfigTest, LiveViewPlaysAndFramesReachTheWidget)
{
    CDevice* pDevice = Camera(20);
    ASSERT_NE(pDevice, nullptr);
    m_pPage->SetDevice(pDevice);
    // Activate returns 0 at once; the watchdog is armed only when the queued start runs during the
    // following processEvents.
    EXPECT_EQ(m_pPage->Activate(QVariant()), 0);
    // The start is queued behind Activate.
    EXPECT_FALSE(m_pPage->StreamWatchdog().isActive());
    QCoreApplication::processEvents();
    ASSERT_TRUE(m_pPage->StreamWatchdog().isActive());
    EXPECT_EQ(m_pPage->StreamWatchdog().interval(), CVideoConfig::STREAM_WATCH_MS);
    EXPECT_FALSE(m_pPage->VideoWidget()->IsPlaying());
    ASSERT_TRUE(WaitUntil([&] { return ForwardFirstData(); }));
    EXPECT_TRUE(m_pPage->VideoWidget()->IsPlaying());
    // The first data both starts playing and stops the watchdog, so a later timeout has nothing to
    // act on.
    EXPECT_FALSE(m_pPage->StreamWatchdog().isActive());
    ASSERT_TRUE(WaitUntil([&] {
        QCoreApplication::processEvents();
        return !m_pPage->VideoWidget()->PlayWidget()->Frame().isNull();
    }));
    EXPECT_EQ(m_pPage->VideoWidget()->PlayWidget()->Frame().size(), QSize(64, 36));
    // A picture of the page for a look by eye, only when VDPROVIX_TEST_SHOTS names a folder.
    const QString strShots = qEnvironmentVariable("VDPROVIX_TEST_SHOTS");
    if (!strShots.isEmpty()) {
        m_pPage->resize(900, 500);
        m_pPage->show();
        QCoreApplication::processEvents();
        QDir().mkpath(strShots);
        m_pPage->grab().save(strShots + "/videotab-playing.png");
    }

    // A second start for the same channel leaves the running view alone.
    BK_SimClearRequestLog();
    // A start for channel 0, which is already playing, sends no request at all.
    m_pPage->SlotGetVideoStream(0);
    EXPECT_EQ(RequestLog(), "");

    EXPECT_TRUE(m_pPage->StopPreview());
    EXPECT_FALSE(m_pPage->VideoWidget()->IsPlaying());
    // Stopping returns the device's play port to 0.
    EXPECT_EQ(pDevice->GetPlayPort(), 0);
}

TEST_F(CVideoConfigTest, WatchdogStopsASilentCameraWithItsMessage)
{
    // Offset 21 sends no stream data, so DoCommand("VideoWindow") alone must not start the widget.
    CDevice* pDevice = Camera(21);
    ASSERT_NE(pDevice, nullptr);
    m_pPage->SetDevice(pDevice);
    m_pPage->Activate(QVariant());
    QCoreApplication::processEvents();
    ASSERT_TRUE(m_pPage->StreamWatchdog().isActive());
    // A first-data notice while this device has sent nothing leaves the widget idle.
    m_pPage->DoCommand("VideoWindow", QVariant());
    EXPECT_FALSE(m_pPage->VideoWidget()->IsPlaying());
    // Queues the answer for the message box ahead of the timeout, so showing the box does not wait
    // for a click.
    m_answerer.Queue("OK");
    m_pPage->SlotStreamWatchTimeout();
    EXPECT_TRUE(m_answerer.ShownTexts().contains("No real-time stream data was obtained. Preview stopped."));
    // The timeout leaves the device not stalled and the watchdog stopped.
    EXPECT_FALSE(pDevice->IsPreviewStalled());
    EXPECT_FALSE(m_pPage->StreamWatchdog().isActive());
}

TEST_F(CVideoConfigTest, WatchdogAfterDataDoesNothing)
{
    CDevice* pDevice = Camera(20);
    ASSERT_NE(pDevice, nullptr);
    m_pPage->SetDevice(pDevice);
    m_pPage->Activate(QVariant());
    QCoreApplication::processEvents();
    ASSERT_TRUE(WaitUntil([&] { return ForwardFirstData(); }));
    m_pPage->SlotStreamWatchTimeout();
    EXPECT_TRUE(m_answerer.ShownTexts().isEmpty());
    EXPECT_TRUE(m_pPage->VideoWidget()->IsPlaying());
}

TEST_F(CVideoConfigTest, ReleaseDeviceOnlyForItsOwnDeviceOrNull)
{
    CDevice* pFirst = Camera(20);
    CDevice* pSecond = Camera(22);
    ASSERT_NE(pFirst, nullptr);
    ASSERT_NE(pSecond, nullptr);
    m_pPage->SetDevice(pFirst);
    m_pPage->Activate(QVariant());
    QCoreApplication::processEvents();
    ASSERT_TRUE(m_pPage->StreamWatchdog().isActive());
    // Releasing a device the page does not hold changes nothing: the first device and its watchdog
    // stay.
    m_pPage->ReleaseDevice(pSecond);
    EXPECT_EQ(m_pPage->GetDevice(), pFirst);
    EXPECT_TRUE(m_pPage->StreamWatchdog().isActive());
    // A null argument releases whatever device is held, stops the watchdog and resets the play
    // port.
    m_pPage->ReleaseDevice(nullptr);
    EXPECT_EQ(m_pPage->GetDevice(), nullptr);
    EXPECT_FALSE(m_pPage->StreamWatchdog().isActive());
    EXPECT_EQ(pFirst->GetPlayPort(), 0);
    EXPECT_FALSE(pFirst->IsPreviewStalled());
}

TEST_F(CVideoConfigTest, DeletedDeviceIsForgottenWithoutBeingTouched)
{
    CDevice* pDevice = Camera(20);
    ASSERT_NE(pDevice, nullptr);
    m_pPage->SetDevice(pDevice);
    m_pPage->Activate(QVariant());
    QCoreApplication::processEvents();
    // The device list lets the page go first, as the configuration page does.
    m_pPage->ReleaseDevice(pDevice);
    // The page already holds nothing, so StopPreview afterwards has no device to touch and still
    // reports success.
    ASSERT_TRUE(Manager()->DeleteDevice(pDevice));
    EXPECT_TRUE(m_pPage->StopPreview());
    EXPECT_EQ(m_pPage->GetDevice(), nullptr);
}

TEST_F(CVideoConfigTest, NoDeviceOrNoLoginStartsNothing)
{
    // With no device, Activate still answers 0; no watchdog is armed and no request is logged.
    EXPECT_EQ(m_pPage->Activate(QVariant()), 0);
    QCoreApplication::processEvents();
    EXPECT_FALSE(m_pPage->StreamWatchdog().isActive());
    EXPECT_TRUE(m_pPage->StopPreview());
    EXPECT_EQ(RequestLog(), "");
}
