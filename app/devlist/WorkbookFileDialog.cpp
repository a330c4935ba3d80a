/*
 * Asks the user for a workbook path to save or open. Both public functions go through AskPath,
 * which first offers the request to the dialog seam and shows the platform's file dialog only when
 * the seam gives no answer.
 */
#include "WorkbookFileDialog.h"

#include "foundation/DialogSeam.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

namespace {

const char WORKBOOK_FILTER[] = "excel files (*.xlsx)";

// Where the workbook dialogs start: never set, so each opens where the platform's dialog opens by default.
const QString& WorkbookStartDir()
{
    static const QString strDir;
    return strDir;
}

// The request carries the proposed file name as its text and the filter as its only button entry.
// A seam answer is returned as it stands, without the suffix step below.
QString AskPath(QWidget* pParent, DIALOG_KIND eKind, const QString& strTitle, const QString& strFileName)
{
    DIALOG_REQUEST stRequest;
    stRequest.eKind = eKind;
    stRequest.strTitle = strTitle;
    stRequest.strText = strFileName;
    stRequest.lstButtons = QStringList{QString::fromLatin1(WORKBOOK_FILTER)};
    QString strAnswer;
    if (AnswerDialog(stRequest, strAnswer))
        return strAnswer;

    QString strStart = WorkbookStartDir();
    if (!strFileName.isEmpty())
        strStart = strStart.isEmpty() ? strFileName : strStart + QLatin1Char('/') + strFileName;
    if (eKind == DIALOG_SAVE_FILE) {
        QString strPath =
            QFileDialog::getSaveFileName(pParent, strTitle, strStart, QString::fromLatin1(WORKBOOK_FILTER));
        // The platform dialog does not add the filter's suffix to a typed name.
        if (!strPath.isEmpty() && QFileInfo(strPath).suffix().isEmpty())
            strPath += QStringLiteral(".xlsx");
        return strPath;
    }
    return QFileDialog::getOpenFileName(pParent, strTitle, strStart, QString::fromLatin1(WORKBOOK_FILTER));
}

} // namespace

QString AskWorkbookSavePath(QWidget* pParent, const QString& strTitle, const QString& strFileName)
{
    return AskPath(pParent, DIALOG_SAVE_FILE, strTitle, strFileName);
}

QString AskWorkbookOpenPath(QWidget* pParent, const QString& strTitle)
{
    return AskPath(pParent, DIALOG_OPEN_FILE, strTitle, QString());
}
