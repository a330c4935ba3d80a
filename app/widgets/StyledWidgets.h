#pragma once

#include <QString>
#include <QStringList>

class QComboBox;
class QCustomRadioBox;
class QLabel;
class QPushButton;
class QWidget;

// Ready-styled controls for the configuration forms; each is a child of parent. The application style sheet
// draws them through the dynamic properties set here ("devmanger", "nav").
QPushButton* CreateTopButton(const QString& strText, QWidget* parent);
// The box ignores the mouse wheel, so scrolling a form never changes a setting by accident.
QComboBox* CreateComboBox(const QStringList& lstItems, QWidget* parent);
QLabel* CreateSplitLine(QWidget* parent);
QLabel* CreateHeadLabel(const QString& strText, QWidget* parent);
// szSlot is a slot of parent in the toolkit's string form (SLOT(...)); it receives the box's clicked().
QCustomRadioBox* CreateNavRadioBox(const QString& strText, QWidget* parent, const char* szSlot);
