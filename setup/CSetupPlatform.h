/*
 * Declares the final, concrete ISetupPlatform that SetupPlatform() returns whenever no other
 * platform has been set with SetSetupPlatform.
 */
#pragma once

#include "ISetupPlatform.h"

// The real machine behind ISetupPlatform.
class CSetupPlatform final : public ISetupPlatform
{
public:
    qint64 FreeBytes(const QString& strFolder) override;
    bool ProbeWrite(const QString& strFile) override;
    QLocale SystemLocale() override;
    bool StartDetached(const QString& strProgram, const QStringList& lstArgs, const QString& strDir) override;
    bool OpenFile(const QString& strFile) override;
    QString ChooseFolder(QWidget* pParent, const QString& strTitle, const QString& strStart) override;
};
