// Restores an archive into a data folder and ends the process at once after the given step of putting the files in
// place, as a kill or a power cut would: nothing is rolled back, no destructor runs. Step 0 lets the restore run
// to its end and prints how many steps it took.
//   restorestopper ARCHIVE FOLDER STEP
#include "core/base/Error.h"
#include "core/db/EmbeddedEngine.h"
#include "core/maintenance/Backup.h"
#include "core/maintenance/RestoreJournal.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>
#include <unistd.h>

namespace {

int g_stopAfter = 0;
int g_steps = 0;

// The exit status that tells the test the process stopped where it was told to.
constexpr int kStopped = 75;

void atStep(int step)
{
    g_steps = step;
    if (step == g_stopAfter)
        ::_exit(kStopped);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4)
        return 64;
    g_stopAfter = args[3].toInt();
    const QString problem = rz::db::prepareEmbeddedEngine(rz::db::lockFolderFor(args[2]));
    if (!problem.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(problem));
        return 2;
    }
    rz::backup::testing::setRestoreStepHook(&atStep);
    try {
        auto restore = rz::backup::PreparedRestore::prepare(args[1], args[2]);
        restore->apply();
    } catch (const rz::Error& e) {
        std::fprintf(stderr, "%s (%s)\n", qPrintable(e.userMessage()), qPrintable(e.detail()));
        return 2;
    }
    std::printf("steps %d\n", g_steps);
    return 0;
}
