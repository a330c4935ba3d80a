#pragma once

#include "CFakeClock.h"
#include "CQueuedDialogAnswerer.h"
#include "CRecordingUrlOpener.h"

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Base fixture of every area: a temporary program folder and registry, the fake clock, the dialog answerer
// and the URL recorder, all removed again in TearDown.
class CVdTestBase : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    QString AppDir() const { return m_dirApp.path(); }
    QString RegistryDir() const { return m_dirRegistry.path(); }

    QTemporaryDir m_dirApp;
    QTemporaryDir m_dirRegistry;
    CFakeClock m_clock;
    CQueuedDialogAnswerer m_answerer;
    CRecordingUrlOpener m_urlOpener;
    bool m_bUseFakeClock = true;
};
