#include "WindowDriver.h"

#include "gui/shell/DialogRunner.h"
#include "gui/shell/MainWindow.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

namespace rz::test {

void missingChild(const QObject& parent, const QString& name, const char* type)
{
    qFatal("no %s %s in %s", type, qPrintable(name), qPrintable(parent.objectName()));
}

int click(QWidget& window, const char* button)
{
    QTest::mouseClick(child<QPushButton>(window, button), Qt::LeftButton);
    auto* dialog = qobject_cast<QDialog*>(&window);
    return dialog ? dialog->result() : 0;
}

void retype(QLineEdit* edit, const QString& text)
{
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

void typeInto(QLineEdit* edit, const QString& text)
{
    edit->setFocus(Qt::MouseFocusReason);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    bool ascii = true;
    for (const QChar c : text)
        ascii = ascii && c.unicode() < 0x7f;
    if (ascii)
        QTest::keyClicks(edit, text);
    else
        edit->insert(text);
}

void typeInto(QWidget& window, const char* box, const QString& text)
{
    if (auto* list = window.findChild<QComboBox*>(QLatin1String(box)); list && list->lineEdit())
        typeInto(list->lineEdit(), text);
    else
        typeInto(child<QLineEdit>(window, box), text);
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
    if (watched == &m_window && event->type() == QEvent::ActivationChange && m_window.isActiveWindow())
        ++m_activations;
    return false;
}

void onDialog(const char* name, std::function<void(QDialog&)> script, const char* closeWith)
{
    gui::pushDialogHandler([name, script = std::move(script), closeWith](QDialog& d) {
        if (d.objectName() != QLatin1String(name))
            qFatal("expected %s, got %s", name, qPrintable(d.objectName()));
        activate(d);
        script(d);
        return closeWith ? click(d, closeWith) : d.result();
    });
}

QStringList columnTexts(const QTableView* grid, int column)
{
    const QAbstractItemModel* model = grid->model();
    QStringList texts;
    for (int row = 0; row < model->rowCount(); ++row)
        texts << model->index(row, column).data().toString();
    return texts;
}

QString cellText(const QTableView* grid, int row, int column)
{
    return grid->model()->index(row, column).data().toString();
}

bool selectRowWith(QTableView* grid, int column, const QString& text)
{
    const int row = int(columnTexts(grid, column).indexOf(text));
    if (row < 0)
        return false;
    grid->selectRow(row);
    return true;
}

void scriptStartOnDataAsAdmin()
{
    gui::pushDialogHandler([](QDialog& d) {
        child<QRadioButton>(d, "dataRadioButton")->setChecked(true);
        return click(d, "continuePushButton");
    });
    gui::pushDialogHandler([](QDialog& d) {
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
    gui::clearDialogHandlers();
    gui::setRejectUnscriptedDialogs(true);
}

void checkScriptedDialogs()
{
    const int pending = gui::pendingDialogHandlers();
    const int unscripted = gui::unscriptedDialogs();
    gui::clearDialogHandlers();
    QCOMPARE(pending, 0);
    QCOMPARE(unscripted, 0);
}

} // namespace rz::test
