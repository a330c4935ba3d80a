#pragma once

#include <QString>

class QCollator;

// Orderings of the device table's columns. Texts compare by the default locale's collation in numeric mode, so
// "IPC2" comes before "IPC10"; addresses, ports and MAC keys compare as numbers when both sides are numbers.

bool CollateLessThan(const QString& strA, const QString& strB);
// Numeric when both are dotted quads, else by collation.
bool IPLessThan(const QString& strA, const QString& strB);
// Numeric when both are decimal integers, else by collation.
bool PortLessThan(const QString& strA, const QString& strB);
// Numeric when both are hexadecimal numbers, else plain text order.
bool MacLessThan(const QString& strA, const QString& strB);
// Exactly twelve hexadecimal digits.
bool IsHex12(const QString& str);

// The collator behind CollateLessThan (this thread's), and a number that changes whenever it is opened again
// for another locale, so that sort keys made with an older one are not compared with new ones.
const QCollator& NumericCollator();
int NumericCollatorGeneration();
