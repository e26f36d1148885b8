#pragma once

#include "core/base/CatalogueText.h"

#include <QString>

namespace rz::catalogue {

constexpr int kCount = 439;

// The numbered text of the message catalogue (1 to 439); an empty text outside that range.
QString text(int number);
inline QString text(Text entry)
{
    return text(static_cast<int>(entry));
}

// The fixed information shown by the commands that have no further function in this version.
inline QString notAvailableText()
{
    return text(Text::NotAvailable);
}

} // namespace rz::catalogue
