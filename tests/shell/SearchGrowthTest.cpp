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

// Runs the program on a farm of nCount devices until its first search has filled every page and the window is
// idle; returns the GUI thread's CPU time for that, or -1.
qint64 GuiMsForSearch(int nCount)
{
    CProgramFolder folder;
    QString strError;
    const QString strFarm = folder.RunPath() + QString("/farm-%1.json").arg(nCount);
    if (!WriteFarm(strFarm, nCount) || !folder.Prepare(strFarm, strError)) {
        ADD_FAILURE() << "cannot lay out the run: " << qPrintable(strError);
        return -1;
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
        return -1;
    }
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith("gui_cpu_ms "))
            return line.mid(11).toLongLong();
    }
    ADD_FAILURE() << "no GUI time in the timing file";
    return -1;
}

using SearchGrowthTest = CVdTestBase;

// A page that walks its rows per device makes the fill after a search grow with the square of the devices;
// measured as the GUI thread's CPU time, so a loaded machine does not change the ratio much.
TEST_F(SearchGrowthTest, FillingEveryPageAfterASearchGrowsLinearly)
{
    const qint64 nSmall = GuiMsForSearch(1000);
    const qint64 nLarge = GuiMsForSearch(4000);
    ASSERT_GT(nSmall, 0);
    ASSERT_GT(nLarge, 0);
    const double dExponent = std::log(static_cast<double>(nLarge) / nSmall) / std::log(4.0);
    RecordProperty("gui_ms_1000", static_cast<int>(nSmall));
    RecordProperty("gui_ms_4000", static_cast<int>(nLarge));
    EXPECT_LE(dExponent, 1.2) << "1,000 devices: " << nSmall << " ms, 4,000 devices: " << nLarge << " ms";
}

} // namespace
