#pragma once

#include <QString>
#include <QtGlobal>

class QDateTime;

// The toolkit message handler behind "Output Log": appends every message to Log/DebugLog_<yyyy_MM_dd>.txt.
void DebugLogHandler(QtMsgType eType, const QMessageLogContext& context, const QString& strMsg);

// One log line without its line end.
QString FormatLogLine(QtMsgType eType, const char* szFile, int nLine, const QString& strMsg, const QDateTime& dtNow);

// The log file for a given day.
QString LogFilePath(const QDateTime& dtNow);

// Installs or removes DebugLogHandler as the toolkit's message handler.
void EnableDebugLog(bool bEnable);
