#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

class QWidget;

// What the installer asks of the machine that a test cannot arrange as root: free space, the write probe,
// the locale, starting a program, opening a file and the folder chooser.
class ISetupPlatform
{
public:
    virtual ~ISetupPlatform() = default;
    // Bytes free to the user on the volume of strFolder; below 0 when unknown.
    virtual qint64 FreeBytes(const QString& strFolder) = 0;
    // Whether a new file strFile can be created (the probe is removed again).
    virtual bool ProbeWrite(const QString& strFile) = 0;
    virtual QLocale SystemLocale() = 0;
    virtual bool StartDetached(const QString& strProgram, const QStringList& lstArgs, const QString& strDir) = 0;
    virtual bool OpenFile(const QString& strFile) = 0;
    // Empty when the user cancelled.
    virtual QString ChooseFolder(QWidget* pParent, const QString& strTitle, const QString& strStart) = 0;
};

// The installed platform, or the real one.
ISetupPlatform& SetupPlatform();

// Test seam: not owned; nullptr restores the real one.
void SetSetupPlatform(ISetupPlatform* pPlatform);
