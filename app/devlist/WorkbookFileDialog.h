#pragma once

#include <QString>

class QWidget;

// File dialogs of the device-list workbook, filter "excel files (*.xlsx)". Both ask the dialog seam first.
// An empty result means the user cancelled.

// Save mode, proposing strFileName.
QString AskWorkbookSavePath(QWidget* pParent, const QString& strTitle, const QString& strFileName);
// Open mode.
QString AskWorkbookOpenPath(QWidget* pParent, const QString& strTitle);
