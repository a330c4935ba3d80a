#pragma once

#include "PageBase.h"

// Uninstall confirmation: think again, or go on after one more question. GUI thread.
class PageUnInstallStart : public PageBase
{
    Q_OBJECT

public:
    explicit PageUnInstallStart(QWidget* parent = nullptr);

public slots:
    void OnCancelUninstall();
    void OnUninstall();
};
