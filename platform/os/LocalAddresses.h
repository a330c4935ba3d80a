#pragma once

#include <QList>
#include <QString>

#include <functional>

// One IPv4 address of this machine with its netmask, both dotted.
struct LOCAL_IPV4_ADDRESS
{
    QString strIP;
    QString strMask;
};

using LOCAL_ADDRESS_PROVIDER = std::function<QList<LOCAL_IPV4_ADDRESS>()>;

// The machine's IPv4 addresses (up interfaces, loopback included when it is the only one).
QList<LOCAL_IPV4_ADDRESS> GetLocalIPv4Addresses();

// Test seam: replaces the interface enumeration; an empty provider restores the real one.
void SetLocalAddressProvider(LOCAL_ADDRESS_PROVIDER fnProvider);
