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

// The initial rows of a new database (inside the caller's transaction or auto-committed).
void writeInitialContent(Session& session);

// Compares a database with the schema the program expects. Each difference is one line; an empty list
// means the database is as expected.
QStringList checkSchema(Session& session);

} // namespace setup
} // namespace rz
