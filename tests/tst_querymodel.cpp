// The grid model: rows a batch at a time outside a command, the command's own rows inside one.
#include "TestDatabase.h"

#include "core/data/QueryModel.h"

#include <QElapsedTimer>
#include <QTimer>

using namespace rz;

class TestQueryModel : public QObject
{
    Q_OBJECT
private slots:
    void fetchesInBatches();
    void seesTheCommandsUncommittedRows();
    void holdsNothingBackWhileOpen();
    void findRowFetchesUntilFound();
    void badStatementThrows();
    void visibleColumnsAndFormats();
    void slowSearchGivesWayToTheNextKeystroke();
    void searchInsideACommandSeesItsOwnRows();
    void theCommandTakesItsAttachmentBackFromASearch();
    void aCancelThatCameTooLateIsDropped();
};

namespace {
void addCustomers(Session& s, int n)
{
    TransactionGuard g(s);
    for (int i = 1; i <= n; ++i)
        s.execute(QStringLiteral("insert into CUSTOMERS (CID, ID, LASTNAME) values (?, ?, ?)"),
                  {i, QStringLiteral("C%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("Name %1").arg(i)});
    g.commit();
}
} // namespace

void TestQueryModel::fetchesInBatches()
{
    test::TestDatabase db;
    addCustomers(db.session(), 250);
    QueryModel m(db.session());
    m.setQuery(QStringLiteral("select CID, ID from CUSTOMERS order by CID"));
    QCOMPARE(m.rowCount(), QueryModel::kBatch);
    QVERIFY(m.canFetchMore());
    m.fetchMore();
    m.fetchMore();
    QCOMPARE(m.rowCount(), 250);
    QVERIFY(!m.canFetchMore());
    QCOMPARE(m.value(249, QStringLiteral("ID")).toString(), QStringLiteral("C000250"));
    QCOMPARE(m.headerData(1, Qt::Horizontal).toString(), QStringLiteral("ID"));
    m.setHeaders({QStringLiteral("Key"), QStringLiteral("Customer #")});
    QCOMPARE(m.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Customer #"));
}

void TestQueryModel::seesTheCommandsUncommittedRows()
{
    test::TestDatabase db;
    Session& s = db.session();
    s.startTransaction();
    s.execute(QStringLiteral("insert into VEHICLES (VID, CID, REG) values (1, 7, 'NEW 1')"));
    QueryModel m(s);
    m.setQuery(QStringLiteral("select REG from VEHICLES where CID = ?"), {7});
    QCOMPARE(m.rowCount(), 1);
    s.rollback();
    m.refresh();
    QCOMPARE(m.rowCount(), 0);
}

void TestQueryModel::holdsNothingBackWhileOpen()
{
    test::TestDatabase db;
    addCustomers(db.session(), 300);
    QueryModel m(db.session());
    m.setQuery(QStringLiteral("select CID from CUSTOMERS order by CID"));
    QVERIFY(m.canFetchMore()); // a cursor is open
    // Another workstation changes and deletes rows meanwhile; nobody waits for the grid.
    auto other = db.secondSession();
    other->startTransaction();
    other->execute(QStringLiteral("update CUSTOMERS set LASTNAME = 'x' where CID <= 10"));
    other->execute(QStringLiteral("delete from CUSTOMERS where CID > 290"));
    other->commit();
    // The session itself can run commands and transactions while the grid's cursor stays open.
    db.session().execute(QStringLiteral("update CUSTOMERS set CITY = 'Oslo' where CID = 1"));
    while (m.canFetchMore())
        m.fetchMore();
    QVERIFY(m.lastError().isEmpty());
    QVERIFY(m.rowCount() >= 290);
}

void TestQueryModel::findRowFetchesUntilFound()
{
    test::TestDatabase db;
    addCustomers(db.session(), 350);
    QueryModel m(db.session());
    m.setQuery(QStringLiteral("select CID from CUSTOMERS order by CID"));
    const int r = m.findRow([](const db::Row& row) { return row[0].toInt() == 321; });
    QCOMPARE(r, 320);
    QVERIFY(m.rowCount() >= 321 && m.rowCount() <= 400);
    QCOMPARE(m.findRow([](const db::Row& row) { return row[0].toInt() == 9999; }), -1);
}

void TestQueryModel::badStatementThrows()
{
    test::TestDatabase db;
    QueryModel m(db.session());
    QVERIFY_THROWS_EXCEPTION(rz::Error, m.setQuery(QStringLiteral("select NOPE from CUSTOMERS")));
    QCOMPARE(m.rowCount(), 0);
}

void TestQueryModel::visibleColumnsAndFormats()
{
    test::TestDatabase db;
    db.session().execute(
        QStringLiteral("insert into CUSTOMERS (CID, ID, LASTNAME, ACCBAL) values (1, 'C1', 'Lee', 1234.5)"));
    QueryModel m(db.session());
    m.setVisibleColumns({QStringLiteral("accbal"), QStringLiteral("ID")});
    m.setDisplayFormat(QStringLiteral("ACCBAL"),
                       [](const QVariant& v) { return QStringLiteral("$%1").arg(v.toDouble()); });
    m.setQuery(QStringLiteral("select CID, ID, LASTNAME, ACCBAL from CUSTOMERS"));
    QCOMPARE(m.columnCount(), 2);
    QCOMPARE(m.headerData(0, Qt::Horizontal).toString(), QStringLiteral("ACCBAL"));
    QCOMPARE(m.data(m.index(0, 0)).toString(), QStringLiteral("$1234.5"));
    QCOMPARE(m.data(m.index(0, 1)).toString(), QStringLiteral("C1"));
    QCOMPARE(m.data(m.index(0, 0), Qt::EditRole).toDouble(), 1234.5);
    QCOMPARE(m.value(0, QStringLiteral("LASTNAME")).toString(), QStringLiteral("Lee")); // hidden, still readable
}

void TestQueryModel::slowSearchGivesWayToTheNextKeystroke()
{
    test::TestDatabase db;
    addCustomers(db.session(), 150);
    QueryModel m(db.session());
    // A search that finds nothing only after a long scan, then the next keystroke while it runs.
    const QString slow = QStringLiteral("select a.RDB$FIELD_NAME from RDB$FIELDS a, RDB$FIELDS b, RDB$FIELDS c "
                                        "where a.RDB$FIELD_NAME || b.RDB$FIELD_NAME || c.RDB$FIELD_NAME = 'x'");
    bool handledEvents = false;
    QTimer::singleShot(200, [&] {
        handledEvents = true; // the window keeps handling events while the slow search runs
        m.setQueryResponsive(QStringLiteral("select CID from CUSTOMERS where CID > ? order by CID"), {10});
    });
    QElapsedTimer timer;
    timer.start();
    m.setQueryResponsive(slow);
    QVERIFY(handledEvents);
    const qint64 took = timer.elapsed();
    QVERIFY2(took < 10000, qPrintable(QStringLiteral("the slow search was not cancelled: %1 ms").arg(took)));
    QCOMPARE(m.rowCount(), QueryModel::kBatch); // the newest search's rows, a batch at a time
    QCOMPARE(m.value(0, QStringLiteral("CID")).toInt(), 11);
    while (m.canFetchMore())
        m.fetchMore();
    QCOMPARE(m.rowCount(), 140);

    // Errors of a search reach the caller.
    QVERIFY_THROWS_EXCEPTION(rz::Error, m.setQueryResponsive(QStringLiteral("select NOPE from CUSTOMERS")));
}

void TestQueryModel::searchInsideACommandSeesItsOwnRows()
{
    test::TestDatabase db;
    addCustomers(db.session(), 150);
    Session& s = db.session();
    QueryModel m(s);
    // A record the command has made and not committed (a part made from the work order window) is found at once.
    s.startTransaction();
    s.execute(QStringLiteral("insert into CUSTOMERS (CID, ID, LASTNAME) values (900, 'NEW', 'O''Zed')"));
    m.setQueryResponsive(QStringLiteral("select CID from CUSTOMERS where upper(LASTNAME) like ?"),
                         {QStringLiteral("%O'Z%")});
    QCOMPARE(m.rowCount(), 1);
    QCOMPARE(m.value(0, QStringLiteral("CID")).toInt(), 900);
    // Still a batch at a time, and the command goes on between batches.
    m.setQueryResponsive(QStringLiteral("select CID from CUSTOMERS order by CID"));
    QCOMPARE(m.rowCount(), QueryModel::kBatch);
    s.execute(QStringLiteral("update CUSTOMERS set CITY = 'Oslo' where CID = 900"));
    while (m.canFetchMore())
        m.fetchMore();
    QVERIFY(m.lastError().isEmpty());
    QCOMPARE(m.rowCount(), 151);
    QVERIFY(!s.isLent());
    QVERIFY(s.inTransaction());
    s.rollback();
    // Outside a command only what is committed is found.
    m.setQueryResponsive(QStringLiteral("select CID from CUSTOMERS where CID = ?"), {900});
    QCOMPARE(m.rowCount(), 0);
}

void TestQueryModel::theCommandTakesItsAttachmentBackFromASearch()
{
    test::TestDatabase db;
    addCustomers(db.session(), 10);
    Session& s = db.session();
    s.startTransaction();
    s.execute(QStringLiteral("insert into CUSTOMERS (CID, ID, LASTNAME) values (900, 'NEW', 'Zed')"));
    QueryModel m(s);
    const QString slow = QStringLiteral("select a.RDB$FIELD_NAME from RDB$FIELDS a, RDB$FIELDS b, RDB$FIELDS c "
                                        "where a.RDB$FIELD_NAME || b.RDB$FIELD_NAME || c.RDB$FIELD_NAME = 'x'");
    // While the search runs on the lent attachment, the command needs it: the search gives way at once, and the
    // command's statement runs in the command's transaction.
    bool lentWhileRunning = false;
    int counted = -1;
    QTimer::singleShot(200, [&] {
        lentWhileRunning = s.isLent();
        counted = s.scalar(QStringLiteral("select count(*) from CUSTOMERS")).toInt();
    });
    QElapsedTimer timer;
    timer.start();
    m.setQueryResponsive(slow);
    const qint64 took = timer.elapsed();
    QVERIFY2(took < 10000, qPrintable(QStringLiteral("the search did not give way: %1 ms").arg(took)));
    QVERIFY(lentWhileRunning);
    QCOMPARE(counted, 11);
    QCOMPARE(m.rowCount(), 0);
    QVERIFY(!s.isLent());
    // Nothing of the cancel is left over for the command's next statements.
    for (int i = 0; i < 5; ++i)
        QVERIFY_DB(s.execute(QStringLiteral("update CUSTOMERS set CITY = ? where CID = 900"), {i}));
    QVERIFY(s.inTransaction());
    s.commit();
    QCOMPARE(s.scalar(QStringLiteral("select CITY from CUSTOMERS where CID = 900")).toString(), QStringLiteral("4"));

    // A keystroke during a search inside a command: only the newest search's rows are shown.
    s.startTransaction();
    QTimer::singleShot(200,
                       [&] { m.setQueryResponsive(QStringLiteral("select CID from CUSTOMERS where CID > ?"), {5}); });
    m.setQueryResponsive(slow);
    QCOMPARE(m.rowCount(), 6);
    QVERIFY_DB(s.execute(QStringLiteral("delete from CUSTOMERS where CID = 900")));
    s.rollback();
}

void TestQueryModel::aCancelThatCameTooLateIsDropped()
{
    test::TestDatabase db;
    Session& s = db.session();
    s.startTransaction();
    // The search ended just before its cancel arrived: the cancel is no error, and the command's next statements
    // run.
    s.connection().cancelOperation();
    s.connection().dropPendingCancel();
    QVERIFY_DB(s.scalar(QStringLiteral("select count(*) from CUSTOMERS")));
    QVERIFY_DB(s.scalar(QStringLiteral("select count(*) from VEHICLES")));
    s.rollback();
}

QTEST_GUILESS_MAIN(TestQueryModel)
#include "tst_querymodel.moc"
