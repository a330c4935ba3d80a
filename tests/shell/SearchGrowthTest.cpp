#include "CProgramFolder.h"
#include "CVdTestBase.h"
#include "WaitUntil.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Writes a farm of nCount devices that answer a broadcast from any subnet: five models interleaved, so no page
// gets the devices in its own order, and every seventh factory-new.
bool WriteFarm(const QString& strPath, int nCount)
{
    const char* arrModels[] = {"VX-IPC-B2431", "VX-IPC-D1220", "VX-IPC-T5442", "VX-NVR-4216", "VX-NVR-4108"};
    QJsonArray arrDevices;
    for (int i = 1; i <= nCount; ++i) {
        const int nModel = (i * 7) % 5;
        QJsonObject jsDevice;
        jsDevice["serial"] = QString("GROW%1").arg(i, 6, 10, QChar('0'));
        jsDevice["mac"] = QString("02:63:%1:%2:%3:01")
                              .arg((i >> 16) & 255, 2, 16, QChar('0'))
                              .arg((i >> 8) & 255, 2, 16, QChar('0'))
                              .arg(i & 255, 2, 16, QChar('0'));
        jsDevice["address"] = QString("10.%1.%2.%3").arg(40 + (i >> 16)).arg((i >> 8) & 255).arg(i & 255);
        jsDevice["mask"] = "255.0.0.0";
        jsDevice["answerMode"] = "Multicast";
        jsDevice["kind"] = nModel < 3 ? "IPC" : "NVR";
        jsDevice["model"] = arrModels[nModel];
        jsDevice["initialized"] = i % 7 != 0;
        arrDevices.append(jsDevice);
    }
    QJsonObject jsFarm;
    jsFarm["defaultAccounts"] = QJsonArray{QJsonObject{{"user", "admin"}, {"password", "Grow-Farm-01"}}};
    jsFarm["devices"] = arrDevices;
    QFile file(strPath);
    return file.open(QIODevice::WriteOnly) && file.write(QJsonDocument(jsFarm).toJson()) > 0;
}

// What the program counts from the start of its first search until every page is filled and the window is idle.
struct SEARCH_WORK
{
    qint64 nComparisons = -1;
    qint64 nRowsVisited = -1;
    qint64 nRowsPlaced = -1;
    qint64 nPlacingComparisons = -1;
    qint64 nPlacingRowsVisited = -1;
    qint64 nWidgetsMade = -1;
};

// Runs the program on a farm of nCount devices until its first search has filled every page and the window is
// idle; returns the work it counted (-1 for a count it did not write).
SEARCH_WORK WorkForSearch(int nCount)
{
    SEARCH_WORK stWork;
    CProgramFolder folder;
    QString strError;
    const QString strFarm = folder.RunPath() + QString("/farm-%1.json").arg(nCount);
    if (!WriteFarm(strFarm, nCount) || !folder.Prepare(strFarm, strError)) {
        ADD_FAILURE() << "cannot lay out the run: " << qPrintable(strError);
        return stWork;
    }
    const QString strTiming = folder.RunPath() + "/timing.txt";
    QProcessEnvironment env = folder.Environment();
    env.insert("VDPROVIX_SEARCH_TIMING", strTiming);
    QProcess program;
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(folder.Program(), QStringList());
    QByteArray baOutput;
    const bool bEnded = WaitUntil(
        [&] {
            baOutput += program.readAll();
            return program.state() == QProcess::NotRunning;
        },
        300000);
    baOutput += program.readAll();
    if (!bEnded) {
        program.kill();
        program.waitForFinished(10000);
    }
    EXPECT_TRUE(bEnded) << baOutput.constData();
    // Every device was listed: a run that finds nothing would grow by nothing.
    EXPECT_TRUE(baOutput.contains(QString("%1 devices listed").arg(nCount).toUtf8())) << baOutput.constData();
    QFile file(strTiming);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "no timing written: " << baOutput.constData();
        return stWork;
    }
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QList<QByteArray> lstParts = line.split(' ');
        if (lstParts.size() != 2)
            continue;
        if (lstParts[0] == "comparisons")
            stWork.nComparisons = lstParts[1].toLongLong();
        else if (lstParts[0] == "rows_visited")
            stWork.nRowsVisited = lstParts[1].toLongLong();
        else if (lstParts[0] == "rows_placed")
            stWork.nRowsPlaced = lstParts[1].toLongLong();
        else if (lstParts[0] == "placing_comparisons")
            stWork.nPlacingComparisons = lstParts[1].toLongLong();
        else if (lstParts[0] == "placing_rows_visited")
            stWork.nPlacingRowsVisited = lstParts[1].toLongLong();
        else if (lstParts[0] == "widgets_made")
            stWork.nWidgetsMade = lstParts[1].toLongLong();
    }
    return stWork;
}

// Per unit (a device listed, a row placed), the larger farm may do a little more than the smaller (a halving
// takes log2 n steps: 1.2 times as many at 4,000 as at 1,000), far from the 4 times that a walk of the rows per
// unit would take. The one added for each unit keeps a count that is near 0 on both farms from failing on a few
// steps.
void ExpectBoundedPerUnit(const char* szWhat, qint64 nSmall, qint64 nSmallUnits, qint64 nLarge, qint64 nLargeUnits)
{
    const double dSmall = static_cast<double>(nSmall) / static_cast<double>(nSmallUnits);
    const double dLarge = static_cast<double>(nLarge) / static_cast<double>(nLargeUnits);
    EXPECT_LE(dLarge, 1.5 * dSmall + 1.0) << szWhat << " per unit: " << dSmall << " for " << nSmallUnits
                                          << " units, " << dLarge << " for " << nLargeUnits;
}

using SearchGrowthTest = CVdTestBase;

// A page that walks its rows, re-sorts or remakes its row widgets per device makes the fill after a search grow
// with the square of the devices: the program counts that work, so the machine's load does not matter. The
// upgrade page places its appended rows each time the event loop gets to them, a few times a search and more
// on a busy machine, so the work of those placings is bounded per row placed and the rest per device. How
// big each run is depends on timing too, so a placing's comparisons are bounded by a sort's, not by the other
// farm's.
TEST_F(SearchGrowthTest, FillingEveryPageAfterASearchGrowsLinearly)
{
    const int nSmallDevices = 1000;
    const int nLargeDevices = 4000;
    const SEARCH_WORK stSmall = WorkForSearch(nSmallDevices);
    const SEARCH_WORK stLarge = WorkForSearch(nLargeDevices);
    for (const auto& entry : {std::make_pair(&stSmall, nSmallDevices), std::make_pair(&stLarge, nLargeDevices)}) {
        const SEARCH_WORK& stWork = *entry.first;
        const qint64 nDevices = entry.second;
        SCOPED_TRACE(nDevices);
        for (const qint64 nCount : {stWork.nComparisons, stWork.nRowsVisited, stWork.nRowsPlaced,
                                    stWork.nPlacingComparisons, stWork.nPlacingRowsVisited, stWork.nWidgetsMade})
            ASSERT_GE(nCount, 0) << "a count is missing from the timing file";
        // Floors, so that a lookup that leaves the counted path fails too: both trees compare every device but
        // the first of its group with a child; the devices come out of the upgrade page's order, so it places
        // its rows at least once, reads every row it places and sorts them.
        EXPECT_GE(stWork.nComparisons - stWork.nPlacingComparisons, nDevices);
        EXPECT_GE(stWork.nRowsPlaced, nDevices / 2);
        EXPECT_GE(stWork.nPlacingRowsVisited, stWork.nRowsPlaced);
        EXPECT_GE(stWork.nPlacingComparisons, stWork.nRowsPlaced / 2);
        EXPECT_GT(stWork.nWidgetsMade, 0);
        // A placing per device would place about n / 2 rows for each.
        EXPECT_LE(stWork.nRowsPlaced, 32 * nDevices);
        // A placing sorts its rows, one to two halvings' worth of comparisons for each row however big its run
        // is; a walk from the top for each appended row compares about a quarter of the rows for each.
        EXPECT_LE(stWork.nPlacingComparisons,
                  static_cast<qint64>(4.0 * static_cast<double>(stWork.nRowsPlaced) *
                                      std::log2(static_cast<double>(nDevices))));
    }
    RecordProperty("comparisons_1000", static_cast<int>(stSmall.nComparisons));
    RecordProperty("comparisons_4000", static_cast<int>(stLarge.nComparisons));
    RecordProperty("rows_visited_1000", static_cast<int>(stSmall.nRowsVisited));
    RecordProperty("rows_visited_4000", static_cast<int>(stLarge.nRowsVisited));
    RecordProperty("rows_placed_1000", static_cast<int>(stSmall.nRowsPlaced));
    RecordProperty("rows_placed_4000", static_cast<int>(stLarge.nRowsPlaced));
    RecordProperty("placing_comparisons_1000", static_cast<int>(stSmall.nPlacingComparisons));
    RecordProperty("placing_comparisons_4000", static_cast<int>(stLarge.nPlacingComparisons));
    RecordProperty("widgets_made_1000", static_cast<int>(stSmall.nWidgetsMade));
    RecordProperty("widgets_made_4000", static_cast<int>(stLarge.nWidgetsMade));
    ExpectBoundedPerUnit("comparisons outside placings", stSmall.nComparisons - stSmall.nPlacingComparisons,
                         nSmallDevices, stLarge.nComparisons - stLarge.nPlacingComparisons, nLargeDevices);
    ExpectBoundedPerUnit("rows visited outside placings", stSmall.nRowsVisited - stSmall.nPlacingRowsVisited,
                         nSmallDevices, stLarge.nRowsVisited - stLarge.nPlacingRowsVisited, nLargeDevices);
    ExpectBoundedPerUnit("rows visited per row placed", stSmall.nPlacingRowsVisited, stSmall.nRowsPlaced,
                         stLarge.nPlacingRowsVisited, stLarge.nRowsPlaced);
    ExpectBoundedPerUnit("widgets made", stSmall.nWidgetsMade, nSmallDevices, stLarge.nWidgetsMade, nLargeDevices);
}

} // namespace
