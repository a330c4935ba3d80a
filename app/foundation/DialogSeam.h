#pragma once

#include "IDialogAnswerer.h"

// The installed answerer, or nullptr. Without one installed, VDPROVIX_DIALOG_ANSWERS (answers separated by
// ';') answers dialogs across processes and VDPROVIX_DIALOG_LOG names a file that collects what was shown.
IDialogAnswerer* GetDialogAnswerer();

// Test seam: not owned; nullptr removes it.
void SetDialogAnswerer(IDialogAnswerer* pAnswerer);

// Asks the installed answerer (or the environment); false means "show the real dialog".
bool AnswerDialog(const DIALOG_REQUEST& stRequest, QString& strAnswer);
