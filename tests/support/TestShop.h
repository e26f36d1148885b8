#pragma once

#include "TestDatabase.h"

#include "core/base/MessageFunnel.h"
#include "core/data/RecordHelpers.h"
#include "core/shell/AppContext.h"
#include "core/shell/SharedDatasets.h"
#include "core/shell/ShellState.h"

#include <QDialog>
#include <QLineEdit>
#include <QObject>
#include <QString>
#include <QVariantList>

namespace rz::test {

// A shop on a fresh database with the program's context around it, wired as the main window wires its own: the
// scripted messages stand in for the message boxes while the object lives. Nothing is opened, loaded or logged
// in here; each test adds what it needs (options, seed data, opened datasets, the logged-in user) in its own
// constructor.
struct TestShop
{
    TestDatabase db;
    ScriptedMessages messages;
    AppContext app{messages, db.session()};
    SharedDatasets& data = app.data();
    RecordHelpers& helpers = app.helpers();
    ShellState& state = app.state();

    TestShop();
    ~TestShop();
    TestShop(const TestShop&) = delete;
    TestShop& operator=(const TestShop&) = delete;

    Session& session() { return db.session(); }
    // Runs one statement on the shop's session.
    void run(const char* sql, const QVariantList& values = {});
};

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

// The start-up's two windows answered as a user would who starts on the outlet's own data (not the
// demonstration) and logs in as Admin, who has no password.
void scriptStartOnDataAsAdmin();

// Before a window test: every modal window must be scripted, so a forgotten one fails instead of hanging.
void startScriptedDialogs();
// After it: every scripted window was shown and none came unscripted. The queue is emptied either way.
void checkScriptedDialogs();

} // namespace rz::test
