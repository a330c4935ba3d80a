#pragma once

#include <QValidator>

#include <cstdint>

class QString;

// Validator of numeric port and count fields: a decimal 64-bit integer; 0 stands for the default login port,
// and a value outside the range (a negative one included) becomes the nearer bound, so the field always ends
// up holding a usable number.
class PortRangeValidator : public QValidator
{
    Q_OBJECT

public:
    PortRangeValidator(int64_t nMin, int64_t nMax, QObject* parent = nullptr);

    QValidator::State validate(QString& input, int& pos) const override;

    int64_t Minimum() const { return m_nMin; }
    int64_t Maximum() const { return m_nMax; }

private:
    const int64_t m_nMin;
    const int64_t m_nMax;
};
