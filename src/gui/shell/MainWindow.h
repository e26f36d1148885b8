#pragma once

#include "core/app/ShellState.h"

#include <QHash>
#include <QMainWindow>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QTabWidget;
class QTableView;
class QTextBrowser;
class QTimer;

namespace rz {
class AppContext;
class QueryModel;
class Session;
class SharedDatasets;
} // namespace rz

namespace rz::gui {

class CompanionLibrary;
class MessageDialog;
class ProgressWindow;

// The main window: the only non-modal working window. It keeps the program's context (the connection, the
// shared datasets, the work order list, the current user with the rights and the option cache), shows the
// menus and the pages, and starts every command from its menu or from a button on one of its pages.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    enum class State {
        Created, // the start-up sequence has not run
        Ended,   // the application ends: library missing, connection failed, login quit, data failed to load
        Idle,    // connected, but the settings value is not 1: nothing loaded, every guarded command refused
        Running, // logged in, datasets open
    };

    // messages: the funnel every window uses; the companion library's box when null.
    explicit MainWindow(MessageFunnel* messages = nullptr, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Runs the start-up sequence; the first showing of the window runs it by itself.
    void runStartUpSequence();
    State state() const { return m_state; }
    // Ask the application to quit when the start-up ends it (the program sets this; tests do not).
    void setQuitApplicationOnEnd(bool quit) { m_quitOnEnd = quit; }

    AppContext& context() { return *m_app; }
    ShellState& shell();
    CompanionLibrary* companion() const { return m_companion.get(); }
    // Null until connected.
    Session* session() const;
    SharedDatasets* data() const;
    QueryModel* workOrderList() const;
    QTableView* workOrderGrid() const { return m_grid; }
    MessageDialog* okBox() const { return m_okBox; }
    MessageDialog* yesNoBox() const { return m_yesNoBox; }
    ProgressWindow* progressWindow() const { return m_progress; }
    // A menu item by its object name ("usersAction", "newCustomersAction", ...).
    QAction* action(const QString& objectName) const;
    QString userPanelText() const;
    QString datePanelText() const;
    QTimer* dateTimer() const { return m_dateTimer; }
    QTimer* pageTimer() const { return m_pageTimer; }
    QTabWidget* pages() const { return m_tabs; }
    class DashboardPanel* dashboard() const { return m_dashboard; }

    // The Work Orders page with only the work orders in one state (the Main tab's figures lead there), and back
    // to all of them.
    void showWorkOrdersWithStatus(int status);
    void showAllWorkOrders();

    // Reads what the main window shows again: the work order list, newest first, and the option cache (start-up
    // and Log Off). The shared datasets open when a window first uses them.
    void readShownData();
    // Reads the options into the cache and shows the item term in the "Search by" caption.
    void loadOptionCache();
    // Closes the connection with everything built on it, runs whileDisconnected (a restore replacing the
    // database files), then connects to the same database again with the datasets reopened and the user kept,
    // also when whileDisconnected threw (its error is passed on afterwards). When the database cannot be
    // opened again the program ends, after the message, and this returns false.
    bool reconnectAround(const std::function<void()>& whileDisconnected);
    // Shows the fixed information that a command has no further function in this version.
    void showNotAvailable();
    // The menu items and buttons whose command is that fixed information.
    static QStringList notAvailableCommands();
    // Plugs a command in behind a menu item or a work order page button, by the control's object name. The
    // rights check runs before it. Throws rz::Error when no menu item or button has that name: the command
    // could never run.
    void setCommand(const QString& objectName, std::function<void()> command);
    bool hasCommand(const QString& objectName) const;
    void runCommand(const QString& objectName);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct MenuCommand;
    void buildMenus();
    void buildMainPage(QWidget* page);
    void buildReportsPage(QWidget* page);
    void buildWorkOrdersPage(QWidget* page);
    void buildStatusBar();
    QAction* addCommand(QMenu* menu, const MenuCommand& command);
    void runGuarded(std::optional<Right> right, const std::function<void()>& command);
    void endApplication();
    // The last steps of a login into a window that was not running yet: the worker, the parts generator, the
    // user panel, the information page and its timer.
    void becomeRunning();
    void updateDatePanel();
    void reloadInfoPage();
    void openInfoPageInBrowser();
    void showAbout();
    void logOff();
    void openUsers();
    bool connectTo(const QString& database);
    bool openSettingsQuery(int* mset);

    QHash<QString, std::function<void()>> m_commands;
    std::unique_ptr<CompanionLibrary> m_companion;
    std::unique_ptr<MessageFunnel> m_ownFunnel;
    std::unique_ptr<AppContext> m_app;
    State m_state = State::Created;
    bool m_quitOnEnd = false;
    bool m_startUpRan = false;

    QTabWidget* m_tabs = nullptr;
    QTextBrowser* m_browser = nullptr;
    QTableView* m_grid = nullptr;
    class DashboardPanel* m_dashboard = nullptr;
    QWidget* m_filterBar = nullptr;
    QLabel* m_filterLabel = nullptr;
    QAction* m_searchByAction = nullptr;
    QLabel* m_panels[3] = {nullptr, nullptr, nullptr};
    QTimer* m_dateTimer = nullptr;
    QTimer* m_pageTimer = nullptr;
    MessageDialog* m_okBox = nullptr;
    MessageDialog* m_yesNoBox = nullptr;
    ProgressWindow* m_progress = nullptr;
};

} // namespace rz::gui
