#include "StyledWidgets.h"

#include "CWheelBlocker.h"
#include "QCustomRadioBox.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStyledItemDelegate>

QPushButton* CreateTopButton(const QString& strText, QWidget* parent)
{
    auto* pButton = new QPushButton(strText, parent);
    pButton->setProperty("devmanger", "top");
    pButton->setMinimumSize(90, 35);
    return pButton;
}

QComboBox* CreateComboBox(const QStringList& lstItems, QWidget* parent)
{
    auto* pCombo = new QComboBox(parent);
    pCombo->addItems(lstItems);
    pCombo->setMinimumSize(90, 30);
    pCombo->setItemDelegate(new QStyledItemDelegate(pCombo));
    pCombo->setStyleSheet("QComboBox QAbstractItemView { background-color: #FFFFFF; }");
    CWheelBlocker::Install(pCombo);
    return pCombo;
}

QLabel* CreateSplitLine(QWidget* parent)
{
    auto* pLine = new QLabel(parent);
    pLine->setMaximumHeight(2);
    pLine->setStyleSheet("QLabel{background-color: #EDEFF5;}");
    return pLine;
}

QLabel* CreateHeadLabel(const QString& strText, QWidget* parent)
{
    auto* pLabel = new QLabel(strText, parent);
    pLabel->setStyleSheet("QLabel{background: transparent; font: bold 13px; color: #000000;}"
                          "QLabel:disabled{color: #BCBCBC;}");
    pLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return pLabel;
}

QCustomRadioBox* CreateNavRadioBox(const QString& strText, QWidget* parent, const char* szSlot)
{
    auto* pRadio = new QCustomRadioBox(parent);
    pRadio->setText(strText);
    pRadio->setMinimumHeight(35);
    pRadio->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Minimum);
    pRadio->setProperty("nav", "top");
    if (parent && szSlot)
        QObject::connect(pRadio, SIGNAL(clicked()), parent, szSlot);
    return pRadio;
}
