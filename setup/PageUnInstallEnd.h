#pragma once

#include "PageBase.h"

// Uninstall finished: one OK that closes the installer. GUI thread.
class PageUnInstallEnd : public PageBase
{
    Q_OBJECT

public:
    explicit PageUnInstallEnd(QWidget* parent = nullptr);

public slots:
    void OnCloseUninstall();
};
