/*
 * Shows the first uninstall page: a centred question and two buttons. Cancelling asks the frame to
 * close the page. Confirming asks once more in a ConfirmDlg and, only if the user accepts, sends
 * uninstall feedback through the shared SetupManager and moves on to the uninstalling page.
 */
#include "PageUnInstallStart.h"

#include "ConfirmDlg.h"
#include "SetupConstants.h"
#include "SetupGlobals.h"
#include "SetupManager.h"

#include <QLabel>
#include <QPushButton>

PageUnInstallStart::PageUnInstallStart(QWidget* parent)
    : PageBase(parent)
{
    setFixedSize(600, 350);
    auto* pText = new QLabel(tr("Confirm to uninstall %1").arg(SetupProductTitle()), this);
    pText->setObjectName("labUninstallText1");
    pText->setAlignment(Qt::AlignCenter);
    pText->setGeometry(0, 110, 600, 36);
    auto* pExit = new QPushButton(tr("let me think again"), this);
    pExit->setObjectName("btnExit");
    pExit->setGeometry(155, 230, 130, 40);
    auto* pConfirm = new QPushButton(tr("Reluctant to uninstall"), this);
    pConfirm->setObjectName("btnConfirm");
    pConfirm->setGeometry(315, 230, 130, 40);
    connect(pExit, &QPushButton::clicked, this, &PageUnInstallStart::OnCancelUninstall);
    connect(pConfirm, &QPushButton::clicked, this, &PageUnInstallStart::OnUninstall);
}

void PageUnInstallStart::OnCancelUninstall()
{
    emit SignalPageClose();
}

void PageUnInstallStart::OnUninstall()
{
    ConfirmDlg dlg(this, false);
    dlg.SetText(tr("Are you sure you want to uninstall %1?").arg(SetupProductTitle()));
    dlg.exec();
    // If the user declines here, nothing is sent and the page stays as it is.
    if (!dlg.IsAccepted())
        return;
    // GetInstance returns nullptr when no frame registered a manager; the feedback is then
    // skipped, but the page still advances.
    if (SetupManager* pManager = SetupManager::GetInstance())
    {
        UninstallFeedbackInfo stInfo;
        stInfo.strVersion = SetupConst::SETUP_VERSION;
        emit pManager->SignalUninstallFeedback(stInfo);
    }
    emit SignalNextPage(SetupConst::PAGE_UNINSTALL_ING, QString());
}
