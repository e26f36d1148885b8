// Stands in for the user at the windows of the real program when a test starts it: loaded into the program with
// LD_PRELOAD, it answers each modal window as a user going through the start would (the window's default
// button; "Admin" with no password at the login) and reports on standard output, one line each, which window
// it answered ("dialog <name>: <text>") and when the main window runs with a user logged in ("running").
// With STANDIN_OPEN naming a menu item ("newCustomersAction"), it then chooses that item and leaves the window
// it opens alone ("open <name>"), as a user who is still typing.
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTimer>

#include <cstdio>

namespace {

void report(const QString& line)
{
    std::fprintf(stdout, "%s\n", qPrintable(line));
    std::fflush(stdout);
}

void answer(QDialog& dialog)
{
    QStringList words;
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        if (!label->text().isEmpty())
            words << label->text();
    report(QStringLiteral("dialog %1: %2").arg(dialog.objectName(), words.join(QLatin1Char(' ')).simplified()));
    if (dialog.objectName() == QLatin1String("loginDialog"))
        if (auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("userNameLineEdit")))
            name->setText(QStringLiteral("Admin"));
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
        if (button->isDefault()) {
            button->click();
            return;
        }
    dialog.accept();
}

void look()
{
    static bool running = false;
    static bool opened = false;
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()); dialog && dialog->isVisible()) {
        if (running && !qEnvironmentVariableIsEmpty("STANDIN_OPEN")) {
            if (!opened)
                report(QStringLiteral("open %1").arg(dialog->objectName()));
            opened = true;
            return;
        }
        answer(*dialog);
        return;
    }
    if (running)
        return;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* window = qobject_cast<QMainWindow*>(top);
        auto* panel = window ? window->findChild<QLabel*>(QStringLiteral("statusPanel2Label")) : nullptr;
        if (panel && panel->text().startsWith(QLatin1String("User: "))) {
            running = true;
            report(QStringLiteral("running"));
            if (auto* item = window->findChild<QAction*>(qEnvironmentVariable("STANDIN_OPEN")))
                QTimer::singleShot(0, item, &QAction::trigger);
        }
    }
}

void standIn()
{
    auto* timer = new QTimer(QCoreApplication::instance());
    QObject::connect(timer, &QTimer::timeout, &look);
    timer->start(50);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(standIn)
