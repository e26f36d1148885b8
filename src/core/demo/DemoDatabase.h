#pragma once

#include "core/demo/DemoGenerator.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace rz {
class MessageFunnel;
}

namespace rz::setup {

// Creates the data folder with DATA.FDB and DEMO.FDB where they are missing; DEMO.FDB is filled with
// demonstration data of the given size. Returns the names of the files it created. (The administration tool's
// "init": whoever runs it asks for the files.)
QStringList initDataFolder(const QString& folder, const DemoSize& demo,
                           const std::function<void(qint64, qint64)>& progress = {});

// A data folder is new when it holds neither DATA.FDB nor DEMO.FDB. The unfinished files of an interrupted
// first start (DATA.FDB.new, DEMO.FDB.new) and the lock folder do not count: a first start that was stopped
// half way is still a first start.
bool isNewDataFolder(const QString& folder);

// What the start-up makes in the data folder before it opens a database in it:
// - a new data folder gets both files, without a word;
// - in a folder that was used before, a missing DEMO.FDB is built again (it holds demonstration data only);
// - a missing DATA.FDB in a folder that was used before means the shop's own data has gone astray. When the
//   data database is the one chosen, the user is told which file is missing and asked whether an empty
//   database should take its place; No creates nothing and returns false (the program then ends). When the
//   demonstration database is chosen, DATA.FDB is left missing. When a restore that did not finish kept a copy
//   of it aside, nothing is asked or made: the user is told where the copy is and false is returned.
// A file that is there is never replaced, whatever state it is in.
bool prepareDataFolder(const QString& folder, bool dataChosen, const DemoSize& demo, MessageFunnel& messages,
                       const std::function<void(qint64, qint64)>& progress = {});

// The question asked when DATA.FDB is missing from a data folder that was used before.
QString missingDataQuestion(const QString& file);
// The warning shown instead when copies of it kept aside by an unfinished restore lie in the data folder
// (datafolder::keptCopies): the program then ends without making anything.
QString keptDataMessage(const QString& file, const QStringList& kept);

// (Re)creates a demonstration database file at path.
void createDemoDatabase(const QString& path, const DemoSize& demo,
                        const std::function<void(qint64, qint64)>& progress = {});

} // namespace rz::setup
