/*
 * Keeps one style option per section that has a box, only section 0 as built, and uses its
 * State_On flag as the checked state. A section click toggles that state, repaints the section and
 * emits checkAllRows. SetChecked changes the state the same way but without the signal.
 * paintSection draws the normal header, then a checked or unchecked picture at the section's left
 * edge.
 */
#include "QCheckBoxHeader.h"

#include <QPainter>
#include <QPixmap>
#include <QStyleOptionButton>

namespace {

constexpr const char* CHECKED_PICTURE = ":/VdProvix/Resources/Skin/checkbox_check_n.png";
constexpr const char* UNCHECKED_PICTURE = ":/VdProvix/Resources/Skin/checkbox_uncheck_n.png";

} // namespace

QCheckBoxHeader::QCheckBoxHeader(Qt::Orientation orientation, QWidget* parent)
    : QHeaderView(orientation, parent)
{
    setSectionsClickable(true);
    m_mapCheckBoxes[0] = std::make_unique<QStyleOptionButton>();
    connect(this, &QHeaderView::sectionClicked, this, &QCheckBoxHeader::Clicked);
}

QCheckBoxHeader::~QCheckBoxHeader() = default;

bool QCheckBoxHeader::IsChecked(int nLogicalIndex) const
{
    const auto it = m_mapCheckBoxes.find(nLogicalIndex);
    return it != m_mapCheckBoxes.end() && (it->second->state & QStyle::State_On);
}

void QCheckBoxHeader::Clicked(int logicalIndex)
{
    const auto it = m_mapCheckBoxes.find(logicalIndex);
    // Clicks on sections without a box do nothing.
    if (it == m_mapCheckBoxes.end())
        return;
    // A box that was never set has neither On nor Off and counts as unchecked.
    const bool bChecked = !(it->second->state & QStyle::State_On);
    it->second->state = bChecked ? QStyle::State_On : QStyle::State_Off;
    updateSection(logicalIndex);
    emit checkAllRows(logicalIndex, bChecked);
}

void QCheckBoxHeader::SetChecked(int nLogicalIndex, bool bChecked)
{
    const auto it = m_mapCheckBoxes.find(nLogicalIndex);
    if (it == m_mapCheckBoxes.end())
        return;
    it->second->state = bChecked ? QStyle::State_On : QStyle::State_Off;
    updateSection(nLogicalIndex);
}

void QCheckBoxHeader::paintSection(QPainter* pPainter, const QRect& rect, int nLogicalIndex) const
{
    pPainter->save();
    // The painter state is saved around the base painting so its changes do not carry over to the
    // picture.
    QHeaderView::paintSection(pPainter, rect, nLogicalIndex);
    pPainter->restore();

    const auto it = m_mapCheckBoxes.find(nLogicalIndex);
    if (it == m_mapCheckBoxes.end())
        return;
    const QPixmap pixBox((it->second->state & QStyle::State_On) ? CHECKED_PICTURE : UNCHECKED_PICTURE);
    // A picture that fails to load leaves the section with no box drawn.
    if (pixBox.isNull())
        return;
    // The picture is centred vertically, then moved up one pixel: a 16-pixel picture in a 30-pixel
    // section starts 6 pixels below the top.
    const int nTop = rect.top() + (rect.height() - pixBox.height()) / 2 - 1;
    pPainter->drawPixmap(rect.left() + 2, nTop, pixBox);
}
