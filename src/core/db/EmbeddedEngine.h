#pragma once

#include <QString>

namespace rz::db {

// Configures the engine that runs inside this process. It must be called before the client library is used
// for the first time: the library reads its configuration folder and lock folder once.
//
// The program keeps its own configuration folder (a firebird.conf with ServerMode = Super, linked to the
// installed engine's plugins and messages) so that it runs as any user, and uses lockFolder for the engine's
// lock files. Every process that opens the same data folder must pass the same lock folder: the engine then
// refuses a second process with "in use" instead of letting two engines write one file.
//
// Returns an empty string on success, otherwise a message that says what is missing.
QString prepareEmbeddedEngine(const QString& lockFolder);

// The lock folder that belongs to a data folder.
QString lockFolderFor(const QString& dataFolder);

} // namespace rz::db
