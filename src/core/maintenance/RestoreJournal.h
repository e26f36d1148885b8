#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace rz::backup {

class PassingFolder;

// Puts the unpacked files (`files`, DATA.FDB or DEMO.FDB, in `unpacked`, a passing folder inside the data folder)
// in place of the data folder's files of the same names, so that a stop at any moment (a kill, a power cut) leaves a
// folder that recoverInterruptedRestore() brings to the whole old state or the whole restored one:
// 1. a "kept" folder is made beside them;
// 2. the journal (".rozizoda-journal": the unpacked folder, the kept folder, each file with its size and digest
//    and whether the data folder had one) is written and, with every unpacked file and the folder's names,
//    forced to the disk;
// 3. each current file is moved into the kept folder and the restored one moved into its place;
// 4. the names are forced to the disk and the journal marked complete (".rozizoda-journal-done");
// 5. the unpacked and kept folders and then the journal are removed.
// A failure in step 3 puts every kept file back at once and throws; the unpacked folder stays for another try.
// The journal is locked while this runs, so that another process's recovery never acts on a restore in progress.
// afterEachFile is called with each file's name once it is in place.
void replaceUnderJournal(const QString& dataFolder, PassingFolder& unpacked, const QStringList& files,
                         const QDateTime& taken, const std::function<void(const QString& name)>& afterEachFile = {});

// Brings a restore that was stopped half-way to an end: with the journal of a complete restore, only its
// folders are removed; with an unfinished one, the restore is finished when every restored file is whole (its
// size and digest as the journal says), otherwise every kept file is put back. Without a journal, a DATA.FDB or
// DEMO.FDB missing from the folder while one kept copy of it lies in a kept folder (a restore stopped before
// journals were written) is put back. Nothing is done while another process of ours is restoring into the
// folder. Returns what the user should be told, one sentence each; empty when there was nothing to do. Throws
// rz::Error, touching nothing more, when the folder can be brought to neither state.
QStringList recoverInterruptedRestore(const QString& dataFolder);

// The journal's name in the data folder.
QString journalName();

namespace testing {
// Called after each step of replaceUnderJournal(), numbered from 1 (the test build ends the process there, to
// see that a stop after every step is recovered). The program sets none.
void setRestoreStepHook(void (*hook)(int step));
} // namespace testing

} // namespace rz::backup
