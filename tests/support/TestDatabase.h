#pragma once

#include "db/DbError.h"
#include "shell/Session.h"

#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace rz::test {

// A fresh data database in a temporary folder for one test. The schema is created once per test process and
// copied, so each test starts from the same new database quickly.
class TestDatabase
{
public:
    TestDatabase();
    ~TestDatabase();

    Session& session() { return *m_session; }
    QString path() const { return m_path; }
    QString folder() const { return m_dir.path(); }
    // A second, independent connection to the same database (another workstation).
    std::unique_ptr<Session> secondSession() const;

private:
    QTemporaryDir m_dir;
    QString m_path;
    std::unique_ptr<Session> m_session;
};

// Prepares the embedded engine for a test process; call before anything touches the database.
void prepareEngine();

} // namespace rz::test

// Runs a statement and fails the test with the engine's message when it throws.
#define QVERIFY_DB(expr)                                                                                              \
    do {                                                                                                              \
        try {                                                                                                         \
            expr;                                                                                                     \
        } catch (const rz::Error& e) {                                                                                \
            QFAIL(qPrintable(QStringLiteral("%1 failed: %2").arg(QStringLiteral(#expr), QString::fromUtf8(e.what())))); \
        }                                                                                                             \
    } while (false)
