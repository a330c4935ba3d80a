/*
 * Closing page after an uninstall: a centred message naming the product, and an OK button that
 * asks the wizard to close.
 */
#include "PageUnInstallEnd.h"

#include "SetupGlobals.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

PageUnInstallEnd::PageUnInstallEnd(QWidget* parent)
    : PageBase(parent)
{
    setFixedSize(600, 350);
    auto* pSuccess = new QWidget(this);
    pSuccess->setObjectName("wgtSuccess");
    pSuccess->setGeometry(0, 110, 600, 64);
    auto* pLayout = new QVBoxLayout(pSuccess);
    auto* pText = new QLabel(tr("Uninstalled %1").arg(SetupProductTitle()), pSuccess);
    pText->setObjectName("labBgText");
    pText->setAlignment(Qt::AlignCenter);
    pLayout->addWidget(pText);
    auto* pPicture = new QLabel(pSuccess);
    pPicture->setObjectName("labBgPic");
    pPicture->setFixedSize(64, 64);
    pPicture->setPixmap(QPixmap(":/img/pic_successfully.png"));
    // The picture is built but hidden and is not added to the layout, which holds only the text.
    pPicture->hide();
    auto* pOK = new QPushButton(tr("OK"), this);
    pOK->setObjectName("btnOK");
    pOK->setGeometry(240, 240, 120, 40);
    connect(pOK, &QPushButton::clicked, this, &PageUnInstallEnd::OnCloseUninstall);
}

void PageUnInstallEnd::OnCloseUninstall()
{
    // The same signal the base close slot emits, so OK ends the wizard the same way the title-bar
    // close does.
    emit SignalPageClose();
}
