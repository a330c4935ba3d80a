/*
 * Runs a Python script that uses openpyxl as a separate process, to create and read workbooks for
 * the tests. Run is where the process starts; the other methods pass it a command name and paths.
 * They turn what it prints into a JSON object, a list of lines or an error message.
 */
#include "COpenpyxl.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

namespace {

// Debian's interpreter: the python3 first on PATH may lack Debian's modules.
const char PYTHON[] = "/usr/bin/python3";
// Each run gets two minutes.
const int PYTHON_TIMEOUT_MS = 120000;

} // namespace

bool COpenpyxl::Run(const QStringList& lstArgs, QString& strOutput)
{
    QProcess process;
    process.start(QString::fromLatin1(PYTHON),
                  QStringList{QStringLiteral(VD_TEST_DATA "/xlsx/openpyxl_tool.py")} + lstArgs);
    // On timeout the process is killed and waited for before returning, so it is no longer running
    // when the QProcess goes out of scope.
    if (!process.waitForFinished(PYTHON_TIMEOUT_MS)) {
        process.kill();
        process.waitForFinished();
        strOutput = QStringLiteral("python did not finish: ") + process.errorString();
        return false;
    }
    // A crash or a non-zero exit reports the script's standard error instead of its output.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        strOutput = QString::fromUtf8(process.readAllStandardError());
        return false;
    }
    strOutput = QString::fromUtf8(process.readAllStandardOutput());
    return true;
}

bool COpenpyxl::MakeRich(const QString& strPath, QString& strError)
{
    return Run({QStringLiteral("make-rich"), strPath}, strError);
}

QJsonObject COpenpyxl::Dump(const QString& strPath, QString& strError)
{
    QString strOutput;
    if (!Run({QStringLiteral("dump"), strPath}, strOutput)) {
        strError = strOutput;
        return QJsonObject();
    }
    // Output that does not parse as a JSON object yields an empty object.
    return QJsonDocument::fromJson(strOutput.toUtf8()).object();
}

QStringList COpenpyxl::PartsDiff(const QString& strA, const QString& strB, QString& strError)
{
    QString strOutput;
    if (!Run({QStringLiteral("parts-diff"), strA, strB}, strOutput)) {
        strError = strOutput;
        // A failure returns one marker entry, not an empty list, so a failure never looks like "no
        // differences".
        return {QStringLiteral("<failed>")};
    }
    return strOutput.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Returns the first sheet whose "name" matches, or an empty object when none does.
QJsonObject COpenpyxl::Sheet(const QJsonObject& jsDump, const QString& strName)
{
    for (const QJsonValue& jsSheet : jsDump.value(QStringLiteral("sheets")).toArray()) {
        if (jsSheet.toObject().value(QStringLiteral("name")).toString() == strName)
            return jsSheet.toObject();
    }
    return QJsonObject();
}
