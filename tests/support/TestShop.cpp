#include "TestShop.h"

#include "gui/shell/DialogRunner.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace rz::test {

TestShop::TestShop()
{
    installMessageFunnel(&messages);
}

TestShop::~TestShop()
{
    installMessageFunnel(nullptr);
}

void TestShop::run(const char* sql, const QVariantList& values)
{
    db.session().execute(QLatin1String(sql), values);
}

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
