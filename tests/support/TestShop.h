#pragma once

#include "TestDatabase.h"

#include "core/base/MessageFunnel.h"
#include "core/data/RecordHelpers.h"
#include "core/app/AppContext.h"
#include "core/app/SharedDatasets.h"
#include "core/app/ShellState.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

namespace rz::test {

// A shop on a fresh database with the program's context around it, wired as the main window wires its own: the
// scripted messages stand in for the message boxes while the object lives. Nothing is opened, loaded or logged
// in here; each test adds what it needs (options, seed data, opened datasets, the logged-in user) in its own
// constructor, or starts from AdminShop.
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

    // How many rows of the table meet the condition (its "?" bound to values), as stored now.
    int count(const QString& table, const QString& condition = QStringLiteral("1 = 1"),
              const QVariantList& values = {});
    // One column of the first row of the table that meets the condition; null when no row does.
    QVariant column(const QString& table, const QString& column, const QString& condition,
                    const QVariantList& values = {});

    // A customer with that key, number and last name.
    void addCustomer(int cid, const QString& id, const QString& lastName = QStringLiteral("Lee"));

    // Admin (worker 1, every right) logged in, as after the start-up; the shared datasets open on first use.
    void openAsAdmin();
};

// The shop as the program has it once Admin has logged in.
struct AdminShop : TestShop
{
    AdminShop() { openAsAdmin(); }
};

} // namespace rz::test
