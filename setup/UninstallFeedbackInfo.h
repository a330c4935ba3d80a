#pragma once

#include <QByteArray>
#include <QMetaType>

// What an uninstall would report to the vendor; nothing in this system sends it.
struct UninstallFeedbackInfo
{
    QByteArray strField1;
    QByteArray strField2;
    QByteArray strVersion;
    QByteArray strReason;
};

Q_DECLARE_METATYPE(UninstallFeedbackInfo)
