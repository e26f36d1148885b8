// Transactions of the one connection: auto-commit, explicit transactions and the guard that commits only what
// it started.
#include "TestDatabase.h"

using namespace rz;

namespace {
// Counts DEPT rows as seen by the given session. Passing the second session shows only what the
// first has committed, because that connection cannot see another's open transaction.
int depts(Session& s)
{
    return s.scalar(QStringLiteral("select count(*) from DEPT")).toInt();
}
// No DID is given here. guardRollsBackOnException relies on the first row added this way taking
// DID 1, so that its explicit DID 1 collides.
void addDept(Session& s, const QString& name)
{
    s.execute(QStringLiteral("insert into DEPT (NAME) values (?)"), {name});
}
} // namespace

class TestSession : public QObject
{
    Q_OBJECT
private slots:
    void autoCommitIsVisibleElsewhere();
    void rollbackLeavesNothingBehind();
    void guardCommitsOnlyWhatItOwns();
    void guardRollsBackOnException();
    void guardInsideCommandLeavesDecisionToCommand();
    void failedAutoCommitStatementLeavesNothing();
    void savepointGuardUndoesOnlyItsOwnPart_data();
    void savepointGuardUndoesOnlyItsOwnPart();
    void savepointGuardsNest();
    void savepointGuardOutsideACommandOwnsItsTransaction();
};

// No transaction is started, so the insert commits on its own. A second connection sees it, and
// none is left open afterwards.
void TestSession::autoCommitIsVisibleElsewhere()
{
    test::TestDatabase db;
    auto other = db.secondSession();
    addDept(db.session(), QStringLiteral("Tyres"));
    QVERIFY(!db.session().inTransaction());
    QCOMPARE(depts(*other), 1);
}

void TestSession::rollbackLeavesNothingBehind()
{
    test::TestDatabase db;
    Session& s = db.session();
    s.startTransaction();
    QVERIFY(s.inTransaction());
    addDept(s, QStringLiteral("A"));
    // A second table in the same transaction shows that the rollback undoes every statement since
    // the start, not only the last one.
    s.execute(QStringLiteral("insert into CUSTOMERS (CID, ID, ACCBAL) values (1, 'C1', 5)"));
    QCOMPARE(depts(s), 1); // visible inside the transaction
    // Opened after the uncommitted insert, the second connection still counts zero.
    auto other = db.secondSession();
    QCOMPARE(depts(*other), 0); // not elsewhere
    s.rollback();
    QVERIFY(!s.inTransaction());
    QCOMPARE(depts(s), 0);
    QCOMPARE(s.scalar(QStringLiteral("select count(*) from CUSTOMERS")).toInt(), 0);
}

void TestSession::guardCommitsOnlyWhatItOwns()
{
    test::TestDatabase db;
    Session& s = db.session();
    {
        // The session has no transaction yet, so the guard starts one and owns it. Its commit is
        // therefore real, and the second session then sees the row.
        TransactionGuard guard(s);
        QVERIFY(guard.ownsTransaction());
        addDept(s, QStringLiteral("A"));
        guard.commit();
    }
    QVERIFY(!s.inTransaction());
    QCOMPARE(depts(*db.secondSession()), 1);
}

void TestSession::guardRollsBackOnException()
{
    test::TestDatabase db;
    Session& s = db.session();
    try {
        TransactionGuard guard(s);
        addDept(s, QStringLiteral("A"));
        // DID 1 is already taken by the row just added, so execute throws before commit. The guard
        // is destroyed while the exception unwinds and rolls back the transaction it owns, so the
        // first row goes too. QFAIL is reached only if nothing throws.
        s.execute(QStringLiteral("insert into DEPT (DID, NAME) values (1, 'duplicate key')"));
        guard.commit();
        QFAIL("a duplicate key was accepted");
    } catch (const rz::Error&) {
    }
    QVERIFY(!s.inTransaction());
    QCOMPARE(depts(s), 0);
}

void TestSession::guardInsideCommandLeavesDecisionToCommand()
{
    test::TestDatabase db;
    Session& s = db.session();
    s.startTransaction(); // the command's transaction
    {
        // The command's transaction is already open, so this guard joins it without owning it. Its
        // commit and its end both leave the transaction as they find it.
        TransactionGuard inner(s);
        QVERIFY(!inner.ownsTransaction());
        addDept(s, QStringLiteral("A"));
        inner.commit(); // not its transaction: nothing is committed yet
    }
    QVERIFY(s.inTransaction());
    QCOMPARE(depts(*db.secondSession()), 0);
    {
        // This guard ends without commit. Because it does not own the transaction, it does not
        // roll back either, and row B stays until the command decides.
        TransactionGuard inner(s);
        addDept(s, QStringLiteral("B"));
        // leaves without committing: the command's transaction stays open and keeps the row
    }
    QVERIFY(s.inTransaction());
    s.rollback(); // the command is cancelled: both rows go
    QCOMPARE(depts(s), 0);
}

// In auto-commit the single statement is undone as a whole. RDB$DATABASE holds one row, so each
// select yields one row, both with DID 7, and the second insert fails on the key.
void TestSession::failedAutoCommitStatementLeavesNothing()
{
    test::TestDatabase db;
    Session& s = db.session();
    // One statement inserting two rows, the second failing: neither stays.
    QVERIFY_THROWS_EXCEPTION(
        rz::Error,
        s.execute(QStringLiteral(
            "insert into DEPT (DID, NAME) select 7, 'x' from RDB$DATABASE union all select 7, 'y' from RDB$DATABASE")));
    QVERIFY(!s.inTransaction());
    QCOMPARE(depts(s), 0);
}

void TestSession::savepointGuardUndoesOnlyItsOwnPart_data()
{
    // The three endings are: an explicit commit, an explicit rollback, and leaving through an
    // exception raised inside the guard.
    QTest::addColumn<QString>("ending"); // how the inner guard ends
    QTest::addColumn<QStringList>("kept");
    QTest::newRow("committed") << "commit" << QStringList{"before", "inner", "after"};
    QTest::newRow("rolled back") << "rollback" << QStringList{"before", "after"};
    QTest::newRow("left by an error") << "throw" << QStringList{"before", "after"};
}

void TestSession::savepointGuardUndoesOnlyItsOwnPart()
{
    QFETCH(QString, ending);
    QFETCH(QStringList, kept);
    test::TestDatabase db;
    Session& s = db.session();
    s.startTransaction(); // the command's transaction
    addDept(s, QStringLiteral("before"));
    try {
        // Joining at a savepoint inside the command's transaction: a rollback, or leaving by an
        // error, undoes only what was done since the guard began. The rows before and after stay.
        TransactionGuard inner(s, TransactionGuard::Join::AtSavepoint);
        QVERIFY(!inner.ownsTransaction());
        addDept(s, QStringLiteral("inner"));
        // The last branch copies the inner row's own DID into a second row. The key collides,
        // execute throws, and the guard is left by the exception.
        if (ending == QLatin1String("commit"))
            inner.commit();
        else if (ending == QLatin1String("rollback"))
            inner.rollback();
        else
            s.execute(
                QStringLiteral("insert into DEPT (DID, NAME) select DID, 'twice' from DEPT where NAME = 'inner'"));
    } catch (const rz::Error&) {
    }
    QVERIFY(s.inTransaction());
    addDept(s, QStringLiteral("after"));
    QCOMPARE(depts(*db.secondSession()), 0); // nothing is committed before the command commits
    s.commit();
    QStringList names;
    // Ordering by DID gives the order of insertion, so the expected lists read before, inner,
    // after.
    for (const db::Row& r : s.query(QStringLiteral("select NAME from DEPT order by DID")).rows)
        names << r[0].toString();
    QCOMPARE(names, kept);
}

void TestSession::savepointGuardsNest()
{
    test::TestDatabase db;
    Session& s = db.session();
    s.startTransaction();
    {
        // Each nested guard takes its own savepoint inside the outer guard's. A part that the
        // inner guard keeps is still inside the outer one's.
        TransactionGuard outer(s, TransactionGuard::Join::AtSavepoint);
        addDept(s, QStringLiteral("outer"));
        {
            TransactionGuard inner(s, TransactionGuard::Join::AtSavepoint);
            addDept(s, QStringLiteral("inner"));
            inner.commit();
        }
        {
            TransactionGuard second(s, TransactionGuard::Join::AtSavepoint);
            addDept(s, QStringLiteral("second"));
            second.rollback();
        }
        // The count is outer plus inner; second was rolled back to its own savepoint.
        QCOMPARE(depts(s), 2);
        outer.rollback(); // takes the inner part that was kept with it
    }
    QCOMPARE(depts(s), 0);
    s.commit();
    QCOMPARE(depts(s), 0);
}

void TestSession::savepointGuardOutsideACommandOwnsItsTransaction()
{
    test::TestDatabase db;
    Session& s = db.session();
    {
        // With no transaction open, a savepoint guard behaves like the plain guard: it owns a
        // transaction of its own, and its commit is visible elsewhere.
        TransactionGuard guard(s, TransactionGuard::Join::AtSavepoint);
        QVERIFY(guard.ownsTransaction());
        addDept(s, QStringLiteral("A"));
        guard.commit();
    }
    QVERIFY(!s.inTransaction());
    QCOMPARE(depts(*db.secondSession()), 1);
}

QTEST_GUILESS_MAIN(TestSession)
#include "tst_session.moc"
