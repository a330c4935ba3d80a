#include "CProgramFolder.h"
#include "CVdTestBase.h"
#include "WaitUntil.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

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
        else if (lstParts[0] == "widgets_made")
            stWork.nWidgetsMade = lstParts[1].toLongLong();
    }
    return stWork;
}

// Per device, the larger farm may do a little more than the smaller (a halving takes log2 n steps: 1.2 times
// as many at 4,000 as at 1,000), far from the 4 times that a walk of the rows per device would take. The one
// added for each device keeps a count that is near 0 on both farms from failing on a few steps.
void ExpectBoundedPerDevice(const char* szWhat, qint64 nSmall, int nSmallDevices, qint64 nLarge, int nLargeDevices)
{
    const double dSmall = static_cast<double>(nSmall) / nSmallDevices;
    const double dLarge = static_cast<double>(nLarge) / nLargeDevices;
    EXPECT_LE(dLarge, 1.5 * dSmall + 1.0) << szWhat << " per device: " << dSmall << " for " << nSmallDevices
                                          << " devices, " << dLarge << " for " << nLargeDevices;
}

using SearchGrowthTest = CVdTestBase;

// A page that walks its rows, re-sorts or remakes its row widgets per device makes the fill after a search grow
// with the square of the devices: the program counts that work, so the machine's load does not matter.
TEST_F(SearchGrowthTest, FillingEveryPageAfterASearchGrowsLinearly)
{
    const int nSmallDevices = 1000;
    const int nLargeDevices = 4000;
    const SEARCH_WORK stSmall = WorkForSearch(nSmallDevices);
    const SEARCH_WORK stLarge = WorkForSearch(nLargeDevices);
    for (const SEARCH_WORK& stWork : {stSmall, stLarge}) {
        ASSERT_GE(stWork.nRowsVisited, 0) << "no rows visited in the timing file";
        // The trees place every device, the tables make row widgets.
        ASSERT_GT(stWork.nComparisons, 0) << "no comparisons in the timing file";
        ASSERT_GT(stWork.nWidgetsMade, 0) << "no widgets made in the timing file";
    }
    RecordProperty("comparisons_1000", static_cast<int>(stSmall.nComparisons));
    RecordProperty("comparisons_4000", static_cast<int>(stLarge.nComparisons));
    RecordProperty("rows_visited_1000", static_cast<int>(stSmall.nRowsVisited));
    RecordProperty("rows_visited_4000", static_cast<int>(stLarge.nRowsVisited));
    RecordProperty("widgets_made_1000", static_cast<int>(stSmall.nWidgetsMade));
    RecordProperty("widgets_made_4000", static_cast<int>(stLarge.nWidgetsMade));
    ExpectBoundedPerDevice("comparisons", stSmall.nComparisons, nSmallDevices, stLarge.nComparisons, nLargeDevices);
    ExpectBoundedPerDevice("rows visited", stSmall.nRowsVisited, nSmallDevices, stLarge.nRowsVisited, nLargeDevices);
    ExpectBoundedPerDevice("widgets made", stSmall.nWidgetsMade, nSmallDevices, stLarge.nWidgetsMade, nLargeDevices);
}

} // namespace
