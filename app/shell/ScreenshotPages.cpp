/*
 * Takes one screenshot of a camera's Video tab when the environment asks for the "video" page.
 * ScheduleVideoTabShot switches to the device configuration page and picks the first initialised
 * IPC device. It writes that device's credentials under the device manager's lock, then opens the
 * device as a double-click would. A 200 ms poll waits until login and pending reads are over and a
 * settle time has passed, or until the give-up limit. It then grabs the window to a file and runs
 * the callback.
 */
#include "ScreenshotPages.h"

#include "VdProvix.h"

#include "config/CDevIPCConfigUI.h"
#include "config/CDeviceConfigUI.h"
#include "device/CDeviceManager.h"
#include "device/IDevice.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidgetItem>

#include <cstring>
#include <mutex>

namespace {

constexpr int POLL_MS = 200;
// The grab comes 2.5 s after loading is first seen, or at 20 s from the start, whichever comes
// first.
constexpr int PLAY_SETTLE_MS = 2500;
constexpr int GIVE_UP_MS = 20000;

void CopyField(char* szField, size_t nSize, const QByteArray& baValue)
{
    // The field is zeroed first and at most nSize - 1 bytes are copied, so a terminating zero
    // always remains. A longer value is cut.
    std::memset(szField, 0, nSize);
    std::memcpy(szField, baValue.constData(), qMin(nSize - 1, static_cast<size_t>(baValue.size())));
}

} // namespace

bool ScheduleVideoTabShot(VdProvix* pWindow, const QString& strDir, std::function<void()> fnDone)
{
    if (qEnvironmentVariable("VDPROVIX_SCREENSHOT_PAGE") != "video")
        return false;
    CDeviceConfigUI* pFrame = pWindow->GetDeviceConfigUI();
    pWindow->NavButton(VdProvix::PAGE_DEVICE_CONFIG)->click();
    IDevice* pCamera = nullptr;
    for (IDevice* pDevice : pFrame->Devices()) {
        if (pDevice->m_strDevType == "IPC" && !IsUninitialised(pDevice)) {
            pCamera = pDevice;
            break;
        }
    }
    // With no camera or no tree item the callback still runs, and true tells the caller the
    // variable was handled.
    QTreeWidgetItem* pItem = pCamera ? pFrame->FindDeviceItem(pCamera) : nullptr;
    if (!pItem) {
        fnDone();
        return true;
    }
    {
        std::lock_guard<std::mutex> lock(CDeviceManager::GlobalLock());
        CopyField(pCamera->m_szUserName, sizeof(pCamera->m_szUserName), "admin");
        CopyField(pCamera->m_szPassword, sizeof(pCamera->m_szPassword),
                  qEnvironmentVariable("VDPROVIX_SCREENSHOT_PASSWORD").toUtf8());
    }
    pFrame->DeviceTree()->setCurrentItem(pItem);
    pFrame->SlotItemDoubleClicked(pItem, 0);

    auto* pTimer = new QTimer(pWindow);
    auto* pElapsed = new QElapsedTimer();
    pElapsed->start();
    // -1 means loading has not been seen yet. It is kept on the heap so every run of the lambda's
    // copy shares it.
    auto* pLoaded = new qint64(-1);
    QObject::connect(pTimer, &QTimer::timeout, pWindow, [=] {
        const bool bLoaded = !pFrame->IsLoggingIn() && pFrame->GetConfigPage()->GetPendingReadCount() == 0;
        if (bLoaded && *pLoaded < 0)
            *pLoaded = pElapsed->elapsed();
        const bool bSettled = *pLoaded >= 0 && pElapsed->elapsed() - *pLoaded >= PLAY_SETTLE_MS;
        if (!bSettled && pElapsed->elapsed() < GIVE_UP_MS)
            return;
        pTimer->stop();
        pWindow->grab().save(strDir + "/video-tab.png");
        delete pElapsed;
        delete pLoaded;
        fnDone();
    });
    pTimer->start(POLL_MS);
    return true;
}
