#include "CSDCardInfoUI.h"

#include "widgets/CNotifyDlg.h"

#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

CSDCardInfoUI::CSDCardInfoUI(QWidget* parent)
    : QWidget(parent)
{
    InitUI();
    setFocus();
}

CSDCardInfoUI::~CSDCardInfoUI() = default;

void CSDCardInfoUI::InitUI()
{
    setObjectName("SDCardInfoUI");
    auto* pLabType = new QLabel(tr("Card Reader Type"), this);
    auto* pRadioReader = new QRadioButton(tr("Tavrin Card Reader"), this);
    pRadioReader->setChecked(true);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(10, 10, 0, 10);
    pLayout->addWidget(pLabType);
    pLayout->addWidget(pRadioReader);
    pLayout->addStretch();

    m_pNotifyDlg = new CNotifyDlg(this);
    m_pNotifyDlg->SetFadeEffect(false, true, 200, 200);
    PostInitUI();
}

int CSDCardInfoUI::Activate(const QVariant& /*param*/)
{
    return 0;
}

int CSDCardInfoUI::DoCommand(const std::string& command, const QVariant& /*param*/)
{
    // No drive monitor runs yet, so no reader can report itself.
    if (command == "Refresh")
        m_pNotifyDlg->ShowMsg(tr("Tavrin card reader is not inserted or abnormal."), NOTIFY_OK, false);
    return 0;
}

void CSDCardInfoUI::SetContext(void* first, void* second)
{
    m_pContext[0] = first;
    m_pContext[1] = second;
}
