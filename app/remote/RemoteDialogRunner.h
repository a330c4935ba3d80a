#pragma once

#include <functional>

class QDialog;

// Runs the remote pages' own modal dialogs. Tests install a runner that fills a dialog in and answers it; the
// default is exec(). GUI thread only.
using REMOTE_DIALOG_RUNNER = std::function<int(QDialog*)>;
int RunRemoteDialog(QDialog* pDialog);
// nullptr restores exec().
void SetRemoteDialogRunner(REMOTE_DIALOG_RUNNER fnRunner);
