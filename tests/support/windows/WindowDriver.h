#pragma once

// Drives the real windows as a user would: finds their boxes by object name, types, presses buttons, reads the
// grids, and scripts the modal windows the code under test opens. Window tests only; a test that opens no window
// links the core part of the support (TestShop.h, TestDatabase.h, Texts.h) and cannot reach this.

#include <QDialog>
#include <QLineEdit>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QEvent;
class QTableView;
class QWidget;

namespace rz {
class MessageFunnel;
class QueryModel;
namespace gui {
class MainWindow;
}
} // namespace rz

namespace rz::test {

// Stops the test process: a window lacks a child the script needs.
[[noreturn]] void missingChild(const QObject& parent, const QString& name, const char* type);

// The child of that type and object name; stops the test process when it is missing.
template <class W> W* child(QObject& parent, const QString& name)
{
    W* w = parent.findChild<W*>(name);
    if (!w)
        missingChild(parent, name, W::staticMetaObject.className());
    return w;
}

template <class W> W* child(QObject& parent, const char* name)
{
    return child<W>(parent, QString::fromLatin1(name));
}

// Clicks the named push button of a window; gives the dialog's result afterwards (0 for a window that is not a
// dialog).
int click(QWidget& window, const char* button);

// Types over whatever the box holds, as a user selecting all and typing would.
void retype(QLineEdit* edit, const QString& text);

// What typing into a box ends with: the box still the one being typed in, or left as a Tab away leaves it.
enum class Afterwards { StayInBox, LeaveBox };

// Enters the box (the window sees it entered, even when the window is not the active one) and types over what it
// holds; then leaves it when told. Key presses carry plain ASCII only; other characters arrive as a paste would,
// through the box's own checks.
void typeInto(QLineEdit* edit, const QString& text, Afterwards then = Afterwards::StayInBox);
// The same for the window's box of that name: a line edit, or the edit line of an editable list.
void typeInto(QWidget& window, const char* box, const QString& text, Afterwards then = Afterwards::StayInBox);
// Enters the box as typeInto does, typing nothing.
void enter(QLineEdit* box);
// Leaves the box as a Tab away from it would: the box and the window's checks on it see the focus go, even when
// the window is not the active one.
void leave(QWidget* box);

// Makes the window the active one, as a click on it would; stops the test process when it never becomes active.
void activate(QWidget& window);

// Counts the times the window becomes the active one while the object lives, to wait for an activation that
// comes through the event queue instead of for a length of time.
class ActivationWatch : public QObject
{
public:
    explicit ActivationWatch(QWidget& window);
    int activations() const { return m_activations; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& m_window;
    int m_activations = 0;
};

// The next modal window: it must be the one of that object name (the test process stops otherwise); it is made
// active, the script runs on it, then the button closeWith is clicked (none: the script closed it itself).
void onDialog(const QString& name, std::function<void(QDialog&)> script, const char* closeWith = nullptr);

// The next modal window: it must be of the class type (the test process stops otherwise); the script runs on it
// and closes it itself. The window is left as the command that opens it shows it, not made active by the script.
void onDialogOfClass(const QMetaObject& type, std::function<void(QDialog&)> script);
template <class W> void onDialogOf(std::function<void(W&)> script)
{
    onDialogOfClass(W::staticMetaObject, [script = std::move(script)](QDialog& d) { script(static_cast<W&>(d)); });
}

// The grid's texts in one column, top to bottom, for the rows read so far.
QStringList columnTexts(const QTableView* grid, int column);
// The grid's text at row and column.
QString cellText(const QTableView* grid, int row, int column);
// The grid's text at row in the column of that title; stops the test process when the grid has no such column.
QString cellText(const QTableView* grid, int row, const QString& title);
// Selects the first row whose text in the column is text; false when the grid shows none.
bool selectRowWith(QTableView* grid, int column, const QString& text);
// Selects the first row whose value of the field (a column of the statement behind a grid of a query model) is
// value; false when the grid holds none.
bool selectRowWhere(QTableView* grid, const QString& field, const QString& value);
// Every row's value of the field as text, top to bottom: the rows not read yet are read first.
QStringList fieldValues(QueryModel* model, const QString& field);

// The start-up's two windows answered as a user would who starts on the outlet's own data (not the
// demonstration) and logs in as Admin, who has no password.
void scriptStartOnDataAsAdmin();

// The program's main window started on the data folder the test prepared (a TestDataFolder), the start-up
// answered as scriptStartOnDataAsAdmin() answers it. Whether it came to run is the test's to check.
std::unique_ptr<gui::MainWindow> startAsAdmin(MessageFunnel& messages);

// Before a window test: every modal window must be scripted, so a forgotten one fails instead of hanging.
void startScriptedDialogs();
// After it: every scripted window was shown and none came unscripted. The queue is emptied either way.
void checkScriptedDialogs();

} // namespace rz::test
