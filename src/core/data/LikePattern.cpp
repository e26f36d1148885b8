/*
 * Builds LIKE patterns in which the typed characters %, _ and the escape character match only
 * themselves.
 */
#include "core/data/LikePattern.h"

namespace rz {

QString likeEscapeClause()
{
    return QStringLiteral(" escape '") + QChar(kLikeEscape) + QLatin1Char('\'');
}

QString likeEscaped(const QString& text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        // Example: "50%" becomes "50\%", and likeContaining turns it into "%50\%%".
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QChar(kLikeEscape))
            escaped += QChar(kLikeEscape);
        escaped += c;
    }
    return escaped;
}

QString likeContaining(const QString& text)
{
    return QLatin1Char('%') + likeEscaped(text) + QLatin1Char('%');
}

QString likeEndingWith(const QString& text)
{
    return QLatin1Char('%') + likeEscaped(text);
}

} // namespace rz
