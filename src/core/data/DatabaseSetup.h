#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace rz {

class Session;

namespace db {
class Connection;
}

namespace setup {

// Creates a database file with the whole schema and the initial content of a new data database: the
// settings row, the options row, the part conditions and the administrator. Fails if the file exists.
std::unique_ptr<Session> createDatabase(const QString& path, bool forcedWrites = true);

// Creates a new data database file (a local path) with the same content, but builds it under its unfinished
// name beside path and renames it into place only once it is complete and closed. A program stopped half way
// therefore never leaves a half-made database under the real name, only the unfinished file, which the next
// run removes and builds again. Fails if path exists.
void createDatabaseFile(const QString& path);

// The name a database file is built under before it is renamed into place.
QString unfinishedName(const QString& path);

// The initial rows of a new database (inside the caller's transaction or auto-committed).
void writeInitialContent(Session& session);

// Makes the declared indexes that a database made before them lacks (each in a transaction of its own, on
// tables the database has); returns their names. Quick when nothing is missing: one look at the catalogue.
QStringList addMissingIndexes(Session& session);

// Compares a database with the schema the program expects. Each difference is one line; an empty list
// means the database is as expected.
QStringList checkSchema(Session& session);

// What keeps a database from serving as this program's: checkSchema()'s differences, except those the program
// mends by itself at its start (an index, the search index's and the running totals' tables of a database made
// before them) and tables of other names, which it never touches. Empty for a database of this program; a
// database of another program lacks its tables.
QStringList schemaProblems(Session& session);

} // namespace setup
} // namespace rz
