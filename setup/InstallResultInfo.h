#pragma once

#include <QMetaType>
#include <QString>
#include <QStringList>

// One report of the install worker to the progress page, by value across threads.
struct InstallResultInfo
{
    enum TYPE { TYPE_START = 0, TYPE_FILE = 1, TYPE_PROGRESS = 2 };

    int iType = TYPE_START;
    int iFileCount = 0;
    // File results: 0 copied, 1 the existing target cannot be removed, 2 the copy or the folder failed.
    int iRet = 0;
    QString strFile;
    int iProcess = 0;
    // With progress 100: the shortcuts and registry values that could not be written.
    QStringList lstNotWritten;
};

Q_DECLARE_METATYPE(InstallResultInfo)
