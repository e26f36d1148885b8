#pragma once

#include "core/base/CatalogueText.h"

#include <QString>

namespace rz::catalogue {

constexpr int kCount = 439;

// The catalogue's text for a named entry.
QString text(Text entry);

// The entry by its number (1 to 439); an empty text outside that range. For the catalogue's own test, which compares
// every entry: the program reads entries by name only.
QString entry(int number);

// The fixed information shown by the commands that have no further function in this version.
inline QString notAvailableText()
{
    return text(Text::NotAvailable);
}

} // namespace rz::catalogue
