/*
 * Builds the main window: three tabbed pages, the menus, the status bar, the shared message boxes
 * and two timers, and sends each addCommand item and page button through one path. Each control
 * carries an object name; a click calls runGuarded, which checks the optional right, runs the
 * command registered under that name with setCommand, shows an uncaught rz::Error as a plain
 * message, then refreshes the dashboard when running. The pages must be in the window before the
 * menus are built, because setCommand refuses names no control carries. The companion library
 * loads last; when it fails the window is Ended before any start-up.
 */
#include "gui/shell/MainWindow.h"

#include "core/base/Catalogue.h"
#include "core/base/Clock.h"
#include "core/base/Error.h"
#include "core/base/Formats.h"
#include "core/data/QueryModel.h"
#include "core/data/Session.h"
#include "core/app/AppContext.h"
#include "core/workorders/WorkOrderList.h"
#include "core/workorders/WorkOrderTotals.h"
#include "gui/access/WorkerListWindow.h"
#include "gui/customers/CustomerCommands.h"
#include "gui/inventory/InventoryCommands.h"
#include "gui/inventory/NumberedRecordCommands.h"
#include "gui/maintenance/MaintenanceCommands.h"
#include "gui/purchasing/PurchasingCommands.h"
#include "gui/reports/DashboardPanel.h"
#include "gui/reports/ReportCommands.h"
#include "gui/reports/ReportsLauncher.h"
#include "gui/shell/AboutBox.h"
#include "gui/shell/CompanionFunnel.h"
#include "gui/shell/CompanionLibrary.h"
#include "gui/shell/DialogRunner.h"
#include "gui/shell/MessageDialog.h"
#include "gui/shell/ProgressWindow.h"
#include "gui/workorders/WorkOrderCommands.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTextBrowser>
#include <QTimer>
#include <QVBoxLayout>

namespace rz::gui {

// One menu item for addCommand; an empty right means no rights check, and separatorAfter puts a
// separator below the item.
struct MainWindow::MenuCommand
{
    const char* objectName;
    const char* caption;
    QKeySequence shortcut;
    std::optional<Right> right;
    bool separatorAfter = false;
};

namespace {

// 1,400,000 ms, about 23 minutes 20 seconds between reloads of the information page and dashboard
// refreshes.
constexpr int kPageReloadMs = 1400000;

// Drawn at 48 by 48 pixels, the icon size the tab widget is set to.
QIcon tabIcon(QStyle::StandardPixmap which)
{
    return QIcon(qApp->style()->standardIcon(which).pixmap(48, 48));
}

} // namespace

MainWindow::MainWindow(MessageFunnel* messages, QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(catalogue::text(Text::ProductTitle));

    // Made first because the window's own funnel is built on it; loading it waits until the end of
    // the constructor.
    m_companion = std::make_unique<CompanionLibrary>();
    if (!messages) {
        m_ownFunnel = std::make_unique<CompanionFunnel>(*m_companion, this);
        messages = m_ownFunnel.get();
    }
    // Installed before the context is built with it; the destructor uninstalls it only after the
    // context is gone.
    installMessageFunnel(messages);
    m_app = std::make_unique<AppContext>(*messages);

    m_tabs = new QTabWidget;
    m_tabs->setObjectName(QStringLiteral("pagesTabWidget"));
    m_tabs->setIconSize(QSize(48, 48));
    auto* mainPage = new QWidget;
    auto* reportsPage = new QWidget;
    auto* workOrdersPage = new QWidget;
    buildMainPage(mainPage);
    buildReportsPage(reportsPage);
    buildWorkOrdersPage(workOrdersPage);
    m_tabs->addTab(mainPage, tabIcon(QStyle::SP_ComputerIcon), QStringLiteral("Main"));
    m_tabs->addTab(reportsPage, tabIcon(QStyle::SP_FileDialogDetailedView), QStringLiteral("Reports"));
    m_tabs->addTab(workOrdersPage, tabIcon(QStyle::SP_FileDialogContentsView), QStringLiteral("Work Orders"));
    m_tabs->setCurrentIndex(0);
    // The pages join the window before buildMenus runs: setCommand finds the Show All button among
    // the window's children and throws if it is not there yet.
    setCentralWidget(m_tabs);

    buildMenus();
    buildStatusBar();

    m_okBox = new MessageDialog(this, MessageDialog::Buttons::Ok);
    m_yesNoBox = new MessageDialog(this, MessageDialog::Buttons::YesNo);
    m_progress = new ProgressWindow(this);

    // The date panel is written a second after start, then once a minute, so it turns over within a minute
    // of midnight.
    m_dateTimer = new QTimer(this);
    m_dateTimer->setInterval(1000);
    connect(m_dateTimer, &QTimer::timeout, this, [this] {
        m_dateTimer->setInterval(60000);
        updateDatePanel();
    });
    m_dateTimer->start();
    m_pageTimer = new QTimer(this);
    m_pageTimer->setInterval(kPageReloadMs);
    connect(m_pageTimer, &QTimer::timeout, this, &MainWindow::reloadInfoPage);
    // The page timer keeps running after the window ends, so the refresh checks the state; only a
    // running window has a login behind it.
    connect(m_pageTimer, &QTimer::timeout, this, [this] {
        if (m_state == State::Running)
            m_dashboard->refresh();
    });

    if (!m_companion->load()) {
        // Without the companion library there is no message box: the platform's own plain message.
        CompanionFunnel::plainMessage(this, QStringLiteral("Error loading myapis"));
        // Ended makes showEvent schedule no start-up and runStartUpSequence return at once.
        m_state = State::Ended;
    }
}

MainWindow::~MainWindow()
{
    // The view lets go of the work order list before the context that provides it is destroyed.
    m_grid->setModel(nullptr);
    m_app.reset();
    installMessageFunnel(nullptr);
}

ShellState& MainWindow::shell()
{
    return m_app->state();
}

Session* MainWindow::session() const
{
    // Null before connectTo attaches a session, and after reconnectAround detaches one it cannot
    // open again.
    return m_app->isAttached() ? &m_app->session() : nullptr;
}

SharedDatasets* MainWindow::data() const
{
    return m_app->isAttached() ? &m_app->data() : nullptr;
}

QueryModel* MainWindow::workOrderList() const
{
    return m_app->workOrderList();
}

QStringList MainWindow::notAvailableCommands()
{
    // Every command has its function. A command whose window is not ready yet goes here: the user is told the
    // function is not available instead of seeing nothing happen.
    return {};
}

void MainWindow::buildMenus()
{
    const auto menuOf = [this](const QString& caption) { return menuBar()->addMenu(caption); };
    using R = Right;

    // Every item is added before any setCommand below, since setCommand throws for a name no
    // control carries yet.
    QMenu* file = menuOf(QStringLiteral("&File"));
    addCommand(file, {"backupAction", "&Backup...", {}, R::Backup});
    addCommand(file, {"restoreAction", "Restore...", {}, R::Backup, true});
    addCommand(file, {"usersAction", "&Users...", QKeySequence(QStringLiteral("Ctrl+U")), R::ModifyUsers});
    addCommand(file, {"optionsAction", "&Options...", QKeySequence(QStringLiteral("Ctrl+O")), R::ModifyOptions});
    addCommand(file, {"logOffAction", "Log Off...", {}, std::nullopt, true});
    addCommand(file, {"exitAction", "&Exit", QKeySequence(QStringLiteral("Ctrl+Q")), std::nullopt});

    QMenu* customers = menuOf(QStringLiteral("&Customers"));
    addCommand(customers,
               {"newCustomersAction", "&New Customers...", QKeySequence(QStringLiteral("Ctrl+N")), R::ModifyCustomers});
    addCommand(customers, {"editCustomerAction", "&Edit Customer...", {}, R::ModifyCustomers});
    // Kept so loadOptionCache can rewrite this caption with the business type from the options.
    m_searchByAction = addCommand(customers, {"searchByAction", "&Search by Vehicles...", {}, R::ModifyCustomers});
    addCommand(customers, {"deleteCustomerAction", "&Delete customer...", {}, R::ModifyCustomers});

    QMenu* inventory = menuOf(QStringLiteral("&Inventory"));
    addCommand(inventory, {"newPartAction", "&New Part...", {}, R::ModifyParts});
    addCommand(inventory, {"editPartAction", "&Edit Part...", {}, R::ModifyParts});
    addCommand(inventory, {"deletePartAction", "&Delete Part...", {}, R::ModifyParts, true});
    addCommand(inventory, {"purchaseOrderAction", "&Purchase Order...", {}, R::CreatePOrder});
    addCommand(inventory, {"suggestedListAction", "Suggested &List...", {}, R::ViewSuggested, true});
    addCommand(inventory, {"laborGroupsAction", "&Labor Groups ...", {}, R::LaborGroups});
    addCommand(inventory, {"workTypesAction", "&Work Types...", {}, R::WorkTypes});

    QMenu* setupMenu = menuOf(QStringLiteral("&Setup"));
    QMenu* vendors = setupMenu->addMenu(QStringLiteral("&Vendors"));
    addCommand(vendors, {"newVendorAction", "&New Vendor...", {}, R::Vendors});
    addCommand(vendors, {"editVendorAction", "&Edit Vendor...", {}, R::Vendors});
    addCommand(vendors, {"deleteVendorAction", "&Delete Vendor...", {}, R::Vendors});
    QMenu* technicians = setupMenu->addMenu(QStringLiteral("&Technician"));
    addCommand(technicians, {"newTechnicianAction", "&New Technician...", {}, R::Technicians});
    addCommand(technicians, {"editTechnicianAction", "&Edit Technician...", {}, R::Technicians});
    addCommand(technicians, {"deleteTechnicianAction", "&Delete...", {}, R::Technicians});
    addCommand(setupMenu, {"locationsAction", "&Locations...", {}, R::ModifyParts});
    addCommand(setupMenu, {"manufacturersAction", "&Manufacturers...", {}, R::ModifyParts});
    addCommand(setupMenu, {"departmentsAction", "&Departments...", {}, R::Technicians});
    addCommand(setupMenu, {"partsCategoriesAction", "&Parts Categories...", {}, R::ModifyParts});

    QMenu* workOrders = menuOf(QStringLiteral("&Work Orders"));
    addCommand(workOrders, {"viewWorkOrderAction", "&View Work Order...", {}, R::OpenWorkOrder});
    addCommand(workOrders, {"voidWorkOrderAction", "Void &Work Order...", {}, R::VoidWorkOrder});
    // Beyond the classic menu: estimates, and an estimate becomes the work order it priced.
    addCommand(workOrders, {"newEstimateAction", "New &Estimate...", {}, R::OpenWorkOrder});
    addCommand(workOrders, {"convertEstimateAction", "&Convert Estimate to Work Order...", {}, R::OpenWorkOrder});
    // Exists, hidden, does nothing.
    QAction* modify = workOrders->addAction(QStringLiteral("&Modify Work Order..."));
    modify->setObjectName(QStringLiteral("modifyWorkOrderAction"));
    modify->setVisible(false);

    QMenu* help = menuOf(QStringLiteral("&Help"));
    addCommand(help, {"contentsAction", "&Contents...", {}, std::nullopt, true});
    addCommand(help, {"blogAction", "&Blog...", {}, std::nullopt});
    addCommand(help, {"forumAction", "Forum...", {}, std::nullopt, true});
    addCommand(help, {"aboutAction", "&About...", {}, std::nullopt});

    // The list is empty, so this loop wires nothing; a listed name would show the not-available
    // message.
    for (const QString& name : notAvailableCommands())
        setCommand(name, [this] { showNotAvailable(); });
    setCommand(QStringLiteral("usersAction"), [this] { openUsers(); });
    setCommand(QStringLiteral("showAllWorkOrdersPushButton"), [this] { showAllWorkOrders(); });
    setCommand(QStringLiteral("logOffAction"), [this] { logOff(); });
    setCommand(QStringLiteral("exitAction"), [this] { close(); });
    setCommand(QStringLiteral("contentsAction"), [this] { m_companion->bsite(1); });
    setCommand(QStringLiteral("blogAction"), [this] { m_companion->bsite(2); });
    setCommand(QStringLiteral("forumAction"), [this] { m_companion->bsite(4); });
    setCommand(QStringLiteral("aboutAction"), [this] { showAbout(); });

    // The other modules install after the items and local commands exist; a setCommand for a name
    // already set replaces its command.
    installCustomerCommands(*this);
    installInventoryCommands(*this);
    installNumberedRecordCommands(*this);
    installWorkOrderCommands(*this);
    installPurchasingCommands(*this);
    installMaintenanceCommands(*this);
    installReportCommands(*this);
}

QAction* MainWindow::addCommand(QMenu* menu, const MenuCommand& command)
{
    QAction* a = menu->addAction(QLatin1String(command.caption));
    a->setObjectName(QLatin1String(command.objectName));
    // Only items with a shortcut are also added to the window; ApplicationShortcut lets the key
    // fire whatever widget has the focus.
    if (!command.shortcut.isEmpty()) {
        a->setShortcut(command.shortcut);
        a->setShortcutContext(Qt::ApplicationShortcut);
        addAction(a); // reachable from anywhere in the main window
    }
    // The right and name are copied into the lambda because the MenuCommand is a temporary; the
    // command is looked up by name at each click, so setCommand may come later.
    const std::optional<Right> right = command.right;
    const QString name = a->objectName();
    connect(a, &QAction::triggered, this,
            [this, right, name] { runGuarded(right, [this, name] { runCommand(name); }); });
    if (command.separatorAfter)
        menu->addSeparator();
    return a;
}

void MainWindow::setCommand(const QString& objectName, std::function<void()> command)
{
    // Searches all the window's children, menu actions and page buttons alike.
    if (!action(objectName) && !findChild<QPushButton*>(objectName))
        throw rz::Error(
            QStringLiteral("No menu item or button is named %1: its command would never run.").arg(objectName));
    // QHash::insert replaces any command already set under this name.
    m_commands.insert(objectName, std::move(command));
}

bool MainWindow::hasCommand(const QString& objectName) const
{
    // value() gives an empty std::function for an unknown name, so an unknown name and an empty
    // command both answer false.
    return static_cast<bool>(m_commands.value(objectName));
}

void MainWindow::runCommand(const QString& objectName)
{
    auto it = m_commands.find(objectName);
    // An unknown name or an empty command does nothing, so a control whose command is not set yet
    // is silently inert.
    if (it != m_commands.end() && it.value())
        it.value()();
}

void MainWindow::runGuarded(std::optional<Right> right, const std::function<void()>& command)
{
    // An empty right skips the check entirely, which is how the Help items, Print and Show All run
    // without any rights.
    if (right && !shell().allowed(*right))
        return;
    try {
        command();
    } catch (const rz::Error& e) {
        // A command that did not handle its own failure: its message, as the standard error display would.
        shell().messages->plain(e.userMessage());
    }
    // Reached after a caught failure too, so the refresh follows a failed command.
    if (m_dashboard && m_state == State::Running)
        m_dashboard->refresh(); // what the command changed shows on the Main tab
}

void MainWindow::showWorkOrdersWithStatus(int status)
{
    QueryModel* list = workOrderList();
    // No list before a connection, so the call does nothing then.
    if (!list)
        return;
    const workorders::WorkOrderListStatement shown =
        workorders::workOrdersWithStatusStatement(m_companion->getQuery(), status);
    list->setQuery(shown.sql, shown.values);
    m_filterLabel->setText(QStringLiteral("Showing only the work orders \"%1\".").arg(workorders::statusText(status)));
    m_filterBar->show();
    // Index 2 is the Work Orders tab, the third added in the constructor.
    m_tabs->setCurrentIndex(2);
    // A row is selected only when the list has one.
    if (list->rowCount() > 0)
        m_grid->selectRow(0);
}

void MainWindow::showAllWorkOrders()
{
    QueryModel* list = workOrderList();
    if (!list)
        return;
    // Unlike the filtered view this stays on the current tab; the button that runs it sits on the
    // Work Orders page already.
    const workorders::WorkOrderListStatement shown = workorders::allWorkOrdersStatement(m_companion->getQuery());
    list->setQuery(shown.sql, shown.values);
    m_filterBar->hide();
    if (list->rowCount() > 0)
        m_grid->selectRow(0);
}

QAction* MainWindow::action(const QString& objectName) const
{
    // findChild searches recursively, reaching actions parented to menus and submenus under the
    // menu bar.
    return findChild<QAction*>(objectName);
}

void MainWindow::buildMainPage(QWidget* page)
{
    auto* layout = new QVBoxLayout(page);
    // Each catalogue text is HTML-escaped, so a < or & in it shows as written instead of breaking
    // the markup.
    auto* banner = new QLabel(QStringLiteral("<h2>%1</h2><p>%2<br>%3</p>")
                                  .arg(catalogue::text(Text::ProductTitle).toHtmlEscaped(),
                                       catalogue::text(Text::AboutText).toHtmlEscaped(),
                                       catalogue::text(Text::BlogInvitation).toHtmlEscaped()));
    banner->setObjectName(QStringLiteral("bannerLabel"));
    banner->setStyleSheet(QStringLiteral("QLabel { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, "
                                         "stop:0 #1f3b63, stop:1 #4f7fb8); color: white; padding: 10px; }"));
    layout->addWidget(banner);
    m_dashboard = new DashboardPanel(*this);
    layout->addWidget(m_dashboard);
    m_browser = new QTextBrowser;
    m_browser->setObjectName(QStringLiteral("infoTextBrowser"));
    // Links in the page open through the desktop's browser instead of replacing the page in the
    // panel.
    m_browser->setOpenExternalLinks(true);
    // Stretch 1 gives the information page all height the banner, dashboard and button leave over.
    layout->addWidget(m_browser, 1);
    auto* view = new QPushButton(QStringLiteral("View In Browser"));
    view->setObjectName(QStringLiteral("viewInBrowserPushButton"));
    connect(view, &QPushButton::clicked, this, &MainWindow::openInfoPageInBrowser);
    layout->addWidget(view, 0, Qt::AlignLeft);
}

void MainWindow::buildReportsPage(QWidget* page)
{
    auto* layout = new QHBoxLayout(page);
    layout->addWidget(new ReportsLauncher(*this));
}

void MainWindow::buildWorkOrdersPage(QWidget* page)
{
    auto* layout = new QVBoxLayout(page);
    // The grid gets its list and columns once connected.
    // Shown while the list holds the work orders of one state only.
    m_filterBar = new QWidget;
    m_filterBar->setObjectName(QStringLiteral("workOrderFilterBar"));
    auto* filterRow = new QHBoxLayout(m_filterBar);
    filterRow->setContentsMargins(0, 0, 0, 0);
    m_filterLabel = new QLabel;
    m_filterLabel->setObjectName(QStringLiteral("workOrderFilterLabel"));
    auto* showAll = new QPushButton(QStringLiteral("Show All Work Orders"));
    showAll->setObjectName(QStringLiteral("showAllWorkOrdersPushButton"));
    // Runs through the guarded path with no right, like a menu item, so the dashboard refresh
    // follows; its command is the one buildMenus sets under this name.
    connect(showAll, &QPushButton::clicked, this, [this] {
        runGuarded(std::nullopt, [this] { runCommand(QStringLiteral("showAllWorkOrdersPushButton")); });
    });
    filterRow->addWidget(m_filterLabel);
    filterRow->addWidget(showAll);
    filterRow->addStretch();
    // Hidden until showWorkOrdersWithStatus shows it; showAllWorkOrders and readShownData hide it
    // again.
    m_filterBar->hide();
    layout->addWidget(m_filterBar);
    m_grid = new QTableView;
    m_grid->setObjectName(QStringLiteral("workOrdersTableView"));
    layout->addWidget(m_grid, 1);

    struct Button
    {
        Text entry;
        const char* name;
        std::optional<Right> right;
    };
    // Print carries no right and runs unchecked; the other five are checked against the right
    // beside them.
    const Button buttons[] = {{Text::NewWorkOrderButton, "newWorkOrderPushButton", Right::OpenWorkOrder},
                              {Text::EditWorkOrderButton, "editWorkOrderPushButton", Right::OpenWorkOrder},
                              {Text::VoidWorkOrderButton, "voidWorkOrderPushButton", Right::VoidWorkOrder},
                              {Text::CompleteWorkOrderButton, "completeWorkOrderPushButton", Right::CompleteWorkOrder},
                              {Text::FindWorkOrderButton, "findWorkOrderPushButton", Right::OpenWorkOrder},
                              {Text::PrintWorkOrder, "printWorkOrderPushButton", std::nullopt}};
    auto* row = new QHBoxLayout;
    // Each button only names its command; until setCommand registers that name, a click passes the
    // rights check and does nothing.
    for (const Button& b : buttons) {
        auto* button = new QPushButton(catalogue::text(b.entry));
        button->setObjectName(QLatin1String(b.name));
        const QString name = button->objectName();
        const std::optional<Right> right = b.right;
        connect(button, &QPushButton::clicked, this,
                [this, right, name] { runGuarded(right, [this, name] { runCommand(name); }); });
        row->addWidget(button);
    }
    row->addStretch();
    layout->addLayout(row);
}

} // namespace rz::gui
