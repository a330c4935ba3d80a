#pragma once

#include "widgets/StyleSheetLoader.h"

#include <QString>

class CSingleInstanceLock;
class QApplication;
class QTranslator;

// Application directory, set by main before anything else reads it.
extern QString g_strAppDir;
// Current UI language code ("zh" selects the Chinese texts, logo and documents; empty for English).
extern QString g_strLanguage;
extern QTranslator g_translatorApp;
extern QTranslator g_translatorQt;

// Takes the application directory into g_strAppDir and makes its Log folder (a failure is ignored).
void PrepareAppDir();

// Loads the settings file, takes the language, clears the runtime flags and installs the log handler when
// the settings ask for it.
void LoadSettings();

// Loads "<strDir>/<strFile>" with the toolkit's file search (the name, then shorter names at "_" and ".")
// and installs the translator only when a file loaded.
bool LoadTranslator(QTranslator& translator, const QString& strDir, const QString& strFile);

// Installs the program's and the toolkit's translations for g_strLanguage.
void LoadTranslations();

// Sets the application font for the language: the Latin sans-serif face with the CJK sans-serif face as its
// fallback (Chinese: the CJK face first).
void ApplyApplicationFont(QApplication& app, const QString& strLanguage);

// Takes the named single-instance lock; false (after telling the user) when this instance must end.
bool CheckSingleInstance(CSingleInstanceLock& lock);
