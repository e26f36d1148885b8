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
// The configuration folder decides which libraries the engine loads into this process, so it lives where only
// this user can write (see engineConfigFolder). Returns an empty string on success, otherwise a message that
// says what is missing or what was refused.
QString prepareEmbeddedEngine(const QString& lockFolder);

// The lock folder that belongs to a data folder.
QString lockFolderFor(const QString& dataFolder);

// Where the engine's configuration folder is made, and what went into it.
struct EngineFolder
{
    QString path;         // the folder, made and filled; empty when refused
    QString problem;      // why it was refused, naming the folder; empty on success
    bool passing = false; // made for this process only: removed when the process ends
};

// Makes the engine's configuration folder for the installed engine in engineFolder:
// - under runtimeFolder (the session's $XDG_RUNTIME_DIR) as "rozizoda-firebird" when that folder is a real
//   folder (no link on its way) of this user that no one else may enter; a "rozizoda-firebird" found there
//   must be a folder of this user that no one else can write, or it is refused, never followed;
// - otherwise a folder of a fresh random name under tempFolder, made private by mkdtemp and removed when the
//   process ends.
// The links to the engine's plugins and messages and the firebird.conf are made afresh inside the folder
// through its open handle (a planted link is replaced, not followed) and read back before they are trusted.
EngineFolder engineConfigFolder(const QString& engineFolder, const QString& runtimeFolder, const QString& tempFolder);

} // namespace rz::db
