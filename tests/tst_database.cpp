// The database layer against the real embedded engine: values in and out, the errors a shop owner may meet,
// and cancelling a running statement.
#include "TestDatabase.h"

#include "core/db/DbError.h"
#include "core/db/Statement.h"

#include <QDate>
#include <QElapsedTimer>
#include <QThread>
#include <QTime>
#include <cerrno>
#include <firebird/Interface.h>
#include <limits>
#include <thread>

using namespace rz;
using Kind = rz::db::DbError::Kind;

// Qt Test runs each private slot as one test, and a slot ending in _data fills the table of rows
// for the slot of the same name. Most tests build their own test::TestDatabase, so no test sees
// rows written by another.
class TestDatabaseLayer : public QObject
{
    Q_OBJECT
private slots:
    void valuesRoundTrip_data();
    void valuesRoundTrip();
    void nullsReadAsTheirType();
    void badValuesGiveClearErrors_data();
    void badValuesGiveClearErrors();
    void brokenTextIsRefused_data();
    void brokenTextIsRefused();
    void figuresThatAreNoNumbersAreRefused_data();
    void figuresThatAreNoNumbersAreRefused();
    void keyViolationIsRecognised();
    void databaseRulesSpeakTheirOwnWords();
    void rowHeldElsewhereGivesConflictNotFreeze();
    void runningStatementCanBeCancelled();
    void missingFileIsNamed();
    void fileProblemsAreToldInTheShopsWords_data();
    void fileProblemsAreToldInTheShopsWords();
    void engineWordsAboutTheFileAreRecognised_data();
    void engineWordsAboutTheFileAreRecognised();
    void statementsArePreparedOnce();
    void remoteTargetsAreRecognised_data();
    void remoteTargetsAreRecognised();
};

// Each row names a CUSTOMERS column and a value. The test writes the value and reads it back, and
// QCOMPARE needs the same QVariant contents back.
void TestDatabaseLayer::valuesRoundTrip_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("ascii text") << "FIRSTNAME" << QVariant(QStringLiteral("O'Brien"));
    // 100 copies of é are 100 characters but 200 bytes in UTF-8. Storing them whole shows that the
    // column's width is counted in characters.
    QTest::newRow("accented text at full width")
        << "FIRSTNAME" << QVariant(QString(100, QChar(0x00E9))); // 100 characters of 2 bytes each
    // The first character lies outside the 16-bit range, so QString holds it as two UTF-16 units
    // and UTF-8 as four bytes. It must come back as the same single character.
    QTest::newRow("four-byte characters") << "LASTNAME" << QVariant(QString::fromUtf8("\xF0\x9D\x84\x9E Clef"));
    // The memo is over 70000 characters long, with non-ASCII letters and a newline, so a memo read
    // back cut short or re-encoded would fail the comparison.
    QTest::newRow("memo with umlauts and newlines")
        << "NOTES" << QVariant(QStringLiteral("Kunde möchte Rückruf\nzweite Zeile ") + QString(70000, 'x'));
    QTest::newRow("double") << "ACCBAL" << QVariant(-1234.5678);
    QTest::newRow("integer") << "GENDER" << QVariant(1);
    QTest::newRow("date") << "DOB" << QVariant(QDate(1969, 12, 31));
}

// The column name is put into the SQL with arg() because a column name cannot be a bound
// parameter. The value itself goes through the bound '?'. CID 1 and ID 'C1' fill the keys that
// every inserted customer needs.
void TestDatabaseLayer::valuesRoundTrip()
{
    QFETCH(QString, column);
    QFETCH(QVariant, value);
    test::TestDatabase db;
    QVERIFY_DB(db.session().execute(
        QStringLiteral("insert into CUSTOMERS (CID, ID, %1) values (1, 'C1', ?)").arg(column), {value}));
    const QVariant back = db.session().scalar(QStringLiteral("select %1 from CUSTOMERS where CID = 1").arg(column));
    QCOMPARE(back, value);
}

// Only the keys are written, so every selected column holds NULL. The test checks that each one
// reads as a null QVariant that still converts like its column's type.
void TestDatabaseLayer::nullsReadAsTheirType()
{
    test::TestDatabase db;
    db.session().execute(QStringLiteral("insert into CUSTOMERS (CID, ID) values (1, 'C1')"));
    const db::QueryResult r =
        db.session().query(QStringLiteral("select ACCBAL, FIRSTNAME, DOB, NOTES from CUSTOMERS where CID = 1"));
    for (int c = 0; c < r.columns.size(); ++c)
        QVERIFY2(r.rows[0][c].isNull(), qPrintable(r.columns[c]));
    QCOMPARE(r.rows[0][0].toDouble(), 0.0); // an empty balance reads as 0
    QCOMPARE(r.rows[0][1].toString(), QString());
}

// Each row gives a statement, its bound values, the DbError::Kind expected (stored as int and
// compared as int) and words the user message must contain.
void TestDatabaseLayer::badValuesGiveClearErrors_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantList>("params");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("words");
    QTest::newRow("text too long") << "insert into CUSTOMERS (CID, ID, ZIP) values (1, 'C1', ?)"
                                   << QVariantList{QString(101, 'z')} << int(Kind::TooLong) << "at most 100 characters";
    // 31 é are 62 bytes, which still fits in 30 characters' worth of UTF-8 bytes. The refusal
    // therefore proves the limit of 30 is applied to characters.
    QTest::newRow("too long only in characters, not bytes")
        << "insert into PARTSSTATUS (PSID, STATUSNAME) values (9, ?)" << QVariantList{QString(31, QChar(0x00E9))}
        << int(Kind::TooLong) << "at most 30 characters";
    // 31 emoji are 62 UTF-16 units and 124 UTF-8 bytes. The expected "at most 30 characters" shows
    // that neither of those counts is used, only the 31 characters.
    QTest::newRow("too long in four-byte characters: counted in characters, not bytes")
        << "insert into PARTSSTATUS (PSID, STATUSNAME) values (9, ?)"
        << QVariantList{QString::fromUcs4(U"\U0001F600").repeated(31)} << int(Kind::TooLong) << "at most 30 characters";
    QTest::newRow("letters for a number") << "insert into CUSTOMERS (CID, ID, GENDER) values (1, 'C1', ?)"
                                          << QVariantList{QStringLiteral("abc")} << int(Kind::Conversion) << "number";
    QTest::newRow("required value missing") << "insert into CUSTOMERS (CID, ID) values (1, ?)"
                                            << QVariantList{QVariant()} << int(Kind::NotNull) << "required";
}

// The bad statement runs inside a transaction that already holds one good insert. After catching
// the error the test commits and checks that the good row survived.
void TestDatabaseLayer::badValuesGiveClearErrors()
{
    QFETCH(QString, sql);
    QFETCH(QVariantList, params);
    QFETCH(int, kind);
    QFETCH(QString, words);
    test::TestDatabase db;
    // The transaction is opened first so that the good insert and the failing statement share it.
    // This tests that one failure does not spoil the rest of the transaction.
    db.session().startTransaction();
    db.session().execute(QStringLiteral("insert into DEPT (NAME) values ('kept')"));
    try {
        db.session().execute(sql, params);
        // QFAIL is reached only if execute returned without throwing.
        QFAIL("the statement was accepted");
    } catch (const db::DbError& e) {
        QCOMPARE(int(e.kind()), kind);
        QVERIFY2(e.userMessage().contains(words), qPrintable(e.userMessage()));
    }
    // The failed statement leaves the transaction usable and what was written before it intact.
    db.session().commit();
    QCOMPARE(db.session().scalar(QStringLiteral("select count(*) from DEPT where NAME = 'kept'")).toInt(), 1);
}

// Each row pairs a numeric column of PARTS with NaN or an infinity. The last row holds a float,
// not a double, so NaN stored as either type is covered.
void TestDatabaseLayer::figuresThatAreNoNumbersAreRefused_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("value");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    QTest::newRow("not a number as a cost") << "COST" << QVariant(nan);
    QTest::newRow("infinity as a cost") << "COST" << QVariant(inf);
    QTest::newRow("minus infinity as a cost") << "COST" << QVariant(-inf);
    QTest::newRow("not a number as a stock (an integer column)") << "QTY" << QVariant(nan);
    QTest::newRow("infinity as a stock") << "QTY" << QVariant(inf);
    QTest::newRow("a float that is not a number") << "COST" << QVariant(std::numeric_limits<float>::quiet_NaN());
}

// A valid part (QTY 5, COST 8) is written first. Then an update of it and an insert of a second
// part each try to store the bad value.
void TestDatabaseLayer::figuresThatAreNoNumbersAreRefused()
{
    QFETCH(QString, column);
    QFETCH(QVariant, value);
    test::TestDatabase db;
    Session& s = db.session();
    s.execute(QStringLiteral("insert into PARTS (PID, ID, QTY, COST, LEADTIME) values (1, 'P1', 5, 8, 0)"));
    // As an update and as an insert: refused before the engine sees it, with words the shop can read.
    for (const QString& sql : {QStringLiteral("update PARTS set %1 = ? where PID = 1"),
                               QStringLiteral("insert into PARTS (PID, ID, LEADTIME, %1) values (2, 'P2', 0, ?)")}) {
        try {
            s.execute(sql.arg(column), {value});
            QFAIL(qPrintable(QStringLiteral("stored: ") + sql.arg(column)));
        } catch (const rz::Error& e) {
            QVERIFY2(e.userMessage().contains(QLatin1String("not a number")), qPrintable(e.userMessage()));
        }
    }
    // One row with unchanged QTY and COST shows that neither the update nor the insert stored
    // anything.
    QCOMPARE(s.scalar(QStringLiteral("select count(*) from PARTS")).toInt(), 1);
    QCOMPARE(s.scalar(QStringLiteral("select QTY from PARTS where PID = 1")).toInt(), 5);
    QCOMPARE(s.scalar(QStringLiteral("select COST from PARTS where PID = 1")).toDouble(), 8.0);
}

// 0xD83D is a high surrogate and 0xDE00 a low surrogate, each standing alone here. Neither can be
// encoded as valid UTF-8, whether at the end, at the start or in the middle of a text.
void TestDatabaseLayer::brokenTextIsRefused_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("text");
    const QString half(QChar(0xD83D));
    QTest::newRow("half a character at the end") << "FIRSTNAME" << QStringLiteral("Ann") + half;
    QTest::newRow("a second half alone") << "FIRSTNAME" << QString(QChar(0xDE00)) + QStringLiteral("nn");
    QTest::newRow("half a character in a memo") << "NOTES" << QStringLiteral("Pays ") + half + QStringLiteral(" late");
}

// The same insert is used twice: first with the broken text, which must be refused with no row
// left behind, then with whole characters, which must be stored.
void TestDatabaseLayer::brokenTextIsRefused()
{
    QFETCH(QString, column);
    QFETCH(QString, text);
    test::TestDatabase db;
    const QString insert = QStringLiteral("insert into CUSTOMERS (CID, ID, %1) values (?, ?, ?)").arg(column);
    try {
        db.session().execute(insert, {1, QStringLiteral("C1"), text});
        QFAIL("a text with half a character was stored");
    } catch (const rz::Error& e) {
        QVERIFY2(e.userMessage().contains(QLatin1String("half of a character")), qPrintable(e.userMessage()));
    }
    QCOMPARE(db.session().scalar(QStringLiteral("select count(*) from CUSTOMERS")).toInt(), 0);

    // Whole four-byte characters up to the column's length are stored as they are.
    const QString whole = QString::fromUcs4(U"\U0001F600").repeated(100);
    QVERIFY_DB(db.session().execute(insert, {2, QStringLiteral("C2"), whole}));
    QCOMPARE(db.session().scalar(QStringLiteral("select %1 from CUSTOMERS where CID = 2").arg(column)).toString(),
             whole);
}

// Two rows with DID 5 are inserted. The second must fail with Kind::UniqueKey, carry the
// unique-key code, and keep the engine's wording beside a fixed message for the user.
void TestDatabaseLayer::keyViolationIsRecognised()
{
    test::TestDatabase db;
    db.session().execute(QStringLiteral("insert into DEPT (DID, NAME) values (5, 'a')"));
    try {
        db.session().execute(QStringLiteral("insert into DEPT (DID, NAME) values (5, 'b')"));
        QFAIL("duplicate key accepted");
    } catch (const db::DbError& e) {
        QCOMPARE(e.kind(), Kind::UniqueKey);
        QVERIFY(e.hasCode(db::code::kUniqueKey));
        // indexOf must be above 0: it gives -1 when the text is missing, and 0 would mean the
        // message starts with it.
        QVERIFY(e.engineMessage().indexOf(QLatin1String("UNIQUE KEY")) > 0);
        QCOMPARE(e.userMessage(), QStringLiteral("The data or key already exists in the database!"));
    }
}

// The database defines its own exception and a trigger that raises it on every DEPT insert. The
// user must see the exception's text unchanged. An unknown column must give a message that names
// the column.
void TestDatabaseLayer::databaseRulesSpeakTheirOwnWords()
{
    test::TestDatabase db;
    db.session().execute(QStringLiteral("create exception NO_SUNDAYS 'The shop is closed on Sundays.'"));
    db.session().execute(
        QStringLiteral("create trigger NO_DEPT for DEPT before insert as begin exception NO_SUNDAYS; end"));
    try {
        db.session().execute(QStringLiteral("insert into DEPT (NAME) values ('x')"));
        QFAIL("the trigger did not refuse the row");
    } catch (const db::DbError& e) {
        QCOMPARE(e.userMessage(), QStringLiteral("The shop is closed on Sundays."));
    }
    try {
        db.session().execute(QStringLiteral("select NOPE from DEPT"));
        QFAIL("an unknown column was accepted");
    } catch (const db::DbError& e) {
        QVERIFY2(e.userMessage().contains(QLatin1String("NOPE")), qPrintable(e.userMessage()));
    }
}

// A second session updates the row and keeps its transaction open, so it holds the row. The main
// session's update of the same row must fail with UpdateConflict instead of waiting.
void TestDatabaseLayer::rowHeldElsewhereGivesConflictNotFreeze()
{
    test::TestDatabase db;
    db.session().execute(QStringLiteral("insert into CUSTOMERS (CID, ID, ACCBAL) values (1, 'C1', 10)"));
    auto other = db.secondSession();
    other->startTransaction();
    other->execute(QStringLiteral("update CUSTOMERS set ACCBAL = 20 where CID = 1"));

    db.session().startTransaction();
    QElapsedTimer timer;
    timer.start();
    try {
        db.session().execute(QStringLiteral("update CUSTOMERS set ACCBAL = 30 where CID = 1"));
        QFAIL("the held row was overwritten");
    } catch (const db::DbError& e) {
        QCOMPARE(e.kind(), Kind::UpdateConflict);
        QVERIFY(e.userMessage().contains(QLatin1String("try again")));
    }
    const qint64 waited = timer.elapsed();
    // 20 seconds is a bound on the wait: a longer wait means the update blocked instead of
    // failing.
    QVERIFY2(waited < 20000,
             qPrintable(QStringLiteral("the update waited %1 ms, far longer than the lock time-out").arg(waited)));
    // The main transaction is rolled back before the other commits. The balance read afterwards
    // must be 20, the held update's value, not 30.
    db.session().rollback();
    other->commit();
    QCOMPARE(db.session().scalar(QStringLiteral("select ACCBAL from CUSTOMERS where CID = 1")).toDouble(), 20.0);
}

// A second thread cancels the connection's running statement after 300 ms. The query must then
// fail with Kind::Cancelled, and the same connection must still answer afterwards.
void TestDatabaseLayer::runningStatementCanBeCancelled()
{
    test::TestDatabase db;
    db::Connection& c = db.session().connection();
    std::thread canceller([&c] {
        QThread::msleep(300);
        c.cancelOperation();
    });
    try {
        // Counts a cross product of the system tables with itself: seconds of work, no rows returned.
        db.session().scalar(
            QStringLiteral("select count(*) from RDB$FIELDS a, RDB$FIELDS b, RDB$FIELDS c, RDB$FIELDS d"));
        // The thread is joined on both paths before leaving the function: destroying a std::thread
        // that is still joinable calls std::terminate.
        canceller.join();
        QFAIL("the statement ran to its end");
    } catch (const db::DbError& e) {
        canceller.join();
        QCOMPARE(e.kind(), Kind::Cancelled);
    }
    // The connection stays usable.
    QCOMPARE(db.session().scalar(QStringLiteral("select 1 from RDB$DATABASE")).toInt(), 1);
}

// No TestDatabase is built here, so the engine is prepared by hand before attaching to a path
// whose folder does not exist.
void TestDatabaseLayer::missingFileIsNamed()
{
    test::prepareEngine();
    const QString path = QStringLiteral("/nonexistent-folder/NOPE.FDB");
    try {
        db::Connection::attach({path, {}});
        QFAIL("attached to a missing file");
    } catch (const db::DbError& e) {
        QCOMPARE(e.kind(), Kind::FileProblem);
        QVERIFY2(e.userMessage().contains(path), qPrintable(e.userMessage()));
    }
}

// "how" tells the test how to spoil the file. The expected message holds %1, which is filled with
// the file's path.
void TestDatabaseLayer::fileProblemsAreToldInTheShopsWords_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("message"); // %1: the file
    const QString damaged =
        QStringLiteral("The database file \"%1\" is damaged or is not a Rozizoda database. Restore it from a backup.");
    QTest::newRow("missing") << "missing" << int(Kind::FileProblem)
                             << QStringLiteral("The database file \"%1\" does not exist.");
    QTest::newRow("empty") << "empty" << int(Kind::Damaged) << damaged;
    QTest::newRow("first pages only") << "first pages only" << int(Kind::Damaged) << damaged;
    QTest::newRow("random bytes") << "random bytes" << int(Kind::Damaged) << damaged;
    QTest::newRow("read-only") << "read-only" << int(Kind::NoPermission)
                               << QStringLiteral("The database file \"%1\" cannot be written: the program needs "
                                                 "permission to change it. Ask whoever looks after this computer to "
                                                 "give your user write access to the file, or restore it from a "
                                                 "backup.");
}

// A copy of the test database is spoilt in the way the row names, and attaching to it must fail
// with the expected kind and message. The file's bytes must be the same afterwards.
void TestDatabaseLayer::fileProblemsAreToldInTheShopsWords()
{
    QFETCH(QString, how);
    QFETCH(int, kind);
    QFETCH(QString, message);
    test::TestDatabase db;
    const QString path = QDir(db.folder()).filePath(QStringLiteral("SHOP.FDB"));
    QVERIFY(QFile::copy(db.path(), path));
    // The copy is first given owner read and write, so every case starts from a writable file
    // before it is spoilt.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The ReadOnlyFile guard is kept in a unique_ptr so that it stays alive through the attach and
    // until the test ends.
    std::unique_ptr<test::ReadOnlyFile> readOnly;
    if (how == QLatin1String("missing"))
        QFile::remove(path);
    else if (how == QLatin1String("read-only"))
        readOnly = std::make_unique<test::ReadOnlyFile>(path);
    else
        test::damageDatabase(path, how);
    if (readOnly && !readOnly->ok())
        QSKIP("this file system cannot keep root from writing a file");
    // Bytes are taken after the damage. Equal bytes after the attach show that the failed attach
    // did not write to the file.
    const QByteArray before = test::fileBytes(path);
    try {
        db::Connection::attach({path, {}});
        QFAIL("the file was opened");
    } catch (const db::DbError& e) {
        QCOMPARE(int(e.kind()), kind);
        QCOMPARE(e.userMessage(), message.arg(path));
        QVERIFY(!e.engineMessage().isEmpty()); // the engine's own words stay with the error
    }
    QCOMPARE(test::fileBytes(path), before);
}

// Each row's vector is parsed into an engine status vector, and the expected kind and message hold
// for it with any file named.
void TestDatabaseLayer::engineWordsAboutTheFileAreRecognised_data()
{
    // Status vectors as the engine reports them, written as gds:CODE, str:TEXT and unix:ERRNO items.
    QTest::addColumn<QString>("vector");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("message"); // %1: the file the program asked for
    const QString damaged =
        QStringLiteral("The database file \"%1\" is damaged or is not a Rozizoda database. Restore it from a backup.");
    QTest::newRow("left half made: its character set not yet defined")
        << "gds:335544325 gds:335544509 str:UTF8" << int(Kind::Damaged) << damaged;
    QTest::newRow("appears corrupt") << "gds:335544335" << int(Kind::Damaged) << damaged;
    QTest::newRow("read error") << "gds:335544344 str:read str:/x/DATA.FDB gds:335544736 unix:5" << int(Kind::Damaged)
                                << damaged;
    QTest::newRow("no permission for read-write access")
        << "gds:335544352 str:read-write str:database str:/x/DATA.FDB" << int(Kind::NoPermission)
        << QStringLiteral("The database file \"%1\" cannot be written: the program needs permission to change it. "
                          "Ask whoever looks after this computer to give your user write access to the file, or "
                          "restore it from a backup.");
    QTest::newRow("may not even be read")
        << QStringLiteral("gds:335544344 str:open str:/x/DATA.FDB gds:335544734 unix:%1").arg(EACCES)
        << int(Kind::NoPermission)
        << QStringLiteral("The database file \"%1\" cannot be opened: the program "
                          "needs permission to read and change it. Ask whoever looks "
                          "after this computer to give your user access to the file.");
    QTest::newRow("not there")
        << QStringLiteral("gds:335544344 str:open str:/x/DATA.FDB gds:335544734 unix:%1").arg(ENOENT)
        << int(Kind::FileProblem) << QStringLiteral("The database file \"%1\" does not exist.");
    QTest::newRow("a table unknown to a statement is not about the file")
        << "gds:335544569 gds:335544436 gds:335544580 gds:335544382 str:NOPE" << int(Kind::Other) << QString();
}

// The status vector is built as (type, value) pairs ended by isc_arg_end. It is handed to a fresh
// engine status, turned into a DbError, and then tied to a file path.
void TestDatabaseLayer::engineWordsAboutTheFileAreRecognised()
{
    QFETCH(QString, vector);
    QFETCH(int, kind);
    QFETCH(QString, message);
    test::prepareEngine();
    // texts keeps the bytes of each str: item alive, because the vector holds only pointers to
    // them.
    QList<QByteArray> texts;
    std::vector<intptr_t> items;
    for (const QString& item : vector.split(QLatin1Char(' '))) {
        // section(':', 1) keeps everything after the first colon, so a value that itself contains
        // colons stays whole.
        const QString value = item.section(QLatin1Char(':'), 1);
        if (item.startsWith(QLatin1String("str:"))) {
            texts << value.toUtf8();
            items.push_back(isc_arg_string);
            items.push_back(reinterpret_cast<intptr_t>(texts.last().constData()));
        } else {
            // An item is read as unix only if it starts with "unix:"; every other item that is not
            // str:, gds: included, becomes an isc_arg_gds code.
            items.push_back(item.startsWith(QLatin1String("unix:")) ? isc_arg_unix : isc_arg_gds);
            items.push_back(static_cast<intptr_t>(value.toLongLong()));
        }
    }
    items.push_back(isc_arg_end);
    Firebird::IStatus* status = Firebird::fb_get_master_interface()->getStatus();
    status->setErrors(items.data());
    const db::DbError e = db::DbError::fromStatus(status);
    // The status is disposed right after fromStatus, so the DbError must already hold everything
    // the checks below read.
    status->dispose();

    QCOMPARE(int(e.kind()), kind);
    const QString file = QStringLiteral("/shop/data/DATA.FDB");
    const db::DbError named = e.aboutFile(file);
    QCOMPARE(int(named.kind()), kind);
    // A null expected message, as in the row about an unknown table, means naming the file must
    // leave the user message unchanged. Otherwise the message is filled with the file.
    QCOMPARE(named.userMessage(), message.isNull() ? e.userMessage() : message.arg(file));
    QCOMPARE(named.codes(), e.codes());
}

// Asking twice for the same SQL after the first handle is released must return the same Statement
// object, so it is prepared once.
void TestDatabaseLayer::statementsArePreparedOnce()
{
    test::TestDatabase db;
    db::Connection& c = db.session().connection();
    const QString sql = QStringLiteral("select NAME from DEPT where DID = ?");
    auto a = c.statement(sql);
    const db::Statement* first = a.get();
    a.reset();
    QCOMPARE(c.statement(sql).get(), first);

    // A statement busy with an open cursor is not handed out twice.
    db::Transaction t(c, db::TransactionMode::ReadOnly);
    auto busy = c.statement(sql);
    db::Cursor cursor = busy->open(t, {1});
    QVERIFY(c.statement(sql).get() != busy.get());
}

// A host name or address before a colon marks a remote target, with an optional /port after the
// host. A single drive letter before the colon, as in C:\, does not.
void TestDatabaseLayer::remoteTargetsAreRecognised_data()
{
    QTest::addColumn<QString>("database");
    QTest::addColumn<bool>("remote");
    QTest::newRow("plain path") << "/home/shop/DATA.FDB" << false;
    QTest::newRow("relative path") << "data/DATA.FDB" << false;
    QTest::newRow("windows drive") << "C:\\Users\\Public\\DATA.FDB" << false;
    QTest::newRow("host") << "server:/srv/DATA.FDB" << true;
    QTest::newRow("host and port") << "192.168.1.5/3051:/srv/DATA.FDB" << true;
}

void TestDatabaseLayer::remoteTargetsAreRecognised()
{
    QFETCH(QString, database);
    QFETCH(bool, remote);
    const db::ConnectionTarget target{database, {}};
    QCOMPARE(target.isRemote(), remote);
}

// QTEST_GUILESS_MAIN supplies main with a QCoreApplication. The .moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestDatabaseLayer)
#include "tst_database.moc"
