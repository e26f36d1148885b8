#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <optional>
#include <span>

namespace rz {

class Session;

// The search index: for the columns the quick searches look inside ("Smi" anywhere in a surname), every
// three-character piece of each row's text, in capitals, with the row's key (table SEARCHGRAMS). Triggers on the
// indexed tables keep it in the same transaction as the row. A search first takes the keys of the rows that hold
// the rarest piece of the typed text, then runs its own condition on those rows only: the same rows, without
// reading the whole table. Texts of fewer than three characters give no piece and are searched as before.
namespace searchindex {

// One indexed column: SEARCHGRAMS.SRC = id.
struct Source
{
    int id;
    const char* table;
    const char* keyColumn;
    const char* column;
};

std::span<const Source> sources();
// The source for a table's column (names in any case); null when that column is not indexed.
const Source* source(const QString& table, const QString& column);

// The procedure and triggers that keep the index, made after the tables.
QStringList creationStatements();
// The row that says the index is complete: written with the last piece of a fill, and by a new database.
QString completeMarkerStatement();

// Whether the database has a complete index. A database made before the index, or whose filling was cut
// short, has none: install() gives it one.
bool isComplete(Session& session);

// Gives the database the index: makes the procedure and triggers where they are missing, then fills the table
// from the rows stored, in one transaction (a fill cut short leaves nothing half done, and the next start
// fills again). progress(done, total) is called between batches.
void install(Session& session, const std::function<void(qint64, qint64)>& progress = {});

// The pieces of a search text, every character of it taken as typed (the searches escape LIKE's wildcards),
// counted in characters (a character outside the basic plane is one character, as in the database), each piece
// three characters.
QStringList pieces(const QString& upperText);

// The keys, in ascending order, of the rows whose indexed column holds the text's rarest piece (none when a
// piece is held by no row): every row the LIKE finds is among them. Empty optional when the text has no piece, or when
// more than limit rows hold even the rarest piece (the search then reads as before: with that many matches its first
// rows come at once).
std::optional<QList<int>> candidates(Session& session, const Source& source, const QString& upperText, int limit);

// candidates() remembers, for the program's life, the pieces it found held by more rows than the limit, and
// does not count them again. Forgets them (for tests).
void forgetCommonPieces();

// A condition "key in (?, ...)" for a list of keys, with its values: what a search adds to its own condition.
struct KeyList
{
    QString condition;
    QVariantList params;
};
KeyList keyList(const QString& keyExpression, const QList<int>& keys);

} // namespace searchindex
} // namespace rz
