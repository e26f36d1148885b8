/*
 * Builds the dashboard's tiles and keeps their figures current without reading them on the GUI
 * thread. The constructor lays out one clickable tile per work order state, the takings, reorder
 * and debt tiles and the backup label, and wires each click to the main window's pages, actions or
 * report launcher. refresh() hands a reading to a single-thread pool that opens its own session on
 * the same database. The result is posted back to the application's thread, where show() fills the
 * tiles or readingFailed() leaves the old figures in place. m_reading and m_again make overlapping
 * requests collapse into one follow-up reading.
 */
#include "gui/reports/DashboardPanel.h"

#include "core/base/Clock.h"
#include "core/base/Error.h"
#include "core/data/DataFolder.h"
#include "core/data/Session.h"
#include "core/db/Connection.h"
#include "core/app/ShellState.h"
#include "core/workorders/WorkOrderTotals.h"
#include "gui/reports/ReportsLauncher.h"
#include "gui/shell/MainWindow.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QThreadPool>

namespace rz::gui {

namespace {

// A flat, uniformly styled push button with no text; show() writes its text later, and the name
// given becomes its object name.
QPushButton* tile(const QString& name)
{
    auto* b = new QPushButton;
    b->setObjectName(name);
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setMinimumHeight(52);
    b->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 6px 10px; border: 1px solid #c8d3e1; "
                                    "border-radius: 4px; background: #f4f7fb; } QPushButton:hover { background: "
                                    "#e3ecf7; }"));
    return b;
}

// A tile's two-line text, caption over figure: caption "Parts to reorder" and value "3" give
// "Parts to reorder" on one line and "3" on the next.
QString figure(const QString& caption, const QString& value)
{
    return caption + QLatin1Char('\n') + value;
}

} // namespace

DashboardPanel::DashboardPanel(MainWindow& main, QWidget* parent) : QWidget(parent), m_main(main)
{
    // A single worker thread, so readings run one after another and waitUntilRead() has only that
    // one to wait out.
    m_pool.setMaxThreadCount(1);
    setObjectName(QStringLiteral("dashboardPanel"));
    auto* box = new QGroupBox(QStringLiteral("The shop at a glance"));
    auto* grid = new QGridLayout(box);
    // show() reads this same list again and indexes m_states by position, so both calls must yield
    // the states in the same order.
    const QList<int> states = reports::dashboardStates();
    for (int i = 0; i < states.size(); ++i) {
        const int status = states[i];
        QPushButton* b = tile(QStringLiteral("dashboardStatus%1").arg(status));
        connect(b, &QPushButton::clicked, this, [this, status] { m_main.showWorkOrdersWithStatus(status); });
        grid->addWidget(b, 0, i);
        m_states << b;
    }
    // The takings lead to the revenue sheet they are read by, for today or the month so far.
    m_today = tile(QStringLiteral("dashboardToday"));
    m_month = tile(QStringLiteral("dashboardMonth"));
    const std::pair<QPushButton*, reports::RangeChoice> takings[] = {{m_today, reports::RangeChoice::Today},
                                                                     {m_month, reports::RangeChoice::MonthToDate}};
    for (const auto& [b, range] : takings)
        connect(b, &QPushButton::clicked, this, [this, range] {
            // The launcher is looked up at click time, and the click does nothing when the main
            // window holds none. The range is set before the press so the revenue report reads
            // that range.
            if (auto* launcher = m_main.findChild<ReportsLauncher*>()) {
                launcher->setChoice(range);
                launcher->press(int(ReportsLauncher::entries().indexOf(QStringLiteral("Workorder Revenue"))));
            }
        });
    m_reorder = tile(QStringLiteral("dashboardReorder"));
    connect(m_reorder, &QPushButton::clicked, this, [this] {
        // Triggering the main window's action opens the suggested list as the menu does; when no
        // action has that name the click does nothing.
        if (QAction* a = m_main.action(QStringLiteral("suggestedListAction")))
            a->trigger();
    });
    m_debt = tile(QStringLiteral("dashboardDebt"));
    connect(m_debt, &QPushButton::clicked, this, [this] {
        // "Customers In Debt" of the report list, with its rights check.
        if (auto* launcher = m_main.findChild<ReportsLauncher*>())
            launcher->press(int(ReportsLauncher::entries().indexOf(QStringLiteral("Customers In Debt"))));
    });
    m_backup = new QLabel;
    m_backup->setObjectName(QStringLiteral("dashboardBackup"));
    m_backup->setTextFormat(Qt::PlainText); // a failure's reason names paths and may hold any character
    // Row 0 holds the state tiles; rows 1 and 2 give each remaining widget two columns.
    grid->addWidget(m_today, 1, 0, 1, 2);
    grid->addWidget(m_month, 1, 2, 1, 2);
    grid->addWidget(m_reorder, 2, 0, 1, 2);
    grid->addWidget(m_debt, 2, 2, 1, 2);
    grid->addWidget(m_backup, 2, 4, 1, 2);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(box);
    // Paints the default-constructed figures so every tile has text before the first reading
    // arrives.
    show(m_figures);
}

void DashboardPanel::refresh()
{
    Session* session = m_main.session();
    if (!session)
        return;
    // A call during a reading only sets m_again; the finishing reading then calls refresh() once,
    // so three calls during one reading still cause a single extra reading.
    if (m_reading) {
        m_again = true;
        return;
    }
    m_reading = true;
    // Everything the worker needs is copied here on the GUI thread, so the worker touches neither
    // the panel's widgets nor the window's session.
    const QString database = session->database();
    const QDate today = clock::today();
    // A database on a server is backed up on the server: this PC knows nothing of it.
    const QString folder =
        db::ConnectionTarget{database, {}}.isRemote() ? QString() : QFileInfo(database).absolutePath();
    // The worker only carries the guarded pointer; it is tested on the application's thread, so a
    // panel destroyed meanwhile is skipped.
    QPointer<DashboardPanel> self(this);
    m_pool.start([self, database, today, folder] {
        reports::Dashboard d;
        QString failure;
        try {
            // A session of its own, attached to the same database, so the reading never shares the
            // window's connection across threads.
            Session own(db::Connection::attach({database, {}}));
            d = reports::readDashboard(own, today, folder);
        } catch (const rz::Error& e) {
            failure = e.userMessage();
        } catch (const std::exception& e) {
            failure = QString::fromLocal8Bit(e.what());
        }
        // Queued to qApp, so the lambda runs in the GUI thread's event loop, where widgets may be
        // changed.
        QMetaObject::invokeMethod(
            qApp,
            [self, d, failure] {
                if (!self)
                    return;
                // Cleared before the repeat below, otherwise that refresh() would only set m_again
                // again and never read.
                self->m_reading = false;
                if (failure.isEmpty())
                    self->show(d);
                else
                    self->readingFailed(failure);
                if (self->m_again) {
                    self->m_again = false;
                    self->refresh();
                }
                // Emitted after success and failure alike, and after any repeat reading has
                // already been started.
                emit self->refreshed();
            },
            Qt::QueuedConnection);
    });
}

void DashboardPanel::show(const reports::Dashboard& d)
{
    m_figures = d;
    const QList<int> states = reports::dashboardStates();
    for (int i = 0; i < states.size(); ++i)
        m_states[i]->setText(
            figure(workorders::statusText(states[i]), QString::number(d.workOrdersByStatus.value(states[i]))));
    m_today->setText(figure(QStringLiteral("Taken today"), d.takenToday.toString()));
    m_month->setText(figure(QStringLiteral("Taken this month"), d.takenThisMonth.toString()));
    m_reorder->setText(figure(QStringLiteral("Parts to reorder"), QString::number(d.partsToReorder)));
    m_debt->setText(
        figure(QStringLiteral("Customers owe"),
               QStringLiteral("%1 (%2 customers)").arg(d.owedByCustomers.toString()).arg(d.customersInDebt)));
    // Old when no backup is known or it lies more than seven days before today: a backup eight
    // days ago is old, one seven days ago is not.
    const bool old = !d.lastBackup.isValid() || d.lastBackup.date().daysTo(clock::today()) > 7;
    const datafolder::BackupFailure& failed = d.automaticBackupFailure;
    // A recorded failure takes the label over; only without one is the last good backup, or "none
    // known", shown.
    if (failed.isValid())
        m_backup->setText(QStringLiteral("Last automatic backup failed: %1 \u2014 %2")
                              .arg(QLocale().toString(failed.when.toLocalTime(), QLocale::ShortFormat), failed.reason));
    else
        m_backup->setText(figure(QStringLiteral("Last good backup"),
                                 d.lastBackup.isValid()
                                     ? QLocale().toString(d.lastBackup.toLocalTime(), QLocale::ShortFormat)
                                     : QStringLiteral("none known on this computer")));
    const bool warning = old || failed.isValid();
    // Only the failure text, which carries a reason of any length, wraps.
    m_backup->setWordWrap(failed.isValid());
    m_backup->setProperty("warning", warning);
    m_backup->setStyleSheet(warning ? QStringLiteral("QLabel { padding: 6px 10px; background: #fde2e1; color: #8a1f11; "
                                                     "border: 1px solid #e5a19b; border-radius: 4px; }")
                                    : QStringLiteral("QLabel { padding: 6px 10px; }"));
}

void DashboardPanel::readingFailed(const QString& message)
{
    // The figures stay as they were; the next command or the page timer reads them again.
    m_today->setToolTip(message);
}

} // namespace rz::gui
