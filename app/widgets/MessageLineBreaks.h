#pragma once

#include <QString>

// Chinese has no spaces, so a line may break between any two characters and split a word. The text returned
// has a word joiner (U+2060, drawn as nothing) between neighbouring Han characters, and between a Han character
// and a digit or letter beside it, so lines break at punctuation and spaces; a clause too long for a line still
// breaks anywhere when laid out with QTextOption::WrapAtWordBoundaryOrAnywhere. Other text is returned as is.
QString KeepWordsTogether(const QString& strText);
