#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

// Runs the independent Python reader/writer (Debian's interpreter with openpyxl) for the workbook tests.
class COpenpyxl
{
public:
    // Runs one command of the tool script; false with the error output in strOutput when it fails.
    static bool Run(const QStringList& lstArgs, QString& strOutput);
    static bool MakeRich(const QString& strPath, QString& strError);
    // Parsed "dump" output; an empty object on failure (with the reason in strError).
    static QJsonObject Dump(const QString& strPath, QString& strError);
    static QStringList PartsDiff(const QString& strA, const QString& strB, QString& strError);
    // One sheet of a dump by name; empty when absent.
    static QJsonObject Sheet(const QJsonObject& jsDump, const QString& strName);
};
