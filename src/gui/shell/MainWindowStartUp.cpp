// The main window's start-up sequence, log off, closing, the status bar and the Main page.
#include "gui/shell/MainWindow.h"

#include "gui/reports/DashboardPanel.h"

#include "core/access/Login.h"
#include "core/base/Catalogue.h"
#include "core/base/Clock.h"
#include "core/base/Error.h"
#include "core/base/Formats.h"
#include "core/base/StopSignals.h"
#include "core/data/DataFolder.h"
#include "core/data/DatabaseSetup.h"
#include "core/data/Numbering.h"
#include "core/data/QueryModel.h"
#include "core/data/RecordDataset.h"
#include "core/data/RecordHelpers.h"
#include "core/data/RunningTotals.h"
#include "core/data/SearchIndex.h"
#include "core/data/Session.h"
#include "core/db/DbError.h"
#include "core/db/EmbeddedEngine.h"
#include "core/demo/DemoDatabase.h"
#include "core/maintenance/FirstRun.h"
#include "core/maintenance/FolderCare.h"
#include "core/maintenance/StartSettings.h"
#include "core/app/AppContext.h"
#include "core/app/SharedDatasets.h"
#include "core/workorders/WorkOrderList.h"
#include "gui/access/LoginFlow.h"
#include "gui/access/WorkerListWindow.h"
#include "gui/dialogs/Pickers.h"
#include "gui/maintenance/BusinessTypeWindow.h"
#include "gui/maintenance/DatabaseChoiceWindow.h"
#include "gui/maintenance/FeedbackWindow.h"
#include "gui/maintenance/MaintenanceCommands.h"
#include "gui/shell/AboutBox.h"
#include "gui/shell/CompanionFunnel.h"
#include "gui/shell/CompanionLibrary.h"
#include "gui/shell/DialogRunner.h"
#include "gui/shell/MessageDialog.h"
#include "gui/widgets/GridColumns.h"
#include "gui/widgets/GridExport.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QProgressDialog>
#include <QSettings>
#include <QStatusBar>
#include <QTableView>
#include <QTextBrowser>
#include <QTimer>

namespace rz::gui {

namespace {

// The information page shown on the Main page: a page that ships beside the program unless the
// configuration names another address.
QUrl infoPageAddress()
{
    const QString configured = QSettings(QStringLiteral("Vozavorav"), QStringLiteral("Rozizoda"))
                                   .value(QStringLiteral("Pages/Info"))
                                   .toString();
    if (!configured.isEmpty())
        return QUrl::fromUserInput(configured);
    return QUrl::fromLocalFile(QCoreApplication::applicationDirPath() + QStringLiteral("/info.html"));
}

// A database on a Firebird server when the configuration names one ("host" or "host/port"), with the
// server's own folder for the files; otherwise the file in the local data folder.
QString databaseTarget(const QString& localFolder, const QString& fileName)
{
    QSettings settings(QStringLiteral("Vozavorav"), QStringLiteral("Rozizoda"));
    const QString server = settings.value(QStringLiteral("Database/Server")).toString().trimmed();
    if (server.isEmpty())
        return QDir(localFolder).absoluteFilePath(fileName);
    QString folder = settings.value(QStringLiteral("Database/ServerFolder")).toString().trimmed();
    if (folder.isEmpty())
        folder = localFolder;
    if (!folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QLatin1Char('\\')))
        folder += QLatin1Char('/');
    return server + QLatin1Char(':') + folder + fileName;
}

// A database made before an index of the schema (the work order lines by work order and line) gets it at its
// first start: a few seconds on a large shop, once. When that fails the program works as before, only slower,
// and the next start tries again.
void prepareIndexes(ShellState& shell)
{
    try {
        setup::addMissingIndexes(*shell.session);
    } catch (const rz::Error& e) {
        shell.messages->warn(QStringLiteral("An index could not be added to this database; the program works as "
                                            "before, only slower on a large database.\n\n") +
                             e.userMessage());
    }
}

// A database made before the search index gets it once, at its first start, with the progress shown. When that
// fails the searches read the tables as before, and the next start tries again.
void prepareSearchIndex(ShellState& shell, QWidget* parent)
{
    try {
        // The Main tab's running totals: two counts, quick even on a large shop.
        if (!runningtotals::isComplete(*shell.session))
            runningtotals::install(*shell.session);
    } catch (const rz::Error& e) {
        shell.messages->warn(QStringLiteral("The figures of the Main tab could not be prepared for this database; "
                                            "they are counted as before, only slower on a large database.\n\n") +
                             e.userMessage());
    }
    try {
        if (searchindex::isComplete(*shell.session))
            return;
        QProgressDialog progress(QStringLiteral("Preparing the quick searches for this database (once)..."), {}, 0, 100,
                                 parent);
        progress.setWindowTitle(QStringLiteral("Search Index"));
        progress.setObjectName(QStringLiteral("searchIndexProgress"));
        progress.setMinimumDuration(0);
        progress.setValue(0);
        searchindex::install(*shell.session, [&progress](qint64 done, qint64 total) {
            progress.setValue(total > 0 ? int(done * 100 / total) : 100);
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    } catch (const rz::Error& e) {
        shell.messages->warn(QStringLiteral("The quick searches could not be prepared for this database; they work "
                                            "as before, only slower on a large database.\n\n") +
                             e.userMessage());
    }
}

} // namespace

void MainWindow::buildStatusBar()
{
    const int widths[3] = {300, 100, 100};
    for (int i = 0; i < 3; ++i) {
        m_panels[i] = new QLabel;
        m_panels[i]->setObjectName(QStringLiteral("statusPanel%1Label").arg(i + 1));
        m_panels[i]->setMinimumWidth(widths[i]);
        if (i > 0)
            m_panels[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        statusBar()->addPermanentWidget(m_panels[i], i == 0 ? 1 : 0);
    }
}

QString MainWindow::userPanelText() const
{
    return m_panels[1]->text();
}

QString MainWindow::datePanelText() const
{
    return m_panels[2]->text();
}

void MainWindow::updateDatePanel()
{
    m_panels[2]->setText(QLocale().toString(clock::today(), QLocale::LongFormat));
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!m_startUpRan && m_state == State::Created)
        QTimer::singleShot(0, this, &MainWindow::runStartUpSequence);
}

void MainWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // The window manager may give the focus to this window after a modal window opened over it (the database
    // choice at start, a moment after this window appeared): the keys would go to a window that takes none.
    // The window the user is answering gets the focus back.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != this && modal->isVisible()) {
            modal->raise();
            modal->activateWindow();
        }
}

void MainWindow::endApplication()
{
    m_state = State::Ended;
    if (m_quitOnEnd)
        QMetaObject::invokeMethod(
            qApp, [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
}

bool MainWindow::connectTo(const QString& database)
{
    try {
        m_app->attach(std::make_unique<Session>(
            db::Connection::attach({database, qEnvironmentVariable("ROZIZODA_DB_PASSWORD")})));
    } catch (const rz::Error& e) {
        shell().messages->plain(e.userMessage());
        return false;
    }
    configureGrid(m_grid, m_app->workOrderList(), workorders::workOrderListColumns());
    enableExport(m_grid, m_app->workOrderList(), QStringLiteral("work orders"), execDialog);
    return true;
}

bool MainWindow::openSettingsQuery(int* mset)
{
    // Every database the program makes has the settings table and its row. One without them was left half
    // made by an interrupted start of an earlier version, or is not a database of ours: the engine's words
    // ("Table unknown") would mean nothing to the shop.
    try {
        RecordHelpers& helpers = m_app->helpers();
        const std::optional<QVariant> setting = login::loginSetting(helpers);
        if (!setting) {
            shell().messages->plain(db::DbError::damagedFileMessage(m_app->session().database()));
            return false;
        }
        *mset = setting->toInt();
        return true;
    } catch (const db::DbError& e) {
        shell().messages->plain(e.hasCode(db::code::kTableUnknown)
                                    ? db::DbError::damagedFileMessage(m_app->session().database())
                                    : e.userMessage());
        return false;
    } catch (const rz::Error& e) {
        shell().messages->plain(e.userMessage());
        return false;
    }
}

void MainWindow::runStartUpSequence()
{
    if (m_startUpRan || m_state == State::Ended)
        return;
    m_startUpRan = true;

    // 1-2. The data database unless the user picks the demonstration database.
    QString documents = m_companion->dataPath();
    if (documents.isEmpty())
        documents = datafolder::documentsFolder();
    const QString folder = datafolder::dataFolderUnder(documents);
    const QString problem = db::prepareEmbeddedEngine(db::lockFolderFor(folder));
    if (!problem.isEmpty()) {
        shell().messages->plain(problem);
        return endApplication();
    }
    // A restore stopped half-way is finished or undone before anything looks at the folder's files (a missing
    // DATA.FDB must not be taken for a lost one), and what interrupted backups left behind is cleared.
    try {
        for (const QString& line : backup::recoverDataFolder(folder))
            shell().messages->inform(line);
    } catch (const rz::Error& e) {
        shell().messages->plain(e.userMessage());
        return endApplication();
    }
    shell().dataDatabaseChosen = true;
    QString file = datafolder::dataFileName();
    // A computer set to open the outlet's data is not asked.
    startup::StartSettings start = startup::StartSettings::load();
    if (!start.alwaysOpenData) {
        const DatabaseChoiceWindow::Choice choice = DatabaseChoiceWindow::ask(this);
        if (choice.demo) {
            file = datafolder::demoFileName();
            shell().dataDatabaseChosen = false;
        } else if (choice.alwaysOpenData) {
            start.alwaysOpenData = true;
            try {
                start.save();
            } catch (const rz::Error& e) {
                shell().messages->warn(e.userMessage()); // asked again next time; this start goes on
            }
        }
    }
    if (stopsignals::received())
        return endApplication(); // told to end while the choice was open
    const QString target = databaseTarget(folder, file);
    if (!db::ConnectionTarget{target, {}}.isRemote()) {
        // A new installation gets the data folder and both databases on first start; a data database missing
        // from a folder that was used before is created only when the user says so.
        try {
            if (!setup::prepareDataFolder(folder, shell().dataDatabaseChosen, DemoSize{}, *shell().messages))
                return endApplication();
        } catch (const rz::Error& e) {
            shell().messages->plain(e.userMessage());
            return endApplication();
        }
    }

    // 3-4. Connect and read the settings row; a value other than 1 leaves the window idle.
    int mset = 0;
    if (!connectTo(target) || !openSettingsQuery(&mset))
        return endApplication();
    if (mset != 1) {
        m_state = State::Idle;
        return;
    }
    prepareIndexes(shell());
    prepareSearchIndex(shell(), this);

    // 5-6. Login; quitting it ends the program.
    try {
        if (!runLoginLoop(shell(), this))
            return endApplication();
    } catch (const rz::Error& e) {
        shell().messages->plain(e.userMessage());
        return endApplication();
    }

    // 7. The shared datasets.
    try {
        readShownData();
    } catch (const rz::Error& e) {
        shell().messages->plain(catalogue::text(Text::ErrorLoadingData));
        shell().messages->plain(e.userMessage());
        return endApplication();
    }

    // 8. The business type, asked once for the data database. A failure here ends the start as one in any
    // earlier step does.
    try {
        if (businessQuestionNeeded(m_app->session(), shell().dataDatabaseChosen))
            BusinessTypeWindow::ask(m_app->session(), this);
    } catch (const rz::Error& e) {
        shell().messages->plain(e.userMessage());
        return endApplication();
    }

    becomeRunning();
    if (m_state == State::Running)
        runDailyBackupIfDue(*this); // when this computer backs up at the first start of the day
}

void MainWindow::becomeRunning()
{
    // 9-12. The rights came with the login; the workers list is put on the worker now that it is open. Then
    // the parts generator, the user panel and the information page. A failure ends the program with its
    // message, as a failure in the earlier steps of the start does.
    try {
        m_app->data().workers->locateKey(shell().currentUser);
        numbering::synchronizeKey(m_app->session(), QStringLiteral("PID"), QStringLiteral("PARTS"));
    } catch (const rz::Error& e) {
        shell().messages->plain(e.userMessage());
        return endApplication();
    }
    m_panels[1]->setText(QStringLiteral("User: ") + shell().userName);
    reloadInfoPage();
    m_pageTimer->start();
    m_state = State::Running;
}

void MainWindow::readShownData()
{
    const QString list = m_companion->getQuery();
    setWorkOrderListQuery(list);
    m_app->readMainWindowData(workorders::allWorkOrdersStatement(list).sql);
    loadOptionCache();
    if (m_filterBar)
        m_filterBar->hide(); // the list shows every work order again
    m_dashboard->refresh();
}

void MainWindow::loadOptionCache()
{
    m_app->loadOptions();
    m_searchByAction->setText(QStringLiteral("Search by ") + shell().options.businessType + QStringLiteral("..."));
}

bool MainWindow::reconnectAround(const std::function<void()>& whileDisconnected)
{
    const QString database = m_app->session().database();
    m_dashboard->waitUntilRead(); // its own connection goes too
    m_grid->setModel(nullptr);
    m_app->detach();
    std::exception_ptr failure;
    try {
        whileDisconnected();
    } catch (...) {
        failure = std::current_exception();
    }
    bool connected = connectTo(database);
    if (connected) {
        try {
            readShownData();
            m_app->data().workers->locateKey(shell().currentUser);
        } catch (const rz::Error& e) {
            shell().messages->plain(e.userMessage());
            connected = false;
        }
    }
    if (!connected) {
        endApplication();
        close();
    }
    if (failure)
        std::rethrow_exception(failure);
    return connected;
}

void MainWindow::logOff()
{
    if (!m_app->isAttached())
        return;
    // What the start-up reads is read again: the work order list and the option cache, which another
    // workstation may have changed meanwhile. The
    // previous user's rights stay in force until the new login succeeds.
    try {
        readShownData();
    } catch (const rz::Error& e) {
        shell().messages->plain(e.userMessage());
        endApplication();
        close();
        return;
    }
    switch (gui::logOff(shell(), this)) {
    case LogOffOutcome::LoggedIn:
        // A window left idle at start-up (nobody could log in then) now runs like one that started normally.
        if (m_state == State::Running)
            m_panels[1]->setText(QStringLiteral("User: ") + shell().userName);
        else
            becomeRunning();
        break;
    case LogOffOutcome::Unchanged:
        break;
    case LogOffOutcome::Quit:
        endApplication();
        close();
        break;
    }
}

void MainWindow::openUsers()
{
    WorkerListWindow list(shell(), this);
    execDialog(list);
}

void MainWindow::showNotAvailable()
{
    m_okBox->showMessage(catalogue::notAvailableText());
}

void MainWindow::reloadInfoPage()
{
    m_browser->setSource(infoPageAddress());
}

void MainWindow::openInfoPageInBrowser()
{
    const QUrl page = m_browser->source().isEmpty() ? infoPageAddress() : m_browser->source();
    if (!QDesktopServices::openUrl(page))
        shell().messages->warn(QStringLiteral("The page could not be shown in a browser: this computer has no "
                                              "program set up to open web pages (%1).")
                                   .arg(page.toDisplayString()));
}

void MainWindow::showAbout()
{
    AboutBox about(*m_companion, this);
    execDialog(about);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (closingBackupRunning(*this)) {
        event->ignore(); // closed again while the closing backup is written: that close goes on by itself
        return;
    }
    // Quitting the login or a failed start ends the program without the feedback window, and so does a
    // computer whose options say not to show it.
    if (m_state != State::Ended && m_startUpRan && startup::StartSettings::load().feedbackAtExit) {
        FeedbackWindow feedback(this);
        execDialog(feedback);
    }
    if (m_state == State::Running)
        runClosingBackup(*this); // while the database is still attached
    event->accept();
}

} // namespace rz::gui
