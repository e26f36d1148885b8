/*
 * Counts characters as the database does and tests texts for lone surrogate halves.
 */
#include "core/base/Characters.h"

namespace rz {

int characterCount(const QString& text)
{
    int count = 0;
    for (qsizetype i = 0; i < text.size(); ++i, ++count)
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
    return count;
}

bool isWholeText(const QString& text)
{
    return text.isValidUtf16();
}

} // namespace rz
