/*
 * Lists this machine's IPv4 addresses with their netmasks, or returns whatever a replaceable
 * provider function yields. The provider sits behind a mutex so a test can swap it while other
 * threads ask for addresses.
 */
#include "LocalAddresses.h"

#include <QNetworkInterface>

#include <mutex>

namespace {

std::mutex g_mtxProvider;
LOCAL_ADDRESS_PROVIDER g_fnProvider;

QList<LOCAL_IPV4_ADDRESS> EnumerateInterfaces()
{
    QList<LOCAL_IPV4_ADDRESS> lstAll;
    QList<LOCAL_IPV4_ADDRESS> lstLoopback;
    for (const QNetworkInterface& iface : QNetworkInterface::allInterfaces())
    {
        // Interfaces that are down are skipped, as are IPv6 entries of the interfaces that are up.
        if (!(iface.flags() & QNetworkInterface::IsUp))
            continue;
        for (const QNetworkAddressEntry& entry : iface.addressEntries())
        {
            if (entry.ip().protocol() != QAbstractSocket::IPv4Protocol)
                continue;
            LOCAL_IPV4_ADDRESS stAddr{entry.ip().toString(), entry.netmask().toString()};
            if (iface.flags() & QNetworkInterface::IsLoopBack)
                lstLoopback.append(stAddr);
            else
                lstAll.append(stAddr);
        }
    }
    // A machine with loopback only still searches, so the simulated devices can be found there.
    return lstAll.isEmpty() ? lstLoopback : lstAll;
}

} // namespace

QList<LOCAL_IPV4_ADDRESS> GetLocalIPv4Addresses()
{
    LOCAL_ADDRESS_PROVIDER fnProvider;
    {
        std::lock_guard<std::mutex> lock(g_mtxProvider);
        // The provider is copied under the lock and called after it is released. A slow provider
        // therefore never blocks a setter, and a provider may itself call SetLocalAddressProvider
        // without deadlock.
        fnProvider = g_fnProvider;
    }
    return fnProvider ? fnProvider() : EnumerateInterfaces();
}

void SetLocalAddressProvider(LOCAL_ADDRESS_PROVIDER fnProvider)
{
    std::lock_guard<std::mutex> lock(g_mtxProvider);
    g_fnProvider = std::move(fnProvider);
}
