/*
 * Drives the real widgets through Qt's test events and the dialog runner's handler queue. Typing
 * goes through enter, which forces a focus-in when setFocus delivers none, then clears the box and
 * types; leave sends a focus-out by hand. The grid readers go through each view's model, and
 * selectRowWhere first reads the query model in full through fieldValues. startScriptedDialogs and
 * checkScriptedDialogs bracket each window test around the handlers that onDialog and its kin
 * push, one per expected modal window.
 */
#include "WindowDriver.h"

#include "core/data/QueryModel.h"
#include "gui/shell/DialogRunner.h"
#include "gui/shell/MainWindow.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

namespace rz::test {

void missingChild(const QObject& parent, const QString& name, const char* type)
{
    // qFatal ends the process, which keeps the declaration's noreturn promise, so child never
    // hands back a null pointer.
    qFatal("no %s %s in %s", type, qPrintable(name), qPrintable(parent.objectName()));
}

int click(QWidget& window, const char* button)
{
    QTest::mouseClick(child<QPushButton>(window, button), Qt::LeftButton);
    // The result is read after the click, so a button that closes the dialog shows in the value; a
    // widget that is not a QDialog gives 0.
    auto* dialog = qobject_cast<QDialog*>(&window);
    return dialog ? dialog->result() : 0;
}

void retype(QLineEdit* edit, const QString& text)
{
    // Select-all then Delete empties the box through key events, so the box's own handling sees
    // the clearing as it would see a user's.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

namespace {

// Counts the focus-ins a box receives while the object lives.
class FocusInCount : public QObject
{
public:
    explicit FocusInCount(QWidget* box) : m_box(box) { box->installEventFilter(this); }
    // The destructor removes the filter, so a counter living on enter's stack leaves no filter on
    // the box behind it.
    ~FocusInCount() override { m_box->removeEventFilter(this); }
    int count() const { return m_count; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_box && event->type() == QEvent::FocusIn)
            ++m_count;
        // Returning false lets every event go on to the box unchanged.
        return false;
    }

private:
    QWidget* m_box;
    int m_count = 0;
};

void sendFocus(QWidget* box, QEvent::Type type)
{
    QFocusEvent event(type, Qt::TabFocusReason);
    QApplication::sendEvent(box, &event);
}

} // namespace

// Into the box as a click would put the user. A window that is not the active one gives no focus, and a box that
// has it gets no second focus-in: the window is told of the entering by hand then, as it would be told of a Tab
// into the box.
void enter(QLineEdit* box)
{
    const FocusInCount entered(box);
    box->setFocus(Qt::MouseFocusReason);
    // No focus-in after setFocus is the case described above; the focus-in sent by hand then
    // reaches the box and the window's filters on it.
    if (entered.count() == 0)
        sendFocus(box, QEvent::FocusIn);
}

void typeInto(QLineEdit* edit, const QString& text, Afterwards then)
{
    enter(edit);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    // A single character at or above 0x7f sends the whole text through insert instead of key
    // clicks. For example, "Lee" is typed key by key, but a text with one accented letter goes in
    // at once.
    bool ascii = true;
    for (const QChar c : text)
        ascii = ascii && c.unicode() < 0x7f;
    if (ascii)
        QTest::keyClicks(edit, text);
    else
        edit->insert(text);
    if (then == Afterwards::LeaveBox)
        leave(edit);
}

void typeInto(QWidget& window, const char* box, const QString& text, Afterwards then)
{
    // An editable combo box of that name takes precedence. A non-editable one has no line edit, so
    // the line-edit lookup runs and stops the process if none exists.
    if (auto* list = window.findChild<QComboBox*>(QLatin1String(box)); list && list->lineEdit())
        typeInto(list->lineEdit(), text, then);
    else
        typeInto(child<QLineEdit>(window, box), text, then);
}

void leave(QWidget* box)
{
    // Only the event is sent; real keyboard focus stays where it was.
    sendFocus(box, QEvent::FocusOut);
}

void activate(QWidget& window)
{
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window))
        qFatal("%s did not become active", qPrintable(window.objectName()));
}

ActivationWatch::ActivationWatch(QWidget& window) : m_window(window)
{
    window.installEventFilter(this);
}

bool ActivationWatch::eventFilter(QObject* watched, QEvent* event)
{
    // Counted only when the change leaves the window active, so losing activation does not count.
    if (watched == &m_window && event->type() == QEvent::ActivationChange && m_window.isActiveWindow())
        ++m_activations;
    return false;
}

void onDialog(const QString& name, std::function<void(QDialog&)> script, const char* closeWith)
{
    // The script is moved into the handler, so it outlives this call until the dialog is shown.
    gui::pushDialogHandler([name, script = std::move(script), closeWith](QDialog& d) {
        if (d.objectName() != name)
            qFatal("expected %s, got %s", qPrintable(name), qPrintable(d.objectName()));
        activate(d);
        script(d);
        // With no closeWith, the dialog's result is the one the script left when it closed the
        // dialog.
        return closeWith ? click(d, closeWith) : d.result();
    });
}

void onDialogOfClass(const QMetaObject& type, std::function<void(QDialog&)> script)
{
    gui::pushDialogHandler([&type, script = std::move(script)](QDialog& d) {
        // inherits accepts the class itself and any subclass of it.
        if (!d.metaObject()->inherits(&type))
            qFatal("expected a %s, got %s", type.className(), qPrintable(d.objectName()));
        script(d);
        return d.result();
    });
}

QStringList columnTexts(const QTableView* grid, int column)
{
    const QAbstractItemModel* model = grid->model();
    QStringList texts;
    // rowCount covers only the rows the model has fetched, so rows not read yet are absent from
    // the list.
    for (int row = 0; row < model->rowCount(); ++row)
        texts << model->index(row, column).data().toString();
    return texts;
}

QString cellText(const QTableView* grid, int row, int column)
{
    return grid->model()->index(row, column).data().toString();
}

QString cellText(const QTableView* grid, int row, const QString& title)
{
    const QAbstractItemModel* model = grid->model();
    // The header text must match exactly, and the leftmost matching column is used.
    for (int column = 0; column < model->columnCount(); ++column)
        if (model->headerData(column, Qt::Horizontal).toString() == title)
            return cellText(grid, row, column);
    qFatal("no column %s in %s", qPrintable(title), qPrintable(grid->objectName()));
}

bool selectRowWith(QTableView* grid, int column, const QString& text)
{
    // indexOf gives -1 when no row matches, and otherwise the topmost matching row.
    const int row = int(columnTexts(grid, column).indexOf(text));
    if (row < 0)
        return false;
    grid->selectRow(row);
    return true;
}

bool selectRowWhere(QTableView* grid, const QString& field, const QString& value)
{
    auto* model = qobject_cast<QueryModel*>(grid->model());
    if (!model)
        qFatal("%s does not show a query", qPrintable(grid->objectName()));
    const int row = int(fieldValues(model, field).indexOf(value));
    if (row < 0)
        return false;
    grid->selectRow(row);
    return true;
}

QStringList fieldValues(QueryModel* model, const QString& field)
{
    // The loop fetches until the model reports nothing more, so the row numbers cover the full
    // result.
    while (model->canFetchMore({}))
        model->fetchMore({});
    QStringList values;
    for (int row = 0; row < model->rowCount(); ++row)
        values << model->value(row, field).toString();
    return values;
}

void scriptStartOnDataAsAdmin()
{
    // Checked by name, not made active: the start-up is what the tests of focus and activation watch.
    const auto expect = [](const QDialog& d, const char* name) {
        if (d.objectName() != QLatin1String(name))
            qFatal("expected %s, got %s", name, qPrintable(d.objectName()));
    };
    // The two handlers are pushed in the order the start-up shows its windows: database choice
    // first, then login.
    gui::pushDialogHandler([expect](QDialog& d) {
        expect(d, "databaseChoiceDialog");
        child<QRadioButton>(d, "dataRadioButton")->setChecked(true);
        return click(d, "continuePushButton");
    });
    gui::pushDialogHandler([expect](QDialog& d) {
        expect(d, "loginDialog");
        retype(child<QLineEdit>(d, "userNameLineEdit"), QStringLiteral("Admin"));
        return click(d, "loginPushButton");
    });
}

std::unique_ptr<gui::MainWindow> startAsAdmin(MessageFunnel& messages)
{
    scriptStartOnDataAsAdmin();
    auto window = std::make_unique<gui::MainWindow>(&messages);
    window->runStartUpSequence();
    return window;
}

void startScriptedDialogs()
{
    // Handlers left from an earlier test are dropped, so each test starts with an empty queue.
    gui::clearDialogHandlers();
    gui::setRejectUnscriptedDialogs(true);
}

void checkScriptedDialogs()
{
    // Both counts are read before clearing, and clearing comes before QCOMPARE, which returns
    // early on failure; the next test therefore never inherits this one's handlers.
    const int pending = gui::pendingDialogHandlers();
    const int unscripted = gui::unscriptedDialogs();
    gui::clearDialogHandlers();
    QCOMPARE(pending, 0);
    QCOMPARE(unscripted, 0);
}

} // namespace rz::test
