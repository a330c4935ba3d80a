/*
 * Closing page after an install. It offers two options, both ticked by default: run the program
 * and create a desktop shortcut. SetPageParam must come first, because it turns the install folder
 * into the program path that both actions use. The Finished button runs the shortcut step, starts
 * the program if asked, then asks to close. The title-bar close runs only the shortcut step.
 */
#include "PageInstallEnd.h"

#include "ISetupPlatform.h"
#include "SetupConstants.h"
#include "SetupGlobals.h"
#include "SetupPublic.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

PageInstallEnd::PageInstallEnd(QWidget* parent)
    : PageBase(parent)
{
    setFixedSize(602, 350);
    m_pFinished = new QLabel(tr("Install Finished"), this);
    m_pFinished->setObjectName("labelFinishedText");
    m_pFinished->setAlignment(Qt::AlignCenter);
    m_pFinished->setGeometry(0, 60, 602, 50);

    auto* pCheckArea = new QWidget(this);
    pCheckArea->setObjectName("wgtCheckArea");
    pCheckArea->setGeometry(201, 135, 260, 70);
    auto* pCheckLayout = new QVBoxLayout(pCheckArea);
    pCheckLayout->setContentsMargins(0, 0, 0, 0);
    m_pOpenApp = new QCheckBox(tr("Run %1").arg(SetupProductTitle()), pCheckArea);
    m_pOpenApp->setObjectName("btnOpenApp");
    m_pOpenApp->setChecked(true);
    m_pDesktop = new QCheckBox(tr("Create desktop shortcut"), pCheckArea);
    m_pDesktop->setObjectName("btnCreateDesktop");
    m_pDesktop->setChecked(true);
    pCheckLayout->addWidget(m_pOpenApp);
    pCheckLayout->addWidget(m_pDesktop);

    m_pBtnFinished = new QPushButton(tr("Finished"), this);
    m_pBtnFinished->setObjectName("btnFinished");
    m_pBtnFinished->setGeometry(241, 250, 120, 40);

    // Built as the design has them, but hidden: their pictures are not shipped.
    auto* pIcon = new QLabel(this);
    pIcon->setObjectName("labelFinishedIcon");
    pIcon->setFixedSize(56, 56);
    pIcon->setPixmap(QPixmap(":/img/pic_successfully.png"));
    pIcon->hide();
    auto* pLine = new QFrame(this);
    pLine->setObjectName("line");
    pLine->setFixedSize(1, 56);
    pLine->hide();
    auto* pPanel = new QWidget(this);
    pPanel->setObjectName("widget_2");
    pPanel->setFixedSize(120, 177);
    auto* pCode = new QLabel(pPanel);
    pCode->setObjectName("labelCode");
    pCode->setFixedSize(110, 110);
    pCode->setPixmap(QPixmap(g_strSetupLanguage == "zh" ? ":/img/pic_qrcode.png" : ":/img/pic_qrcode_en.png"));
    auto* pCaption = new QLabel(tr("Scan the code to download the Tavrin Provix App"), pPanel);
    pCaption->setObjectName("label");
    pPanel->hide();

    connect(m_pBtnFinished, &QPushButton::clicked, this, &PageInstallEnd::OnBtnFinished);
}

void PageInstallEnd::SetPageParam(QString strParam)
{
    // Appends "/" and the product title unless they are already there, then the program file name;
    // e.g. "D:/Apps" becomes "D:/Apps/<title>/<program file>".
    QString strFolder = strParam;
    const QString strTail = QString("/") + SetupConst::PRODUCT_TITLE;
    if (!strFolder.endsWith(strTail))
        strFolder += strTail;
    m_strExe = strFolder + "/" + SetupConst::PROGRAM_FILE;
}

void PageInstallEnd::CreateShortcutWhenTicked()
{
    // Shared by both ways out, so the shortcut option is honoured whether the user presses
    // Finished or closes the window.
    if (m_pDesktop->isChecked())
        SetupPublic::CreateDesktopShortcut(m_strExe, SetupConst::PRODUCT_TITLE);
}

void PageInstallEnd::OnBtnFinished()
{
    CreateShortcutWhenTicked();
    if (m_pOpenApp->isChecked())
        SetupPlatform().StartDetached(m_strExe, {}, QFileInfo(m_strExe).path());
    emit SignalPageClose();
}

void PageInstallEnd::OnPageClose()
{
    CreateShortcutWhenTicked();
    emit SignalPageClose();
}
