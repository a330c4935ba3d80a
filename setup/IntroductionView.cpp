/*
 * Builds one fixed 580x350 slide. A horizontal layout gives the picture all the stretch, and
 * beside it sits a 270-pixel column holding a title label and a description label. All three start
 * hidden, so only the picture shows. The object names let style sheets address each part.
 */
#include "IntroductionView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

IntroductionView::IntroductionView(const QString& strId, const QString& strPicture, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(strId);
    setFixedSize(580, 350);
    auto* pLayout = new QHBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    m_pImage = new QLabel(this);
    m_pImage->setObjectName("labelImage");
    m_pImage->setAlignment(Qt::AlignCenter);
    m_pImage->setPixmap(QPixmap(strPicture));
    auto* pColumn = new QWidget(this);
    pColumn->setFixedWidth(270);
    auto* pColumnLayout = new QVBoxLayout(pColumn);
    m_pTitle = new QLabel(pColumn);
    m_pTitle->setObjectName("labelTitle");
    m_pDesc = new QLabel(pColumn);
    m_pDesc->setObjectName("labelDesc");
    pColumnLayout->addWidget(m_pTitle);
    pColumnLayout->addWidget(m_pDesc);
    m_pTitle->hide();
    m_pDesc->hide();
    // A hidden widget takes no space in its layout, so the picture label gets the full width.
    pColumn->hide();
    pLayout->addWidget(m_pImage, 1);
    pLayout->addWidget(pColumn);
}
