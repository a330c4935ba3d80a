/*
 * Writes each toolkit message as one timestamped line to a file named after the day.
 * DebugLogHandler takes the time from the installed clock and builds the line with FormatLogLine.
 * It then appends the line to the file that LogFilePath names for that time. EnableDebugLog
 * switches the handler on or off for the whole process.
 */
#include "DebugLogHandler.h"

#include "AppPaths.h"
#include "FoundationConstants.h"
#include "IClock.h"

#include <QDateTime>
#include <QFile>
#include <QTextStream>

namespace {

QString ShortSourcePath(const char* szFile)
{
    QString strFile = szFile ? QString::fromUtf8(szFile) : QString();
    // Keep the path from the source root on, written either way round.
    int nPos = strFile.indexOf("\\src\\");
    if (nPos < 0)
        nPos = strFile.indexOf("/src/");
    return nPos >= 0 ? strFile.mid(nPos) : strFile;
}

} // namespace

// The Debug layout puts the file and line in parentheses, while all other levels list them after
// colons. The default branch covers any message type not named here.
QString FormatLogLine(QtMsgType eType, const char* szFile, int nLine, const QString& strMsg, const QDateTime& dtNow)
{
    const QString strTime = dtNow.toString("yyyy-MM-dd hh:mm:ss:zzz");
    const QString strFile = ShortSourcePath(szFile);
    const char* szFormat = nullptr;
    switch (eType)
    {
    case QtDebugMsg: szFormat = "[%1] Debug: %2: (%3: %4)"; break;
    case QtWarningMsg: szFormat = "[%1] Warning: %2: %3: %4"; break;
    case QtCriticalMsg: szFormat = "[%1] Critical: %2: %3: %4"; break;
    case QtFatalMsg: szFormat = "[%1] Fatal: %2: %3: %4"; break;
    case QtInfoMsg: szFormat = "[%1] Info: %2: %3: %4"; break;
    default: szFormat = "[%1] Default: %2: %3: %4"; break;
    }
    return QString::fromLatin1(szFormat).arg(strTime, strMsg, strFile).arg(nLine);
}

// A new file is used when the date of dtNow changes, so messages after midnight go to the next
// day's file.
QString LogFilePath(const QDateTime& dtNow)
{
    return GetAppDir() + VdConst::LOG_FOLDER + "/DebugLog_" + dtNow.toString("yyyy_MM_dd") + ".txt";
}

void DebugLogHandler(QtMsgType eType, const QMessageLogContext& context, const QString& strMsg)
{
    // The time comes from the installed clock, so a test clock decides both the timestamp and
    // which day's file is written.
    const QDateTime dtNow = GetClock().Now();
    const QString strLine = FormatLogLine(eType, context.file, context.line, strMsg, dtNow);
    // Opened per message so lines of every thread reach the file even if the process dies next.
    QFile file(LogFilePath(dtNow));
    // If the file cannot be opened, the message is dropped without any report, so logging never
    // stops the caller.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    QTextStream stream(&file);
    // The line is written as UTF-8 whatever the system locale is, so non-Latin text reaches the
    // file unchanged.
    stream.setCodec("UTF-8");
    stream << strLine << "\r\n";
    // The line is flushed before the QFile closes at the end of the scope.
    stream.flush();
}

void EnableDebugLog(bool bEnable)
{
    // Passing nullptr brings back the toolkit's default handler, so turning the log off stops
    // writing to the file.
    qInstallMessageHandler(bEnable ? &DebugLogHandler : nullptr);
}
