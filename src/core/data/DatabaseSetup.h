#pragma once

#include "data/DemoGenerator.h"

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

// Creates the data folder with DATA.FDB and DEMO.FDB where they are missing; DEMO.FDB is filled with
// demonstration data of the given size. Returns the names of the files it created.
QStringList initDataFolder(const QString& folder, const DemoSize& demo,
                           const std::function<void(qint64, qint64)>& progress = {});

// (Re)creates a demonstration database file at path.
void createDemoDatabase(const QString& path, const DemoSize& demo,
                        const std::function<void(qint64, qint64)>& progress = {});

// Compares a database with the schema the program expects. Each difference is one line; an empty list
// means the database is as expected.
QStringList checkSchema(Session& session);

} // namespace setup
} // namespace rz
