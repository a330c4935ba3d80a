#pragma once

#include <QString>
#include <QStringList>

enum DIALOG_KIND
{
    DIALOG_MESSAGE_BOX,
    DIALOG_OPEN_FILE,
    DIALOG_SAVE_FILE,
    DIALOG_SELECT_FOLDER,
    DIALOG_INPUT_TEXT,
};

// What a dialog would show: the buttons of a message box, the filter of a file dialog.
struct DIALOG_REQUEST
{
    DIALOG_KIND eKind = DIALOG_MESSAGE_BOX;
    QString strTitle;
    QString strText;
    QStringList lstButtons;
};

// Answers dialogs instead of a person. A message box is answered with a button name ("OK", "Cancel"),
// a file dialog with a path (empty = cancelled), an input prompt with the text.
class IDialogAnswerer
{
public:
    virtual ~IDialogAnswerer() = default;
    // Returns false when it has no answer; the dialog then runs for real.
    virtual bool Answer(const DIALOG_REQUEST& stRequest, QString& strAnswer) = 0;
};
