/*
 * Test hooks that close the window on purpose while work is running. For "search" the double close
 * is scheduled at once. For "ipchange" a 50 ms poll waits for the start-up search to end, then
 * starts an IP change on every IPv4 row, then schedules the same double close 300 ms later.
 */
#include "ScriptedClose.h"

#include "VdProvix.h"

#include "devlist/CDevManagerUI.h"

#include <QHostAddress>
#include <QTableWidget>
#include <QTimer>

namespace {

const int POLL_MS = 50;
// Lets the work be well under way before the first close.
const int FIRST_CLOSE_DELAY_MS = 300;

void CloseTwice(VdProvix* pWindow)
{
    QTimer::singleShot(FIRST_CLOSE_DELAY_MS, pWindow, [pWindow] {
        qInfo("ScriptedClose: first close");
        pWindow->close();
        // The second request comes while the first still waits: the close's end can only come from the loop.
        qInfo("ScriptedClose: second close, window %s", pWindow->isVisible() ? "shown" : "hidden");
        pWindow->close();
        qInfo("ScriptedClose: after the second close, window %s", pWindow->isVisible() ? "shown" : "hidden");
    });
}

// Checks every IPv4 row and renumbers them from .150 of the first row's subnet.
bool StartIPChange(VdProvix* pWindow)
{
    CDevManagerUI* pPage = pWindow->GetDevManagerUI();
    QTableWidget* pTable = pPage->Table();
    QString strStart;
    for (int nRow = 0; nRow < pTable->rowCount(); ++nRow)
    {
        QTableWidgetItem* pCheck = pTable->item(nRow, CDevManagerUI::COL_CHECK);
        const QTableWidgetItem* pIP = pTable->item(nRow, CDevManagerUI::COL_IP);
        const QHostAddress address(pIP ? pIP->text() : QString());
        if (!pCheck || address.protocol() != QAbstractSocket::IPv4Protocol)
            continue;
        pCheck->setCheckState(Qt::Checked);
        if (strStart.isEmpty())
            strStart = QHostAddress((address.toIPv4Address() & 0xFFFFFF00u) | 150u).toString();
    }
    if (strStart.isEmpty())
        return false;
    const QString strGateway = strStart.left(strStart.lastIndexOf('.')) + ".1";
    pPage->SlotModifyIPs(strStart, "255.255.255.0", strGateway, false, false);
    // Returns true only if the page took at least one device into its modifying count.
    return pPage->GetModifyingCount() > 0;
}

} // namespace

void ScheduleScriptedClose(VdProvix* pWindow)
{
    const QString strDuring = qEnvironmentVariable("VDPROVIX_CLOSE_DURING");
    if (strDuring == "search")
    {
        qInfo("ScriptedClose: closing during the search (searching %d)", pWindow->IsSearching() ? 1 : 0);
        CloseTwice(pWindow);
        return;
    }
    if (strDuring != "ipchange")
        return;
    auto* pTimer = new QTimer(pWindow);
    // The poll waits for the search to end, so the change runs on the list the search left. The
    // timer stops and deletes itself after its one useful run.
    QObject::connect(pTimer, &QTimer::timeout, pWindow, [pWindow, pTimer] {
        if (pWindow->IsSearching())
            return;
        pTimer->stop();
        pTimer->deleteLater();
        const bool bStarted = StartIPChange(pWindow);
        qInfo("ScriptedClose: IP change %s", bStarted ? "started" : "not started");
        CloseTwice(pWindow);
    });
    pTimer->start(POLL_MS);
}
