/*
 * Routes remote-page dialogs through an installable runner kept in a function-local static; with
 * none installed, the dialog's own exec() runs.
 */
#include "RemoteDialogRunner.h"

#include <QDialog>

namespace {

REMOTE_DIALOG_RUNNER& Runner()
{
    static REMOTE_DIALOG_RUNNER s_fnRunner;
    return s_fnRunner;
}

} // namespace

int RunRemoteDialog(QDialog* pDialog)
{
    if (Runner())
        return Runner()(pDialog);
    return pDialog->exec();
}

void SetRemoteDialogRunner(REMOTE_DIALOG_RUNNER fnRunner)
{
    Runner() = std::move(fnRunner);
}
