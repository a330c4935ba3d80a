#pragma once

// Checks shared by both device trees (configuration and system pages), run against either page through its
// insert and update calls: the order a group's devices take, as one table of steps, and how many children
// are compared to fill a tree.

#include "device/CDevice.h"
#include "widgets/CLookupWork.h"

#include <QStringList>
#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace DeviceTreeCases {

enum STEP_KIND
{
    STEP_ADD,       // a new device with the key (and manual flag) is inserted
    STEP_ADD_AGAIN, // the device is reported once more
    STEP_UPDATE,    // the device takes the key and flag, then the page is told it changed
};

struct STEP
{
    STEP_KIND eKind;
    int nDevice;
    const char* szKey;
    bool bManual;
};

struct ORDER_CASE
{
    const char* szName;
    std::vector<STEP> vecSteps;
    QStringList lstChildren;
};

inline const std::vector<ORDER_CASE>& Cases()
{
    static const std::vector<ORDER_CASE> s_vecCases = {
        {"addresses as numbers, equal addresses in order of arrival",
         {{STEP_ADD, 0, "192.0.2.100:80", false},
          {STEP_ADD, 1, "192.0.2.20:80", false},
          {STEP_ADD, 2, "192.0.2.3:80", false},
          {STEP_ADD, 3, "192.0.2.20:81", false}},
         {"192.0.2.3:80", "192.0.2.20:80", "192.0.2.20:81", "192.0.2.100:80"}},
        {"devices added by hand lead, the last one first",
         {{STEP_ADD, 0, "192.0.2.50:80", false},
          {STEP_ADD, 1, "192.0.2.200:80", true},
          {STEP_ADD, 2, "192.0.2.10:80", false},
          {STEP_ADD, 3, "192.0.2.201:80", true}},
         {"192.0.2.201:80", "192.0.2.200:80", "192.0.2.10:80", "192.0.2.50:80"}},
        {"a renamed device keeps its place and a later one goes before the first greater child",
         {{STEP_ADD, 0, "192.0.2.10:80", false},
          {STEP_ADD, 1, "192.0.2.20:80", false},
          {STEP_UPDATE, 0, "192.0.2.30:80", false},
          {STEP_ADD, 2, "192.0.2.25:80", false}},
         {"192.0.2.25:80", "192.0.2.30:80", "192.0.2.20:80"}},
        {"a second rename leaves the group out of order",
         {{STEP_ADD, 0, "192.0.2.10:80", false},
          {STEP_ADD, 1, "192.0.2.20:80", false},
          {STEP_ADD, 2, "192.0.2.30:80", false},
          {STEP_ADD, 3, "192.0.2.40:80", false},
          {STEP_UPDATE, 0, "192.0.2.35:80", false},
          {STEP_UPDATE, 1, "192.0.2.36:80", false},
          {STEP_ADD, 4, "192.0.2.32:80", false}},
         {"192.0.2.32:80", "192.0.2.35:80", "192.0.2.36:80", "192.0.2.30:80", "192.0.2.40:80"}},
        {"a device marked as added by hand in place is passed over",
         {{STEP_ADD, 0, "192.0.2.10:80", false},
          {STEP_ADD, 1, "192.0.2.20:80", false},
          {STEP_ADD, 2, "192.0.2.30:80", false},
          {STEP_ADD, 3, "192.0.2.40:80", false},
          {STEP_UPDATE, 1, "192.0.2.20:80", true},
          {STEP_ADD, 4, "192.0.2.5:80", false}},
         {"192.0.2.5:80", "192.0.2.10:80", "192.0.2.20:80", "192.0.2.30:80", "192.0.2.40:80"}},
        {"a device reported twice is listed once",
         {{STEP_ADD, 0, "192.0.2.10:80", false},
          {STEP_ADD, 1, "192.0.2.20:80", false},
          {STEP_ADD_AGAIN, 0, "", false}},
         {"192.0.2.10:80", "192.0.2.20:80"}},
    };
    return s_vecCases;
}

// What a page offers the table: empty its tree, insert or update one device, and the texts of the one group.
struct PAGE_CALLS
{
    std::function<void()> fnClear;
    std::function<void(IDevice*)> fnInsert;
    std::function<void(IDevice*)> fnUpdate;
    std::function<QStringList()> fnChildren;
};

inline void RunCases(const PAGE_CALLS& stPage)
{
    for (const ORDER_CASE& c : Cases()) {
        SCOPED_TRACE(c.szName);
        stPage.fnClear();
        std::vector<std::unique_ptr<CDevice>> vecDevices;
        for (const STEP& s : c.vecSteps) {
            if (s.eKind == STEP_ADD) {
                ASSERT_EQ(s.nDevice, static_cast<int>(vecDevices.size()));
                vecDevices.push_back(std::make_unique<CDevice>());
                vecDevices.back()->m_strDevType = "IPC";
            }
            CDevice* pDevice = vecDevices.at(static_cast<size_t>(s.nDevice)).get();
            if (s.eKind != STEP_ADD_AGAIN) {
                pDevice->m_strKey = s.szKey;
                pDevice->m_bManualAdd = s.bManual;
            }
            if (s.eKind == STEP_UPDATE)
                stPage.fnUpdate(pDevice);
            else
                stPage.fnInsert(pDevice);
        }
        EXPECT_EQ(stPage.fnChildren().join(", ").toStdString(), c.lstChildren.join(", ").toStdString());
        // The tree points at the devices: empty it before they go.
        stPage.fnClear();
    }
}

// The texts of the children of the tree's only group (empty unless there is exactly one group).
inline QStringList ChildTexts(const QTreeWidget* pTree)
{
    QStringList lstTexts;
    if (pTree->topLevelItemCount() != 1)
        return lstTexts;
    const QTreeWidgetItem* pGroup = pTree->topLevelItem(0);
    for (int i = 0; i < pGroup->childCount(); ++i)
        lstTexts << pGroup->child(i)->text(0);
    return lstTexts;
}

// Filling a tree with n devices places each by halving its group: about log2 n comparisons per device. A walk
// of the group per device compares about n / 2 children for each, far above this bound.
inline qint64 FillComparisonBound(int nDevices)
{
    return static_cast<qint64>(2.0 * nDevices * std::log2(static_cast<double>(nDevices)));
}

// The least a counted halving compares for n devices: about log2 n children each, so a fourth of that is far
// below it, while a placing that leaves the counted path compares only the one or two neighbours of each.
inline qint64 FillComparisonFloor(int nDevices)
{
    return static_cast<qint64>(0.25 * nDevices * std::log2(static_cast<double>(nDevices)));
}

// The children compared to fill the tree with n devices found in address order (each one goes last, the
// longest walk a group could take), checking that every device is listed.
inline qint64 FillComparisons(const PAGE_CALLS& stPage, QTreeWidget* pTree, int nDevices)
{
    std::vector<std::unique_ptr<CDevice>> vecDevices;
    for (int i = 0; i < nDevices; ++i) {
        vecDevices.push_back(std::make_unique<CDevice>());
        vecDevices.back()->m_strKey =
            "10.0." + std::to_string(i / 250) + "." + std::to_string(i % 250 + 1) + ":37777";
        vecDevices.back()->m_strDevType = i % 5 ? "IPC" : "NVR";
    }
    stPage.fnClear();
    CLookupWork::Reset();
    for (const std::unique_ptr<CDevice>& pDevice : vecDevices)
        stPage.fnInsert(pDevice.get());
    const qint64 nCompared = CLookupWork::Counts().nComparisons;
    int nListed = 0;
    for (int i = 0; i < pTree->topLevelItemCount(); ++i)
        nListed += pTree->topLevelItem(i)->childCount();
    EXPECT_EQ(nListed, nDevices);
    stPage.fnClear();
    return nCompared;
}

} // namespace DeviceTreeCases
