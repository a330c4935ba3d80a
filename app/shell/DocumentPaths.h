#pragma once

#include <QString>

// The documents shipped under "<application directory>/Resources/Docs", chosen by the UI language code.
// Vietnamese falls back to English when its file is missing; every other code but "zh" gives English.
QString GetDocsDir();
QString GetManualPath(const QString& strLanguage);
QString GetQAPath(const QString& strLanguage);
QString GetOpenSourcePath();
QString GetLicensePath(const QString& strLanguage);
// F1 knows only the Chinese and the English manual.
QString GetF1ManualPath(const QString& strLanguage);

// Opens a local document with the desktop's handler, through the URL seam.
void OpenDocument(const QString& strPath);
