#pragma once

#include <QValidator>

#include <cstdint>

class QString;

// Range validator of numeric line edits with 64-bit bounds: a value above the maximum becomes the maximum; a
// value below the minimum stays Intermediate while typing can still reach the range, else becomes the minimum.
class RangeValidator : public QValidator
{
public:
    explicit RangeValidator(QObject* parent = nullptr);
    RangeValidator(qint64 nMin, qint64 nMax, QObject* parent = nullptr);
    ~RangeValidator() override;

    void SetRange(qint64 nMin, qint64 nMax);
    qint64 Minimum() const { return m_nMin; }
    qint64 Maximum() const { return m_nMax; }

    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;

private:
    // Whether more typing can still bring a value below the minimum into the range.
    bool CanBeCompleted(const QString& strInput) const;

    qint64 m_nMin = 0;
    qint64 m_nMax = 0;
};
