#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <string>

class QTemporaryFile;

// Exports need more than this many free bytes on the target disk.
constexpr qint64 EXPORT_MIN_FREE_BYTES = 10240;
// Folders of exports must have shorter paths than this.
constexpr int EXPORT_MAX_DIR_PATH = 260;

// Bytes free for this user on the disk holding strDir; -1 when the system cannot tell.
qint64 GetUserFreeDiskBytes(const QString& strDir);
using FREE_SPACE_PROVIDER = std::function<qint64(const QString& strDir)>;
// Test seam: replaces the disk query; an empty provider restores the real one.
void SetFreeSpaceProvider(FREE_SPACE_PROVIDER fnProvider);

// Folder exists, its path is short enough and the file name is usable; else strError says why.
bool CheckExportPath(const QString& strPath, QString& strError);
// The export folder has free space and lets us create a file; else strError says why.
bool CheckExportDirWritable(const QString& strPath, QString& strError);

// There are no short (8.3) names here: the path as given.
QString GetShortPath(const QString& strPath);

// An 8-bit path for the device SDK that names the file. When the path has no 8-bit form, the file is copied
// into a private temporary file: *ppTempCopy owns it and removes it when reset; without an owner it is
// removed when the program ends.
std::string ToLocal8BitFilePath(const QString& strPath, std::unique_ptr<QTemporaryFile>* ppTempCopy = nullptr);
