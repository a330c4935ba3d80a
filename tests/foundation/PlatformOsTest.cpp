/*
 * Exercises three OS seams on the shared test base: values stored under registry-style key paths
 * separately per hive, a named lock only one holder gets at a time, and a replaceable source of
 * local IPv4 addresses.
 */
#include "CVdTestBase.h"

#include "os/CRegistry.h"
#include "os/CSingleInstanceLock.h"
#include "os/LocalAddresses.h"

#include <QUuid>

using PlatformOsTest = CVdTestBase;

TEST_F(PlatformOsTest, RegistryMapsKeyPathsToGroupsPerHive)
{
    const QString strKey = "HKEY_CURRENT_USER\\Software\\Tavrin Provix";
    EXPECT_FALSE(CRegistry::Contains(strKey, "Language"));
    ASSERT_TRUE(CRegistry::SetValue(strKey, "Language", "zh"));
    EXPECT_EQ(CRegistry::Value(strKey, "Language").toString(), "zh");
    // The same subkey under another hive does not see the value, so the supplied default comes
    // back.
    EXPECT_EQ(CRegistry::Value("HKEY_LOCAL_MACHINE\\Software\\Tavrin Provix", "Language", "none").toString(), "none");
    EXPECT_TRUE(CRegistry::RemoveKey(strKey));
    EXPECT_FALSE(CRegistry::Contains(strKey, "Language"));
}

TEST_F(PlatformOsTest, SingleInstanceLockIsExclusiveUntilReleased)
{
    // A fresh UUID keeps the lock name from clashing with other runs.
    const QString strName = "VdProvix test " + QUuid::createUuid().toString(QUuid::WithoutBraces);
    auto first = std::make_unique<CSingleInstanceLock>(strName);
    EXPECT_EQ(first->TryLock(), CSingleInstanceLock::LOCK_ACQUIRED);
    CSingleInstanceLock second(strName);
    EXPECT_EQ(second.TryLock(), CSingleInstanceLock::LOCK_HELD_ELSEWHERE);
    // Destroying the first holder releases the lock, so the second holder's retry succeeds.
    first.reset();
    EXPECT_EQ(second.TryLock(), CSingleInstanceLock::LOCK_ACQUIRED);
}

TEST_F(PlatformOsTest, LocalAddressSeamReplacesInterfaces)
{
    EXPECT_FALSE(GetLocalIPv4Addresses().isEmpty());
    SetLocalAddressProvider([] { return QList<LOCAL_IPV4_ADDRESS>{{"10.20.30.40", "255.255.255.0"}}; });
    const QList<LOCAL_IPV4_ADDRESS> lst = GetLocalIPv4Addresses();
    // The provider is cleared before the assertions, since a failing ASSERT_EQ returns early and
    // would leave it installed.
    SetLocalAddressProvider(nullptr);
    ASSERT_EQ(lst.size(), 1);
    EXPECT_EQ(lst.first().strIP, "10.20.30.40");
}
