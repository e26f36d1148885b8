#pragma once

#include <QString>

namespace rz {

// What a user types into a search box is looked for as it stands: "50%" finds a fifty per cent discount and
// "A_1" the part A_1, not every row. A search compares its column with LIKE against a bound pattern made here,
// with likeEscapeClause() written right after that pattern, so that the wildcards % and _ and the escape
// character itself, typed, are plain characters:
//
//     "lower(NAME) like ?" + likeEscapeClause(), bound to likeContaining(text.toLower())

// The escape character of every such pattern.
constexpr char16_t kLikeEscape = u'\\';

// " escape '\'": follows the pattern in the statement.
QString likeEscapeClause();

// The text with %, _ and the escape character each preceded by the escape character.
QString likeEscaped(const QString& text);

// A pattern for values that hold the text anywhere: "%" + escaped text + "%".
QString likeContaining(const QString& text);

// A pattern for values that end with the text: "%" + escaped text.
QString likeEndingWith(const QString& text);

} // namespace rz
