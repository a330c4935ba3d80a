#pragma once

#include <QLineEdit>
#include <QString>

// IPv4 address field made of four number fields that the cursor walks through as on a keypad. The outer line
// edit only draws the frame and the dots; typing happens in the parts.
class QIPLineEdit : public QLineEdit
{
    Q_OBJECT

public:
    enum { PART_COUNT = 4 };

    explicit QIPLineEdit(QWidget* parent = nullptr);

    // Hides QLineEdit::setText: fills the parts without any change signal.
    void setText(const QString& ip);
    // The four parts joined with "."; empty parts stay empty ("..." for an untouched field).
    QString text() const;

    QLineEdit* Part(int nIndex) const;

public slots:
    void SlotTextChanged(QString strIP);

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;
    void paintEvent(QPaintEvent* pEvent) override;

private:
    int PartIndex(const QObject* pObject) const;
    void FocusPart(int nIndex, bool bSelectAll, bool bCursorAtEnd);
    void SetPartText(int nIndex, const QString& strText);

    QLineEdit* m_pParts[PART_COUNT] = {};
    // The part the focus last moved into by itself after a full part, until the next key or click. A full
    // stop typed right then is the separator the user meant, already passed.
    QLineEdit* m_pAutoEntered = nullptr;
};
