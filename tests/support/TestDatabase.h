#pragma once

#include "core/data/Session.h"
#include "core/db/DbError.h"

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

// A documents folder (ROZIZODA_DOCUMENTS points at it while the object lives) whose data folder holds a new
// DATA.FDB and DEMO.FDB, as the program finds them at start-up.
class TestDataFolder
{
public:
    TestDataFolder();
    ~TestDataFolder();
    QString dataFolder() const;
    QString dataFile() const;
    QString demoFile() const;
    // A connection to one of the files, for preparing or reading it (close it before the program opens it).
    std::unique_ptr<Session> open(const QString& file) const;

private:
    QTemporaryDir m_documents;
    QByteArray m_previous;
};

// The engine's number for the session's attachment, to watch it from another session.
qint64 attachmentOf(Session& session);

// Waits until the attachment runs a statement whose text holds words (a claim that waits for a row another
// transaction holds, say), as the engine's monitoring tables show it to a session of its own. Gives the
// milliseconds it took, or -1 when no such statement ran within timeoutMs.
qint64 waitForStatement(const TestDatabase& db, qint64 attachment, const QString& words, int timeoutMs = 60000);

// Prepares the embedded engine for a test process; call before anything touches the database.
void prepareEngine();

// Puts a copy of the new database that every test starts from at path.
void copyFreshDatabase(const QString& path);

// The bytes of a file (empty when it does not exist), to show that a file was left exactly as it was.
QByteArray fileBytes(const QString& path);

// Leaves the database file at path (a fresh database) as an interrupted or foreign write leaves one:
// "empty" (made, nothing written yet), "no tables" (the engine's part done, none of ours), "no first rows"
// (tables made, the settings and options rows not yet written), "first pages only" (cut short), "random
// bytes" (not a database at all).
void damageDatabase(const QString& path, const QString& how);

// A small file system of its own mounted over a folder while the object lives, to see a disk fill up; only
// root may make one (ok() is false otherwise).
class SmallDisk
{
public:
    SmallDisk(const QString& folder, const QString& size);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    bool ok() const { return m_ok; }

private:
    QString m_folder;
    bool m_ok = false;
};

// Keeps the program from changing a file while the object lives: read-only permissions and, for root, whom
// permissions do not stop, the file system's immutable flag. ok() is false where that cannot be had.
class ReadOnlyFile
{
public:
    explicit ReadOnlyFile(const QString& path);
    ~ReadOnlyFile();
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;
    bool ok() const { return m_ok; }

private:
    QString m_path;
    bool m_immutable = false;
    bool m_ok = false;
};

} // namespace rz::test

// Runs a statement and fails the test with the engine's message when it throws.
#define QVERIFY_DB(expr)                                                                                               \
    do {                                                                                                               \
        try {                                                                                                          \
            expr;                                                                                                      \
        } catch (const rz::Error& e) {                                                                                 \
            QFAIL(                                                                                                     \
                qPrintable(QStringLiteral("%1 failed: %2").arg(QStringLiteral(#expr), QString::fromUtf8(e.what()))));  \
        }                                                                                                              \
    } while (false)
