#pragma once

#include <QString>

namespace rz {

// The number of characters of a text as the database counts them: a character outside the basic plane (most
// emoji, many rare letters) is one character, although it takes two of the program's 16-bit units. A lone
// half of such a character counts as one.
int characterCount(const QString& text);

// True when every character of the text is whole (no lone half of a two-unit character), so that it can be
// stored as it is.
bool isWholeText(const QString& text);

} // namespace rz
