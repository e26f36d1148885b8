/*
 * Runs the backup, restore and options commands of the main window, and the daily and closing
 * automatic backups. Each backup or restore runs as a BackgroundWork, a QObject child of the main
 * window named kWorkName. maintenanceRunning checks whether such a child exists, so a second job
 * is refused while one runs. The work runs on a std::thread with a backup::Control holding a
 * cancel flag and a progress callback. Progress is posted to the window's single progress window,
 * and the done callback comes back on the interface thread. The file dialogs are made once and
 * kept as named children of the window.
 */
#include "gui/maintenance/MaintenanceCommands.h"

#include "core/base/Catalogue.h"
#include "core/base/Clock.h"
#include "core/base/Error.h"
#include "core/base/MessageFunnel.h"
#include "core/base/StopSignals.h"
#include "core/data/DataFolder.h"
#include "core/data/Session.h"
#include "core/db/Connection.h"
#include "core/maintenance/Backup.h"
#include "core/maintenance/BackupRotation.h"
#include "gui/maintenance/OptionsWindow.h"
#include "gui/reports/DashboardPanel.h"
#include "gui/shell/DialogRunner.h"
#include "gui/shell/MainWindow.h"
#include "gui/shell/ProgressWindow.h"

#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QLocale>
#include <QPointer>
#include <QProgressBar>
#include <QTimer>
#include <optional>
#include <thread>

namespace rz::gui {

namespace {

// Object name that marks a job in progress. findChild looks for it, and a job clears it as soon as
// it ends.
const char* const kWorkName = "maintenanceWork";
const QString kFilter = QStringLiteral("Vozavorav Rozizoda Backup(*.blr)");

// A backup or an archive check running on a thread of its own. It lives as a child of the main window, so that
// closing the program in the middle stops the work (nothing half made is kept) and waits for it.
class BackgroundWork : public QObject
{
public:
    // Parented to the main window, so it is destroyed with the window if it has not been deleted
    // before.
    explicit BackgroundWork(MainWindow& window) : QObject(&window) { setObjectName(QLatin1String(kWorkName)); }
    // Raises the cancel flag that the work sees through Control, then waits for the thread, since
    // destroying a joinable std::thread ends the program.
    ~BackgroundWork() override
    {
        m_cancel = true;
        if (m_thread.joinable())
            m_thread.join();
    }

    // Runs work on the thread; the progress window shows its percentages; done runs on the interface thread
    // afterwards with the error (null when the work succeeded).
    void start(QPointer<ProgressWindow> progress, std::function<void(const backup::Control&)> work,
               std::function<void(const rz::Error*)> done)
    {
        // Every call back into the interface is queued to this object, so it runs on the thread
        // that owns the object rather than on the worker.
        m_thread = std::thread([this, progress, work = std::move(work), done = std::move(done)] {
            backup::Control control;
            control.cancel = &m_cancel;
            // Called from the worker. The QPointer check inside runs later on the interface thread
            // and skips the update if the progress window is gone by then.
            control.progress = [this, progress](int percent) {
                QMetaObject::invokeMethod(
                    this,
                    [progress, percent] {
                        if (progress) {
                            progress->bar()->setValue(percent);
                            // Draws the bar at once instead of waiting for the next paint pass.
                            progress->bar()->repaint();
                        }
                    },
                    Qt::QueuedConnection);
            };
            // Shared, so that the queued lambda can still read the error after the worker lambda
            // has returned.
            auto error = std::make_shared<std::optional<rz::Error>>();
            // Other standard exceptions are turned into rz::Error, so done sees a single error
            // type.
            try {
                work(control);
            } catch (const rz::Error& e) {
                *error = e;
            } catch (const std::exception& e) {
                *error = rz::Error(QString::fromLocal8Bit(e.what()));
            }
            QMetaObject::invokeMethod(
                this,
                [this, progress, error, done] {
                    // The worker posts this call as its last step, so the join waits only for the
                    // thread to finish returning.
                    if (m_thread.joinable())
                        m_thread.join();
                    setObjectName(QString()); // no longer running, even before it is gone
                    // deleteLater rather than delete, because this code is running inside a call
                    // delivered to the object itself.
                    deleteLater();
                    // The work is over: what came of it is said in a message, not left at "100%" on screen.
                    if (progress)
                        progress->hide();
                    // A null pointer means success. The error it points to exists only for the
                    // length of done.
                    done(error->has_value() ? &**error : nullptr);
                },
                Qt::QueuedConnection);
        });
    }

private:
    std::atomic<bool> m_cancel{false};
    std::thread m_thread;
};

// Returns the window's child dialog of that name, creating and setting it up on the first call
// only. Later calls return the same dialog, so it remembers the last folder and file used.
QFileDialog& keptDialog(MainWindow& window, const char* name, const QString& title, QFileDialog::AcceptMode mode)
{
    if (auto* d = window.findChild<QFileDialog*>(QLatin1String(name)))
        return *d;
    auto* d = new QFileDialog(&window, title);
    d->setObjectName(QLatin1String(name));
    d->setOption(QFileDialog::DontUseNativeDialog);
    d->setOption(QFileDialog::DontConfirmOverwrite); // asked through the program's own Yes/No question
    d->setAcceptMode(mode);
    // Save mode accepts a file that does not exist yet; open mode accepts only an existing one.
    d->setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    d->setNameFilter(kFilter);
    d->setDefaultSuffix(QStringLiteral("blr"));
    d->setSizeGripEnabled(true);
    d->setDirectory(datafolder::documentsFolder());
    return *d;
}

// The data folder: where the open database lives. A database on a server is backed up on the server.
QString localDataFolder(MainWindow& window)
{
    const QString database = window.shell().session->database();
    // A database on a server has no local folder to copy from, so it is refused before any work
    // starts.
    if (db::ConnectionTarget{database, {}}.isRemote())
        throw rz::Error(QStringLiteral("The database is on a Firebird server: its backup is made on the server."));
    return QFileInfo(database).absolutePath();
}

bool refuseWhileRunning(MainWindow& window)
{
    if (!maintenanceRunning(window))
        return false;
    window.shell().messages->inform(
        QStringLiteral("A backup or restore is still running. Please wait until it has finished."));
    return true;
}

// Reuses the main window's single progress window and resets it to 0. The QPointer returned lets
// later queued updates see whether the window was destroyed.
QPointer<ProgressWindow> showProgress(MainWindow& window, const QString& title)
{
    ProgressWindow* progress = window.progressWindow();
    progress->setWindowTitle(title);
    progress->bar()->setValue(0);
    progress->show();
    progress->raise();
    return progress;
}

// Steps, in order: refuse while a job runs, ask for the file, add the suffix, confirm a
// replacement, find the local data folder (which throws for a server), then start the work.
void runBackup(MainWindow& window)
{
    if (refuseWhileRunning(window))
        return;
    MessageFunnel& messages = *window.shell().messages;
    QFileDialog& dialog = backupFileDialog(window);
    if (execDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    QString file = dialog.selectedFiles().first();
    // Adds .blr only when there is no suffix at all: "monday" becomes "monday.blr", but
    // "monday.old" is left as typed.
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".blr");
    // This is the replace question that the dialog itself does not ask.
    if (QFileInfo::exists(file) &&
        !messages.ask(
            QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(QDir::toNativeSeparators(file))))
        return;
    try {
        const QString folder = localDataFolder(window);
        auto* work = new BackgroundWork(window);
        work->start(
            showProgress(window, QStringLiteral("Backup in Progress")),
            [folder, file](const backup::Control& c) { backup::writeBackup(folder, file, c); },
            [&messages](const rz::Error* e) {
                // messages is held by reference, so the shell's funnel must still exist when the
                // work ends.
                if (e)
                    messages.warn(e->userMessage());
                else
                    messages.inform(catalogue::text(Text::BackupSuccessful));
            });
    } catch (const rz::Error& e) {
        messages.warn(e.userMessage());
    }
}

// Works in two stages. The worker only prepares a PreparedRestore from the file. The question,
// showing the backup's date and any databases left out, and the apply step then run on the
// interface thread, with the apply inside reconnectAround.
void runRestore(MainWindow& window)
{
    if (refuseWhileRunning(window))
        return;
    MessageFunnel& messages = *window.shell().messages;
    QFileDialog& dialog = restoreFileDialog(window);
    if (execDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString file = dialog.selectedFiles().first();
    try {
        const QString folder = localDataFolder(window);
        // Filled by the worker lambda and used by the done lambda, so both share the holder.
        auto prepared = std::make_shared<std::unique_ptr<backup::PreparedRestore>>();
        auto* work = new BackgroundWork(window);
        // The window can be gone when done runs. w then reads null and the prepared restore is
        // dropped without asking.
        QPointer<MainWindow> w(&window);
        work->start(
            showProgress(window, QStringLiteral("Reading the Backup")),
            [prepared, file, folder](const backup::Control& c) {
                *prepared = backup::PreparedRestore::prepare(file, folder, c);
            },
            [prepared, w, &messages](const rz::Error* e) {
                if (e) {
                    messages.warn(e->userMessage());
                    return;
                }
                if (!w)
                    return;
                const backup::Manifest& m = (*prepared)->manifest();
                // The manifest's time is shown in local time, in the long format of the current
                // locale.
                const QString taken = QLocale().toString(m.created.toLocalTime(), QLocale::LongFormat);
                QString question = QStringLiteral("Restore the backup taken on %1?\n\nThe data stored now is "
                                                  "replaced by the data of that day.")
                                       .arg(taken);
                if (!m.leftOut.isEmpty())
                    question += QStringLiteral("\n\nNot restored, as they are not Rozizoda's databases: %1")
                                    .arg(m.leftOut.join(QStringLiteral(", ")));
                if (!messages.ask(question))
                    return;
                try {
                    // A false result from reconnectAround shows no success message; a thrown error
                    // is shown as a warning.
                    if (w->reconnectAround([&] { (*prepared)->apply(); }))
                        messages.inform(catalogue::text(Text::RestoreSuccessful));
                } catch (const rz::Error& failure) {
                    messages.warn(failure.userMessage());
                }
                // Releases the prepared restore once it has been applied or has failed.
                prepared->reset();
            });
    } catch (const rz::Error& e) {
        messages.warn(e.userMessage());
    }
}

// Starts an automatic backup on the worker thread; finished runs on the interface thread once it has ended and
// its outcome has been shown. False when none was started (a database on a server, or no session).
bool startAutomaticBackup(MainWindow& window, const backup::RotationSettings& settings,
                          std::function<void()> finished = {})
{
    // The session is null when no database is open.
    const Session* session = window.session();
    if (!session || db::ConnectionTarget{session->database(), {}}.isRemote())
        return false;
    const QString folder = QFileInfo(session->database()).absolutePath();
    MessageFunnel& messages = *window.shell().messages;
    QPointer<MainWindow> w(&window);
    QPointer<ProgressWindow> progress = showProgress(window, QStringLiteral("Automatic Backup in Progress"));
    auto* work = new BackgroundWork(window);
    // Filled by the worker and read by done.
    auto outcome = std::make_shared<backup::RotationResult>();
    work->start(
        progress,
        [folder, settings, outcome](const backup::Control& c) {
            *outcome = backup::writeAutomaticBackup(folder, settings, c);
        },
        [w, outcome, &messages, finished](const rz::Error* e) {
            // A failure, and older backups that could not be removed, are reported. A clean run
            // shows no message.
            if (e)
                messages.warn(QStringLiteral("The automatic backup failed.\n\n%1").arg(e->userMessage()));
            else {
                if (!outcome->notRemoved.isEmpty())
                    messages.warn(QStringLiteral("The automatic backup %1 was written and checked, but these older "
                                                 "backups could not be removed:\n%2")
                                      .arg(QDir::toNativeSeparators(outcome->archive),
                                           outcome->notRemoved.join(QLatin1Char('\n'))));
            }
            // Refreshed after success or failure, provided the window and its dashboard still
            // exist.
            if (w && w->dashboard())
                w->dashboard()->refresh();
            // Runs last, after any message, so a caller waiting on it goes on only once the
            // outcome has been shown.
            if (finished)
                finished();
        });
    return true;
}

// Lets the interface answer for a moment while waiting for the worker thread.
void waitABit()
{
    // A local event loop ended by a 20 ms timer. Events keep flowing in the meantime, including
    // the queued done call of the job being waited for.
    QEventLoop loop;
    QTimer::singleShot(20, &loop, &QEventLoop::quit);
    loop.exec();
}

void runOptions(MainWindow& window)
{
    editOptions(window.shell(), &window);
    // Read again in every case: Cancel or a failure leaves the row as it is stored, which another workstation
    // may have changed.
    try {
        window.loadOptionCache();
    } catch (const rz::Error& e) {
        window.shell().messages->warn(e.userMessage());
    }
}

} // namespace

QFileDialog& backupFileDialog(MainWindow& window)
{
    return keptDialog(window, "backupFileDialog", QStringLiteral("Backup Vozavorav Rozizoda Database"),
                      QFileDialog::AcceptSave);
}

QFileDialog& restoreFileDialog(MainWindow& window)
{
    return keptDialog(window, "restoreFileDialog", QStringLiteral("Restore Vozavorav Rozizoda Database"),
                      QFileDialog::AcceptOpen);
}

bool maintenanceRunning(const MainWindow& window)
{
    // A job loses kWorkName as soon as its done call starts, so from inside done this already
    // returns false.
    return window.findChild<QObject*>(QLatin1String(kWorkName)) != nullptr;
}

// Does nothing without a session or while a job runs. dailyBackupDue decides from the settings,
// the last automatic backup found in the data folder, and today's date. A database on a server is
// left for startAutomaticBackup to refuse.
void runDailyBackupIfDue(MainWindow& window)
{
    const backup::RotationSettings settings = backup::RotationSettings::load();
    const Session* session = window.session();
    if (!session || maintenanceRunning(window))
        return;
    const QString folder = QFileInfo(session->database()).absolutePath();
    if (!backup::dailyBackupDue(settings, backup::lastAutomaticBackup(folder), clock::today()))
        return;
    startAutomaticBackup(window, settings);
}

void runClosingBackup(MainWindow& window)
{
    const backup::RotationSettings settings = backup::RotationSettings::load();
    // Needs closing backups switched on and a folder set. A closing backup already under way is
    // not repeated.
    if (!settings.whenClosing || settings.folder.isEmpty() || closingBackupRunning(window))
        return;
    window.setProperty("closingBackup", true); // a second close while it runs does not start another
    // A backup still running (the day's first, or one the user started) finishes first: two backups never
    // hold the databases at once.
    while (maintenanceRunning(window) && !stopsignals::received())
        waitABit();
    // Set by the finished callback. The loop below keeps events flowing until then, or until a
    // stop signal ends the wait early.
    auto ended = std::make_shared<bool>(false);
    if (!stopsignals::received() && startAutomaticBackup(window, settings, [ended] { *ended = true; }))
        while (!*ended && !stopsignals::received())
            waitABit();
    // Cleared whether the backup ran, could not start, or was cut short by a stop signal.
    window.setProperty("closingBackup", false);
}

bool closingBackupRunning(const MainWindow& window)
{
    // Reads the dynamic property that runClosingBackup sets; an unset property reads as false.
    return window.property("closingBackup").toBool();
}

void installMaintenanceCommands(MainWindow& window)
{
    // The window is captured by reference, so it must outlive the commands it holds.
    window.setCommand(QStringLiteral("backupAction"), [&window] { runBackup(window); });
    window.setCommand(QStringLiteral("restoreAction"), [&window] { runRestore(window); });
    window.setCommand(QStringLiteral("optionsAction"), [&window] { runOptions(window); });
}

} // namespace rz::gui
