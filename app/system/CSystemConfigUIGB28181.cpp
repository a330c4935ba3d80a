/*
 * Provides the GB28181 workbook's two file actions: writing the template to a path the user
 * chooses, and putting a chosen workbook's path into the path edit, which the GB28181 operation
 * later reads. Both ask the dialog seam first and fall back to the platform file dialogs.
 */
#include "CSystemConfigUI.h"

#include "GB28181Workbook.h"

#include "foundation/DialogSeam.h"
#include "foundation/PathChecks.h"
#include "widgets/CNotifyDlg.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>

namespace {

const char GB28181_FILTER[] = "excel files (*.xlsx)";

// The first selected file of a file dialog, asking the dialog seam first; empty when cancelled.
QString AskGB28181Path(QWidget* pParent, DIALOG_KIND eKind, const QString& strTitle, const QString& strFileName)
{
    // The filter travels in the request's button list, and the proposed file name in its text.
    DIALOG_REQUEST stRequest;
    stRequest.eKind = eKind;
    stRequest.strTitle = strTitle;
    stRequest.strText = strFileName;
    stRequest.lstButtons = QStringList{QString::fromLatin1(GB28181_FILTER)};
    QString strPath;
    if (AnswerDialog(stRequest, strPath))
        return strPath;
    if (eKind == DIALOG_SAVE_FILE) {
        // The save dialog opens on the proposed name.
        strPath = QFileDialog::getSaveFileName(pParent, strTitle, strFileName, QString::fromLatin1(GB28181_FILTER));
        // The platform dialog does not add the filter's suffix to a typed name.
        if (!strPath.isEmpty() && QFileInfo(strPath).suffix().isEmpty())
            strPath += QStringLiteral(".xlsx");
        return strPath;
    }
    // The open dialog starts in its default folder and ignores the file name.
    return QFileDialog::getOpenFileName(pParent, strTitle, QString(), QString::fromLatin1(GB28181_FILTER));
}

} // namespace

void CSystemConfigUI::SlotBtnDownloadTemplet()
{
    const QString strPath =
        AskGB28181Path(this, DIALOG_SAVE_FILE, tr("Export"), tr("GB28181 Template") + QStringLiteral(".xlsx"));
    if (strPath.isEmpty())
        return;
    QString strError;
    // The path must pass the export checks and have a writable folder before the template is
    // written.
    if (!CheckExportPath(strPath, strError) || !CheckExportDirWritable(strPath, strError)) {
        m_pNotifyDlg->ShowMsg(strError, NOTIFY_OK, false);
        return;
    }
    if (WriteGB28181Template(strPath))
        m_pNotifyDlg->ShowMsg(tr("Template download successfully."), NOTIFY_OK, false);
    else
        m_pNotifyDlg->ShowMsg(tr("Failed to download the template."), NOTIFY_OK, false);
}

void CSystemConfigUI::SlotBtnGB28181Browse()
{
    const QString strPath = AskGB28181Path(this, DIALOG_OPEN_FILE, tr("Import"), QString());
    // A cancelled dialog returns an empty path, which leaves the edit's earlier text in place.
    if (!strPath.isEmpty() && editGB28181Path)
        editGB28181Path->setText(strPath);
}
