/*
 * Checks that each page widget, and the config page inside the device config page, implements
 * IAbstractUI consistently. The checks cover its name, GetWidget returning the page itself, and
 * qobject_cast through the interface id giving the same pointer. Activate, an unknown command and
 * both reserved calls must return 0. A second test checks that the "Refresh" command leaves no
 * pending reads on the config page.
 */
#include "CShellTestBase.h"

#include "config/CDevIPCConfigUI.h"
#include "config/CDeviceConfigUI.h"
#include "config/IAbstractUI.h"
#include "foundation/ResultCodes.h"
#include "devlist/CDevManagerUI.h"
#include "devlist/CDevUpgradeUI.h"
#include "sdcard/CSDCardInfoUI.h"
#include "system/CSystemConfigUI.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

class PageInterfaceTest : public CShellTestBase
{
};

TEST_F(PageInterfaceTest, EveryPageNamesItselfAndCastsByTheInterfaceId)
{
    QWidget wndParent;
    // Keeps the widget view and the interface view of each page apart, since pointers to two bases
    // of one object can differ in address.
    struct PAGE
    {
        QWidget* pWidget;
        UIPluginAPI::IAbstractUI* pTyped;
        const char* szName;
    };
    // Each page is owned by wndParent, so all of them are deleted when it goes out of scope.
    auto* pDevManager = new CDevManagerUI(&wndParent);
    auto* pUpgrade = new CDevUpgradeUI(&wndParent);
    auto* pConfig = new CDeviceConfigUI(&wndParent);
    auto* pSystem = new CSystemConfigUI(&wndParent);
    auto* pSDCard = new CSDCardInfoUI(&wndParent);
    const PAGE PAGES[] = {
        {pDevManager, pDevManager, "DevManagerUI"}, {pUpgrade, pUpgrade, "DevUpgradeUI"},
        {pConfig, pConfig, "DeviceConfigUI"},      {pSystem, pSystem, "SystemConfigUI"},
        {pSDCard, pSDCard, "SDCardInfoUI"},        {pConfig->GetConfigPage(), pConfig->GetConfigPage(), "DevIPCConfigUI"},
    };
    for (const PAGE& page : PAGES)
    {
        SCOPED_TRACE(page.szName);
        EXPECT_EQ(page.pTyped->GetName(), page.szName);
        EXPECT_EQ(page.pTyped->GetWidget(), page.pWidget);
        QObject* pObject = page.pWidget;
        // The qobject_cast succeeds only when the class declares the interface to Qt's meta-object
        // system.
        EXPECT_EQ(qobject_cast<UIPluginAPI::IAbstractUI*>(pObject), page.pTyped);
        EXPECT_EQ(page.pTyped->Activate(QVariant(QString())), 0);
        // A command the page does not know changes nothing.
        const QSize szBefore = page.pWidget->sizeHint();
        EXPECT_EQ(page.pTyped->DoCommand("NoSuchCommand", QVariant(QString())), 0);
        EXPECT_EQ(page.pWidget->sizeHint(), szBefore);
        EXPECT_EQ(page.pTyped->Reserved1(1, 2), 0);
        EXPECT_EQ(page.pTyped->Reserved2(1, 2, 3), 0);
    }
}

TEST_F(PageInterfaceTest, RefreshDropsTheListsAndForgetsPendingReads)
{
    QWidget wndParent;
    CDeviceConfigUI pageConfig(&wndParent);
    // Two reads of different operations are noted, with no device, so the count is 2 before
    // "Refresh".
    pageConfig.GetConfigPage()->NotePendingRead(nullptr, OPERATE_GET_ENCODE);
    pageConfig.GetConfigPage()->NotePendingRead(nullptr, OPERATE_GET_RECORD);
    pageConfig.DoCommand("Refresh", QVariant(QString()));
    EXPECT_EQ(pageConfig.GetConfigPage()->GetPendingReadCount(), 0);
}

} // namespace
