/*
 * First page of the install. It offers only the languages whose translation file exists and shows
 * an install folder that starts at the default and can be changed through Browse. Install requires
 * the agreement box to be ticked. The agreement link first points to a local license file and is
 * replaced when the manager answers the request sent at the end of the constructor. A language
 * change is applied on a later event-loop pass and retranslates the whole page. Install checks the
 * folder and passes it on through SignalNextPage.
 */
#include "PageInstallStart.h"

#include "ConfirmDlg.h"
#include "ISetupPlatform.h"
#include "SetupConstants.h"
#include "SetupGlobals.h"
#include "SetupManager.h"
#include "SetupPublic.h"

#include "foundation/AppPaths.h"
#include "os/CKnownFolders.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QUrl>

namespace {

// One offered language: its native display name, and the code that is stored as the combo item's
// data and matched against g_strSetupLanguage and the translation file names.
struct LANGUAGE_ITEM
{
    const char* szText;
    const char* szCode;
};

const LANGUAGE_ITEM LANGUAGES[] = {
    {"中文", "zh"}, {"English", "en"}, {"Indonesia", "id"}, {"ไทย", "th"}, {"Tiếng Việt", "vi"}, {"Türkçe", "tr"},
};

// The nearest folder of strPath that exists, for the disk checks of a folder still to be made.
QString NearestExistingFolder(const QString& strPath)
{
    QString strFolder = strPath;
    // Walks up through parents until one is a directory; e.g. "D:/Apps/X", where only "D:/"
    // exists, goes to "D:/Apps" and then to "D:/". It stops when path() returns its input, as at a
    // root, even if that does not exist. Empty input returns empty.
    while (!strFolder.isEmpty() && !QFileInfo(strFolder).isDir())
    {
        const QString strParent = QFileInfo(strFolder).path();
        if (strParent == strFolder)
            break;
        strFolder = strParent;
    }
    return strFolder;
}

QWidget* MakeRow(QWidget* pParent, const char* szName)
{
    auto* pRow = new QWidget(pParent);
    pRow->setObjectName(szName);
    // Without this attribute a plain child QWidget does not paint a background that the stylesheet
    // sets for its object name.
    pRow->setAttribute(Qt::WA_StyledBackground);
    return pRow;
}

} // namespace

PageInstallStart::PageInstallStart(QWidget* parent)
    : PageBase(parent)
{
    setFixedSize(600, 350);

    m_pVersion = new QLabel(this);
    m_pVersion->setObjectName("labelVersion");
    m_pVersion->setAlignment(Qt::AlignCenter);
    m_pVersion->setGeometry(0, 40, 600, 50);

    QWidget* pLangRow = MakeRow(this, "wgtLang");
    pLangRow->setGeometry(120, 115, 360, 36);
    auto* pLangLayout = new QHBoxLayout(pLangRow);
    pLangLayout->setContentsMargins(12, 0, 8, 0);
    m_pLangLabel = new QLabel(pLangRow);
    m_pCombLang = new QComboBox(pLangRow);
    m_pCombLang->setObjectName("combLang");
    m_pCombLang->setMaximumWidth(150);
    m_pCombLang->setMinimumWidth(150);
    m_pCombLang->setItemDelegate(new QStyledItemDelegate(m_pCombLang));
    pLangLayout->addWidget(m_pLangLabel);
    pLangLayout->addStretch();
    pLangLayout->addWidget(m_pCombLang);

    QWidget* pPathRow = MakeRow(this, "wgtPath");
    pPathRow->setGeometry(120, 163, 360, 36);
    auto* pPathLayout = new QHBoxLayout(pPathRow);
    pPathLayout->setContentsMargins(12, 0, 8, 0);
    m_pPath = new QLineEdit(pPathRow);
    m_pPath->setObjectName("lineEdit");
    // Read-only, so the folder changes only through Browse, which checks it, or through
    // RetranslatePage, which resets it to the default.
    m_pPath->setReadOnly(true);
    m_pBrowse = new QPushButton(pPathRow);
    m_pBrowse->setObjectName("btnBrowse");
    m_pBrowse->setFixedSize(48, 24);
    pPathLayout->addWidget(m_pPath);
    pPathLayout->addWidget(m_pBrowse);

    QWidget* pProtocolRow = new QWidget(this);
    pProtocolRow->setObjectName("wgtProtocol");
    pProtocolRow->setGeometry(120, 205, 360, 44);
    auto* pProtocolLayout = new QHBoxLayout(pProtocolRow);
    pProtocolLayout->setContentsMargins(0, 0, 0, 0);
    m_pProtocol = new QCheckBox(pProtocolRow);
    m_pProtocol->setObjectName("btnProtocol");
    m_pProtocol->setFixedSize(16, 16);
    m_pProtocolText = new QLabel(pProtocolRow);
    m_pProtocolText->setObjectName("labelProtocol");
    m_pProtocolText->setTextFormat(Qt::RichText);
    m_pProtocolText->setWordWrap(true);
    m_pProtocolText->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    pProtocolLayout->addWidget(m_pProtocol);
    pProtocolLayout->addWidget(m_pProtocolText, 1);

    m_pInstall = new QPushButton(this);
    m_pInstall->setObjectName("btnInstall");
    m_pInstall->setGeometry(240, 270, 120, 40);

    for (const LANGUAGE_ITEM& stItem : LANGUAGES)
        m_pCombLang->addItem(QString::fromUtf8(stItem.szText), QString(stItem.szCode));
    // findData returns -1 for a code that is not in the list, which leaves the combo with no
    // selection.
    m_pCombLang->setCurrentIndex(m_pCombLang->findData(g_strSetupLanguage));
    // Only languages whose translation ships are offered; nothing is connected yet, so this changes nothing.
    const QString strLangDir = GetAppDir() + SetupConst::LANG_FOLDER;
    // Going from the last item down keeps the indices still to be visited valid after each
    // removal.
    for (int i = m_pCombLang->count() - 1; i >= 0; --i)
    {
        if (!QFileInfo::exists(strLangDir + QString("/VdSetup_%1.qm").arg(m_pCombLang->itemData(i).toString())))
            m_pCombLang->removeItem(i);
    }

    RetranslatePage();

    if (SetupManager* pManager = SetupManager::GetInstance())
        connect(pManager, &SetupManager::SignalGetURLResponse, this, &PageInstallStart::OnGetUrlResp);
    connect(m_pProtocolText, &QLabel::linkActivated, this, &PageInstallStart::OnOpenUrl);
    connect(m_pInstall, &QPushButton::clicked, this, &PageInstallStart::OnBtnInstall);
    connect(m_pBrowse, &QPushButton::clicked, this, &PageInstallStart::OnBtnBrowse);
    connect(m_pCombLang, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &PageInstallStart::OnCombIndexChanged);
    // Sent only after the response is connected, so even a reply that arrives during the emit
    // reaches OnGetUrlResp.
    if (SetupManager* pManager = SetupManager::GetInstance())
        emit pManager->SignalGetURL("PC_SERVICE_AGREEMENT");
}

QString PageInstallStart::DefaultInstallFolder()
{
    // A refused mapping leaves the path box empty, which the install refuses with "Path is null.".
    const QString strParent = CKnownFolders::MapPath(SetupConst::DEFAULT_INSTALL_PARENT);
    return strParent.isEmpty() ? QString() : strParent + "/" + SetupConst::PRODUCT_TITLE;
}

QString PageInstallStart::InstallFolder() const
{
    return m_pPath->text();
}

void PageInstallStart::RetranslatePage()
{
    m_pInstall->setText(tr("install now"));
    m_pLangLabel->setText(tr("Select Language:"));
    m_pBrowse->setText(tr("Browse"));
    // Item texts are looked up by code in LANGUAGES and passed through tr, so the names can be
    // translated along with the rest of the page.
    for (int i = 0; i < m_pCombLang->count(); ++i)
    {
        const QString strCode = m_pCombLang->itemData(i).toString();
        for (const LANGUAGE_ITEM& stItem : LANGUAGES)
        {
            if (strCode == stItem.szCode)
                m_pCombLang->setItemText(i, tr(stItem.szText));
        }
    }
    // Every retranslation resets the path box to the default, so a language change replaces a
    // folder chosen with Browse.
    m_pPath->setText(DefaultInstallFolder());
    m_pVersion->setText(QString("%1 %2").arg(SetupProductTitle(), SetupConst::SETUP_VERSION));
    // Only zh has its own license and every other code uses the English one; e.g. "th" gives
    // license_en.txt. This also replaces any link the manager returned earlier.
    const QString strCode = m_pCombLang->currentData().toString() == "zh" ? "zh" : "en";
    OnGetUrlResp(QString("%1/license_%2.txt").arg(GetAppDir() + SetupConst::LICENSE_FOLDER, strCode));
}

void PageInstallStart::OnGetUrlResp(QString strUrl)
{
    // The URL is HTML-escaped because it goes into an href attribute of rich text. %1 opens the
    // link, %2 is the escaped product title and %3 closes it.
    const QString strLink = QString("<a style='color: #F18D00;' href=\"%1\">").arg(strUrl.toHtmlEscaped());
    m_pProtocolText->setText(
        tr("Read and agree to all the terms in the<br>%1%2 Service Agreement%3")
            .arg(strLink, SetupProductTitle().toHtmlEscaped(), "</a>"));
}

void PageInstallStart::OnOpenUrl(QString strUrl)
{
    SetupPlatform().OpenFile(strUrl);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(0, 0), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(this, &release);
}

void PageInstallStart::OnCombIndexChanged(int /*index*/)
{
    // The popup is closed first and the switch is deferred with a zero timer, so translations are
    // reloaded only after the combo has finished handling its own index change.
    m_pCombLang->hidePopup();
    QTimer::singleShot(0, this, &PageInstallStart::ApplyLanguageChange);
}

void PageInstallStart::ApplyLanguageChange()
{
    const QString strCode = m_pCombLang->currentData().toString();
    LoadSetupTranslation(strCode);
    g_strSetupLanguage = strCode;
    RetranslatePage();
}

void PageInstallStart::OnBtnBrowse()
{
    const QString strChosen = SetupPlatform().ChooseFolder(this, tr("Open Directory"), m_pPath->text());
    if (strChosen.isEmpty())
        return;
    QString strError;
    // The chosen folder itself is checked, since it exists. The product title folder is appended
    // only after both checks pass; e.g. "D:/Apps" becomes "D:/Apps/<title>".
    if (!SetupPublic::CheckPath(strChosen, strError) || !SetupPublic::CheckTargetDir(strChosen, strError))
    {
        ShowPrompt(strError);
        return;
    }
    QString strFolder = strChosen;
    const QString strTail = QString("/") + SetupConst::PRODUCT_TITLE;
    if (!strFolder.endsWith(strTail))
        strFolder += strTail;
    m_pPath->setText(strFolder);
}

void PageInstallStart::OnBtnInstall()
{
    if (!m_pProtocol->isChecked())
    {
        ShowPrompt(tr("Please read and agree to the \"%1 Service Agreement\"").arg(SetupProductTitle()));
        return;
    }
    // The default folder is checked too: a full volume would otherwise only show up as endless retries.
    const QString strFolder = m_pPath->text();
    QString strError;
    // The target folder usually does not exist yet, so the directory check runs on its nearest
    // existing ancestor.
    if (!SetupPublic::CheckPath(strFolder, strError) ||
        !SetupPublic::CheckTargetDir(NearestExistingFolder(strFolder), strError))
    {
        ShowPrompt(strError);
        return;
    }
    emit SignalNextPage(SetupConst::PAGE_INSTALL_ING, strFolder);
}

void PageInstallStart::OnPageClose()
{
    ConfirmDlg dlg(this, false);
    dlg.SetText(tr("Exit will interrupt the installation process, confirm to exit?"));
    dlg.exec();
    if (dlg.IsAccepted())
        emit SignalPageClose();
}

void PageInstallStart::ShowPrompt(const QString& strText)
{
    ConfirmDlg dlg(this, false);
    dlg.SetText(strText);
    dlg.exec();
}
