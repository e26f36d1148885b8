// The main window's start-up sequence, log off, closing, the status bar and the Main page.
#include "gui/shell/MainWindow.h"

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
#include "core/data/Session.h"
#include "core/db/DbError.h"
#include "core/db/EmbeddedEngine.h"
#include "core/demo/DemoDatabase.h"
#include "core/maintenance/FirstRun.h"
#include "core/shell/SharedDatasets.h"
#include "gui/access/LoginFlow.h"
#include "gui/access/WorkerListWindow.h"
#include "gui/dialogs/Pickers.h"
#include "gui/maintenance/BusinessTypeWindow.h"
#include "gui/maintenance/DatabaseChoiceWindow.h"
#include "gui/maintenance/FeedbackWindow.h"
#include "gui/shell/AboutBox.h"
#include "gui/shell/CompanionFunnel.h"
#include "gui/shell/CompanionLibrary.h"
#include "gui/shell/DialogRunner.h"
#include "gui/shell/OkBox.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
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
        m_session =
            std::make_unique<Session>(db::Connection::attach({database, qEnvironmentVariable("ROZIZODA_DB_PASSWORD")}));
    } catch (const rz::Error& e) {
        m_shell.messages->plain(e.userMessage());
        return false;
    }
    m_data = std::make_unique<SharedDatasets>(*m_session, this);
    m_helpers = std::make_unique<RecordHelpers>(*m_session, *m_shell.messages);
    m_shell.session = m_session.get();
    m_shell.data = m_data.get();
    m_shell.helpers = m_helpers.get();
    m_workOrders = new QueryModel(*m_session, this);
    m_workOrders->setObjectName(QStringLiteral("workOrderListModel"));
    return true;
}

bool MainWindow::openSettingsQuery(int* mset)
{
    // Every database the program makes has the settings table and its row. One without them was left half
    // made by an interrupted start of an earlier version, or is not a database of ours: the engine's words
    // ("Table unknown") would mean nothing to the shop.
    try {
        const int rows = m_helpers->runQuery(catalogue::text(8));
        if (rows < 0)
            return false;
        if (rows == 0) {
            m_shell.messages->plain(db::DbError::damagedFileMessage(m_session->database()));
            return false;
        }
        *mset = m_helpers->rows().first().toInt();
        return true;
    } catch (const db::DbError& e) {
        m_shell.messages->plain(e.hasCode(db::code::kTableUnknown)
                                    ? db::DbError::damagedFileMessage(m_session->database())
                                    : e.userMessage());
        return false;
    } catch (const rz::Error& e) {
        m_shell.messages->plain(e.userMessage());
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
        m_shell.messages->plain(problem);
        return endApplication();
    }
    m_shell.dataDatabaseChosen = true;
    QString file = catalogue::text(389);
    if (DatabaseChoiceWindow::askForDemo(this)) {
        file = catalogue::text(390);
        m_shell.dataDatabaseChosen = false;
    }
    if (stopsignals::received())
        return endApplication(); // told to end while the choice was open
    const QString target = databaseTarget(folder, file);
    if (!db::ConnectionTarget{target, {}}.isRemote()) {
        // A new installation gets the data folder and both databases on first start; a data database missing
        // from a folder that was used before is created only when the user says so.
        try {
            if (!setup::prepareDataFolder(folder, m_shell.dataDatabaseChosen, DemoSize{}, *m_shell.messages))
                return endApplication();
        } catch (const rz::Error& e) {
            m_shell.messages->plain(e.userMessage());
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

    // 5-6. Login; quitting it ends the program.
    try {
        if (!runLoginLoop(m_shell, this))
            return endApplication();
    } catch (const rz::Error& e) {
        m_shell.messages->plain(e.userMessage());
        return endApplication();
    }

    // 7. The shared datasets.
    try {
        openAllDatasets();
    } catch (const rz::Error& e) {
        m_shell.messages->plain(catalogue::text(276));
        m_shell.messages->plain(e.userMessage());
        return endApplication();
    }

    // 8-10. The business type, asked once for the data database. The rights came with the login; the workers
    // list is put on the worker now that it is open; then the parts generator. A failure here ends the start
    // as one in any earlier step does.
    try {
        if (businessQuestionNeeded(*m_session, m_shell.dataDatabaseChosen))
            BusinessTypeWindow::ask(*m_session, this);
        m_data->workersData->locateKey(m_shell.currentUser);
        numbering::synchronizeKey(*m_session, QStringLiteral("PID"), QStringLiteral("PARTS"));
    } catch (const rz::Error& e) {
        m_shell.messages->plain(e.userMessage());
        return endApplication();
    }

    // 11-12. The user panel and the information page.
    m_panels[1]->setText(QStringLiteral("User: ") + m_shell.userName);
    reloadInfoPage();
    m_pageTimer->start();
    m_state = State::Running;
}

void MainWindow::openAllDatasets()
{
    m_data->openAll();
    if (m_workOrders->sql().isEmpty()) {
        m_workOrders->setVisibleColumns(
            {QStringLiteral("wonamex"), QStringLiteral("ID"), QStringLiteral("ID2"), QStringLiteral("COMPANYNAME"),
             QStringLiteral("FIRSTNAME"), QStringLiteral("LASTNAME"), QStringLiteral("CUSTBALANCE"),
             QStringLiteral("THEDATE"), QStringLiteral("REG"), QStringLiteral("MAKE"), QStringLiteral("MODEL"),
             QStringLiteral("TYEAR"), QStringLiteral("VIN"), QStringLiteral("DATECOMP")});
        m_workOrders->setHeaders({QStringLiteral("STATUS"), QStringLiteral("WO#"), QStringLiteral("CUSTOMER#"),
                                  QStringLiteral("COMPANY"), QStringLiteral("FIRSTNAME"), QStringLiteral("LASTNAME"),
                                  QStringLiteral("BALANCE"), QStringLiteral("ISSUED"), QStringLiteral("REG#"),
                                  QStringLiteral("MAKE"), QStringLiteral("MODEL"), QStringLiteral("YEAR"),
                                  QStringLiteral("VIN"), QStringLiteral("COMPLETED")});
        m_workOrders->setDisplayFormat(QStringLiteral("CUSTBALANCE"),
                                       [](const QVariant& v) { return format::money(v.toDouble()); });
        setWorkOrderListQuery(m_companion->getQuery());
        m_workOrders->setQuery(m_companion->getQuery() + QStringLiteral(" order by workid desc"));
        m_grid->setModel(m_workOrders);
        const int widths[] = {100, 70, 80, 100, 100, 100, 70, -1, 100, 100, 100, -1, 100, 70};
        for (int i = 0; i < 14; ++i)
            if (widths[i] > 0)
                m_grid->setColumnWidth(i, widths[i]);
    }
    loadOptionCache();
}

void MainWindow::loadOptionCache()
{
    m_shell.options = rz::loadOptionCache(*m_session);
    m_searchByAction->setText(QStringLiteral("Search by ") + m_shell.options.businessType + QStringLiteral("..."));
}

void MainWindow::logOff()
{
    if (!m_session)
        return;
    // The datasets stay open and the previous user's rights stay in force until the new login succeeds.
    switch (gui::logOff(m_shell, this)) {
    case LogOffOutcome::LoggedIn:
        m_panels[1]->setText(QStringLiteral("User: ") + m_shell.userName);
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
    WorkerListWindow list(m_shell, this);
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
    QDesktopServices::openUrl(m_browser->source().isEmpty() ? infoPageAddress() : m_browser->source());
}

void MainWindow::showAbout()
{
    AboutBox about(*m_companion, this);
    execDialog(about);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // Quitting the login or a failed start ends the program without the feedback window.
    if (m_state != State::Ended && m_startUpRan) {
        FeedbackWindow feedback(this);
        execDialog(feedback);
    }
    event->accept();
}

} // namespace rz::gui
