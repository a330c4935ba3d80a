/*
 * Provides the firmware file dialog and the shared routine that picks and checks a firmware file.
 * Browse runs CheckFirmwareFile, which gets a path from the dialog seam or, if the seam doesn't
 * answer, from a file dialog. It then runs CheckFirmwareBytes and reports a refusal; an accepted
 * path fills the edit and enables OK. OK checks the edited text again and, only if it is accepted,
 * marks the dialog accepted and closes it. SetDeviceCount resets path, button and acceptance for
 * the next batch.
 */
#include "CUpgradeFileUI.h"

#include "foundation/DialogSeam.h"
#include "widgets/CNotifyDlg.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

namespace {

// The pattern matches any file name ending in bin, such as fw.bin.
const char FIRMWARE_FILTER[] = "*bin";

// Asks the dialog seam first; an empty answer means the user cancelled.
bool AskFirmwarePath(QWidget* pParent, const QString& strTitle, const QString& strStartDir, QString& strPath,
                     QString& strDir)
{
    DIALOG_REQUEST stRequest;
    stRequest.eKind = DIALOG_OPEN_FILE;
    stRequest.strTitle = strTitle;
    stRequest.strText = strStartDir;
    // The seam request carries the filter in its button list and the start directory in its text
    // field.
    stRequest.lstButtons = QStringList{QString::fromLatin1(FIRMWARE_FILTER)};
    QString strAnswer;
    // When the seam answers, the file dialog is never shown, and strDir comes from the folder of
    // the file that was answered.
    if (AnswerDialog(stRequest, strAnswer)) {
        if (strAnswer.isEmpty())
            return false;
        strPath = strAnswer;
        strDir = QFileInfo(strAnswer).absolutePath();
        return true;
    }
    QFileDialog dialog(pParent, strTitle, strStartDir, QString::fromLatin1(FIRMWARE_FILTER));
    dialog.setFileMode(QFileDialog::ExistingFile);
    // A cancelled dialog, or one with no selection, returns false and leaves strPath and strDir
    // untouched.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    strPath = dialog.selectedFiles().first();
    strDir = dialog.directory().absolutePath();
    return true;
}

} // namespace

CUpgradeFileUI::CUpgradeFileUI(QWidget* parent)
    : CBaseDlg(parent)
{
    m_bAccepted = false;
    CUpgradeFileUI::InitUI();
    setFocus();
}

void CUpgradeFileUI::InitUI()
{
    setWindowFlags(windowFlags() | Qt::Tool);
    SetTitle(tr("Upgrade Files"));
    setMinimumSize(500, 200);

    m_pLabCount = new QLabel(this);
    m_pLabCount->setAlignment(Qt::AlignCenter);
    m_pLabCount->setStyleSheet("QLabel{font: bold 14px;}");
    m_pLabCount->setText(tr("Selected number of devices: %1").arg(0));
    m_pEditPath = new QLineEdit(this);
    m_pEditPath->setMinimumSize(90, 30);
    m_pBtnOK = new QPushButton(tr("OK"), this);
    m_pBtnOK->setMinimumSize(70, 30);
    m_pBtnOK->setEnabled(false);
    m_pBtnBrowse = new QPushButton(tr("Browse"), this);
    m_pBtnBrowse->setMinimumSize(70, 30);
    connect(m_pBtnBrowse, &QPushButton::clicked, this, &CUpgradeFileUI::SlotBtnBrowseClicked);
    connect(m_pBtnOK, &QPushButton::clicked, this, &CUpgradeFileUI::SlotBtnOKClicked);

    auto* pGrid = new QGridLayout();
    pGrid->setContentsMargins(0, 0, 0, 0);
    pGrid->setSpacing(10);
    pGrid->addWidget(new QLabel(tr("Upgrade File Path:"), this), 0, 0);
    pGrid->addWidget(m_pEditPath, 0, 1);
    pGrid->addWidget(m_pBtnBrowse, 0, 2);
    auto* pOKRow = new QHBoxLayout();
    pOKRow->addStretch();
    pOKRow->addWidget(m_pBtnOK);
    pOKRow->addStretch();
    pGrid->addLayout(pOKRow, 1, 0, 1, 3);

    m_pMainLayout->setSpacing(20);
    m_pMainLayout->setContentsMargins(20, 60, 20, 10);
    m_pMainLayout->addWidget(m_pLabCount);
    m_pMainLayout->addLayout(pGrid);
    m_pMainLayout->addStretch();
}

void CUpgradeFileUI::SetDeviceCount(const QVariant& count)
{
    m_pLabCount->setText(tr("Selected number of devices: %1").arg(count.toInt()));
    m_pEditPath->clear();
    m_pBtnOK->setEnabled(false);
    // A dialog reused for a new batch starts with no path, so GetFilePath stays empty until OK
    // succeeds again.
    m_bAccepted = false;
}

QString CUpgradeFileUI::GetFilePath() const
{
    return m_bAccepted ? m_pEditPath->text() : QString();
}

QString CUpgradeFileUI::CheckText(FIRMWARE_CHECK eCheck, bool bPage)
{
    switch (eCheck) {
    case FIRMWARE_PATH_TOO_LONG: return tr("Filename is too long.");
    // bPage picks the page's or the dialog's wording; only the open failure has two wordings.
    case FIRMWARE_CANNOT_OPEN: return bPage ? tr("Failed to open file.") : tr("Failed to open the file.");
    case FIRMWARE_NOT_FIRMWARE: return tr("Not BIOS upgrade file.");
    case FIRMWARE_ACCEPTED: break;
    }
    // An accepted file has no message and gets an empty string.
    return QString();
}

bool CUpgradeFileUI::CheckFirmwareFile(QWidget* pParent, QString& strLastDir, QString& strPath, CNotifyDlg* pNotice)
{
    // The first use starts in the application directory, and strLastDir is updated by reference
    // for later calls.
    if (strLastDir.isEmpty())
        strLastDir = QCoreApplication::applicationDirPath();
    QString strChosen;
    QString strDir;
    if (!AskFirmwarePath(pParent, tr("Select Upgrade File"), strLastDir, strChosen, strDir))
        return false;
    // Remembered with a trailing slash, e.g. /opt/fw/a.bin gives /opt/fw/, even when the file is
    // then refused.
    strLastDir = strDir + "/";
    const FIRMWARE_CHECK eCheck = CheckFirmwareBytes(strChosen);
    if (eCheck != FIRMWARE_ACCEPTED) {
        // pNotice shows a non-modal message in the page's wording; without it, a modal box appears
        // over pParent.
        if (pNotice)
            pNotice->ShowMsg(CheckText(eCheck, true), NOTIFY_OK, false);
        else
            CNotifyDlg::ShowMsgBox(CheckText(eCheck, false), pParent, NOTIFY_OK, true);
        return false;
    }
    strPath = strChosen;
    return true;
}

void CUpgradeFileUI::SlotBtnBrowseClicked()
{
    QString strPath;
    // Uses the dialog's own last directory, which SetDeviceCount leaves as it is, so each batch's
    // Browse starts where the previous one ended.
    if (!CheckFirmwareFile(this, m_strLastDir, strPath))
        return;
    m_pEditPath->setText(strPath);
    m_pBtnOK->setEnabled(true);
}

void CUpgradeFileUI::SlotBtnOKClicked()
{
    // The path stays editable after Browse: what OK hands on is checked again.
    const FIRMWARE_CHECK eCheck = CheckFirmwareBytes(m_pEditPath->text().trimmed());
    if (eCheck != FIRMWARE_ACCEPTED) {
        CNotifyDlg::ShowMsgBox(CheckText(eCheck, false), this, NOTIFY_OK, true);
        return;
    }
    m_bAccepted = true;
    // Callers learn the outcome through GetFilePath, which returns the path only after m_bAccepted
    // is set here.
    close();
}
