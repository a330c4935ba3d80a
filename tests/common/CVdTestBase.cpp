/*
 * SetUp points the program folder, the registry variable, the clock, the dialog answerer and the
 * URL opener at the fixture's own objects, and TearDown undoes each one.
 */
#include "CVdTestBase.h"

#include "foundation/AppPaths.h"
#include "foundation/DialogSeam.h"
#include "foundation/IClock.h"
#include "foundation/UrlSeam.h"

void CVdTestBase::SetUp()
{
    // A failed ASSERT returns from SetUp before any override is set.
    ASSERT_TRUE(m_dirApp.isValid());
    ASSERT_TRUE(m_dirRegistry.isValid());
    SetAppDirOverride(m_dirApp.path());
    qputenv("VDPROVIX_REGISTRY_DIR", m_dirRegistry.path().toUtf8());
    if (m_bUseFakeClock)
        SetClock(&m_clock);
    SetDialogAnswerer(&m_answerer);
    SetUrlOpener(&m_urlOpener);
}

void CVdTestBase::TearDown()
{
    SetUrlOpener(nullptr);
    SetDialogAnswerer(nullptr);
    SetClock(nullptr);
    SetAppDirOverride(QString());
    qunsetenv("VDPROVIX_REGISTRY_DIR");
    EXPECT_EQ(m_answerer.Pending(), 0) << "queued dialog answers were not used";
}
