#pragma once

#include <QString>

// The application directory: the folder of the running program, or the folder a test points it at.
QString GetAppDir();

// Test seam: an empty path restores the program's own folder.
void SetAppDirOverride(const QString& strDir);
