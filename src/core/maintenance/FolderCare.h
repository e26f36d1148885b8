#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace rz::backup {

// What the program's start and every command of the administration tool do to a local data folder before
// anything else (the engine prepared, no database open yet):
// - a restore stopped half-way is finished or undone (recoverInterruptedRestore);
// - what interrupted backups and restores of this program left behind, in the data folder and in the folders
//   backups of it were written into, is removed (removeLeftovers, with this process's start as the limit);
// - a database that a backup stopped by a crash left held by the engine is released (db::endLeftoverHold).
// Returns what the user should be told; throws rz::Error when a restore can be neither finished nor undone (the
// program must not open the folder then).
QStringList recoverDataFolder(const QString& dataFolder);

// Removes from one folder what this program's backups and restores make while they work and a stop left
// behind, when it is older than `before` and no process of ours marks it in use: archives being written
// (".NAME-XXXXXX.partial"), archives unpacked for a check or a restore (".rozizoda-check-XXXXXX",
// ".rozizoda-restore-XXXXXX"), empty kept folders and unfinished journals. Nothing of another name, and never a
// kept folder that holds a file. Returns the names removed.
QStringList removeLeftovers(const QString& folder, const QDateTime& before);

// Remembers a folder a backup of the data folder is written into (".backup-folders" in the data folder, the
// latest few), so that recoverDataFolder() looks after what an interrupted backup leaves there too.
void rememberBackupFolder(const QString& dataFolder, const QString& folder);

// When this process started, as near as it is known.
QDateTime processStart();

} // namespace rz::backup
