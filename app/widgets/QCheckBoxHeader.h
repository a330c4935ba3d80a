#pragma once

#include <QHeaderView>

#include <map>
#include <memory>

class QStyleOptionButton;

// Table header with a check-all box drawn in section 0; a click on it toggles the box and asks the table to
// check or uncheck every row.
class QCheckBoxHeader : public QHeaderView
{
    Q_OBJECT

public:
    explicit QCheckBoxHeader(Qt::Orientation orientation, QWidget* parent = nullptr);
    ~QCheckBoxHeader() override;

    // Sets the box without a signal, e.g. when the rows were checked one by one.
    void SetChecked(int nLogicalIndex, bool bChecked);
    bool IsChecked(int nLogicalIndex) const;

signals:
    void checkAllRows(int nLogicalIndex, bool bChecked);

public slots:
    void Clicked(int logicalIndex);

protected:
    void paintSection(QPainter* pPainter, const QRect& rect, int nLogicalIndex) const override;

private:
    std::map<int, std::unique_ptr<QStyleOptionButton>> m_mapCheckBoxes;
};
