#pragma once

#include <QString>

class QTranslator;

// The run's mode, path argument and language code, set by the frame and read by the pages (GUI thread).
extern QString g_strSetupMode;
extern QString g_strSetupPath;
extern QString g_strSetupLanguage;
// The installer's one translator: start-up loads it, the start page reloads it.
extern QTranslator g_setupTranslator;

// The product title as the user sees it (a translation may give it a local name).
QString SetupProductTitle();
// "<title> 2.0.1.3 install" or "... uninstall" for the mode word given.
QString SetupWindowTitle(const QString& strModeWord);
// Loads "<app>/Resources/Lang/VdSetup_<code>.qm" into the translator, installed only when it loaded.
bool LoadSetupTranslation(const QString& strLanguage);
// Registers the installer's embedded style sheet and pictures (they live in a static library).
void InitSetupResources();
