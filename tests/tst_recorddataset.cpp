// The working copy of a table: one row at a time, navigation in row order, posting only what changed.
#include "TestDatabase.h"

#include "core/data/RecordDataset.h"
#include "core/app/SharedDatasets.h"

#include <QSignalSpy>

using namespace rz;

namespace {
// Inserts one LOCATIONS row with both values bound as parameters, so a null QVariant name is
// stored as NULL; the tests use it to seed rows before a dataset is opened.
void addLocation(Session& s, int id, const QVariant& name)
{
    s.execute(QStringLiteral("insert into LOCATIONS (LOCID, NAME) values (?, ?)"), {id, name});
}
} // namespace

// Each slot builds its own test::TestDatabase, so no rows or open datasets carry over from one
// test to the next.
class TestRecordDataset : public QObject
{
    Q_OBJECT
private slots:
    void postWritesOnlyChangedColumns();
    // QTest calls each _data slot first and then runs the matching test once for every row that
    // slot adds, fetching the columns with QFETCH.
    void columnsTheProgramMovesAreNotWrittenAsTyped_data();
    void columnsTheProgramMovesAreNotWrittenAsTyped();
    void postOfDeletedRowSaysSo();
    void insertPostsValuesAndReadsBackKeyAndDefaults();
    void cancelRestoresTheRow_data();
    void cancelRestoresTheRow();
    void navigationFollowsRowOrder_data();
    void navigationFollowsRowOrder();
    void descendingKeyOrder();
    void removeMovesToNeighbour();
    void filterAndLocate();
    void masterDetailFollowsCustomer();
    void lookupAndCalculatedFields();
    void editingRequiresBrowse();
    void sharedDatasetsOpenWhenFirstUsed();
};

// The customer starts at CITY Oslo and ACCBAL 10. The second session then moves ACCBAL to 10 - 25
// = -15 and CITY to Bergen. The post has to write FIRSTNAME alone, because writing the whole
// edited row would put Oslo and 10 back over the other workstation's booking.
void TestRecordDataset::postWritesOnlyChangedColumns()
{
    test::TestDatabase db;
    db.session().execute(QStringLiteral("insert into CUSTOMERS (CID, ID, FIRSTNAME, CITY, ACCBAL) "
                                        "values (1, 'C1', 'Ann', 'Oslo', 10)"));
    RecordDataset customers(db.session(), QStringLiteral("CUSTOMERS"));
    customers.open();
    customers.edit();
    customers.setValue(QStringLiteral("FIRSTNAME"), QStringLiteral("Anna"));

    // Meanwhile another workstation books an amount on the same customer's account.
    auto other = db.secondSession();
    // This runs after edit() has read the row and before post(), so the dataset still holds the
    // old CITY and ACCBAL when it posts.
    other->execute(QStringLiteral("update CUSTOMERS set ACCBAL = ACCBAL - 25, CITY = 'Bergen' where CID = 1"));

    customers.post();
    const db::QueryResult r = db.session().query(QStringLiteral("select FIRSTNAME, CITY, ACCBAL from CUSTOMERS"));
    QCOMPARE(r.value(0, "FIRSTNAME").toString(), QStringLiteral("Anna"));
    QCOMPARE(r.value(0, "CITY").toString(), QStringLiteral("Bergen"));
    QCOMPARE(r.value(0, "ACCBAL").toDouble(), -15.0);
    // The row shown afterwards is the stored one.
    QCOMPARE(customers.value(QStringLiteral("ACCBAL")).toDouble(), -15.0);
    // A successful post leaves the dataset back in Browse, so the next edit() is allowed.
    QCOMPARE(customers.state(), RecordDataset::State::Browse);
}

void TestRecordDataset::columnsTheProgramMovesAreNotWrittenAsTyped_data()
{
    // One row of the table, the column as the record window opened it, what another workstation did while the
    // window was open, what the user typed, and what must be stored and told afterwards. The user also typed a
    // new name, which a refused post must not write either.
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("opened");
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<QVariant>("typed");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("told");

    // QTY and ONORDER rows expect the typed difference to be added to the value stored at post
    // time: stored = now + (typed - opened). COST, ACCBAL and PREVCOST rows expect a refusal
    // whenever the value stored at post time differs from the typed one.
    const QString parts = QStringLiteral("PARTS");
    // A single receipt statement moves QTY, ONORDER and COST together, so the same statement
    // serves the counted-stock rows and the cost rows.
    const QString receipt = QStringLiteral("update PARTS set QTY = QTY + 5, ONORDER = ONORDER - 5, COST = 9.25");
    // Opened 10, the receipt makes it 15, typed 8: the change is 8 - 10 = -2, and 15 - 2 = 13 is
    // stored.
    QTest::newRow("stock counted while goods arrived: the count's difference is added")
        << parts << "QTY" << QVariant(10) << receipt << QVariant(8) << QVariant(13) << false
        << "The stock of this part changed on another workstation while you edited it: 10 when you opened it, 15 "
           "when you saved. Your change from 10 to 8 was made on the 15, so it is now 13.";
    // Opened 10, the work order leaves 7, typed 12: the change is +2, so 7 + 2 = 9.
    QTest::newRow("stock counted while a work order took some")
        << parts << "QTY" << QVariant(10) << "update PARTS set QTY = QTY - 3" << QVariant(12) << QVariant(9) << false
        << "The stock of this part changed on another workstation while you edited it: 10 when you opened it, 7 "
           "when you saved. Your change from 10 to 12 was made on the 7, so it is now 9.";
    // An empty meanwhile string skips the second session, so the typed 8 is stored and no notice
    // is produced.
    QTest::newRow("stock counted, nothing else: as typed, nothing told")
        << parts << "QTY" << QVariant(10) << "" << QVariant(8) << QVariant(8) << false << "";
    // A null opened value counts as 0 in both the sum and the message: coalesce gives 0 + 4 = 4,
    // the change is 6 - 0 = +6, so 4 + 6 = 10.
    QTest::newRow("stock never counted, goods arrived")
        << parts << "QTY" << QVariant() << "update PARTS set QTY = coalesce(QTY, 0) + 4" << QVariant(6) << QVariant(10)
        << false
        << "The stock of this part changed on another workstation while you edited it: 0 when you opened it, 4 "
           "when you saved. Your change from 0 to 6 was made on the 4, so it is now 10.";
    // An emptied box is posted as 0: the change is 0 - 10 = -10, applied to the 15 the receipt
    // left, which gives 5.
    QTest::newRow("stock box emptied while goods arrived: taken as none counted")
        << parts << "QTY" << QVariant(10) << receipt << QVariant() << QVariant(5) << false
        << "The stock of this part changed on another workstation while you edited it: 10 when you opened it, 15 "
           "when you saved. Your change from 10 to 0 was made on the 15, so it is now 5.";
    // The seed row has ONORDER 5, and the update before opening sets it to 3. The second session
    // makes it 9, the change is 0 - 3 = -3, so 9 - 3 = 6.
    QTest::newRow("on order corrected while an order was issued")
        << parts << "ONORDER" << QVariant(3) << "update PARTS set ONORDER = ONORDER + 6" << QVariant(0) << QVariant(6)
        << false
        << "The quantity on order of this part changed on another workstation while you edited it: 3 when you "
           "opened it, 9 when you saved. Your change from 3 to 0 was made on the 9, so it is now 6.";
    // The stored 9.25 comes from the receipt and stays as it is. The message prints figures with
    // two decimals, so 8 appears as 8.00.
    QTest::newRow("cost typed while a receipt set another: refused")
        << parts << "COST" << QVariant(8.0) << receipt << QVariant(8.5) << QVariant(9.25) << true
        << "The cost of this part changed on another workstation while you edited it: 9.25 is stored now (8.00 "
           "when you opened it), and you typed 8.50. Nothing was saved: open it again and type your figure once "
           "more if it still holds.";
    QTest::newRow("cost typed, nothing else: stored")
        << parts << "COST" << QVariant(8.0) << "" << QVariant(8.5) << QVariant(8.5) << false << "";
    // The second session stored exactly the typed 8.5, so the stored value and the typed value
    // agree and the post goes through without a notice.
    QTest::newRow("cost set elsewhere to the very figure typed: no conflict")
        << parts << "COST" << QVariant(8.0) << "update PARTS set COST = 8.5" << QVariant(8.5) << QVariant(8.5) << false
        << "";
    // A null opened cost is reported as "nothing" in the message, not as 0.00.
    QTest::newRow("cost never known, a receipt set one: refused")
        << parts << "COST" << QVariant() << receipt << QVariant(8.5) << QVariant(9.25) << true
        << "The cost of this part changed on another workstation while you edited it: 9.25 is stored now (nothing "
           "when you opened it), and you typed 8.50. Nothing was saved: open it again and type your figure once "
           "more if it still holds.";
    // The message groups thousands with a comma, so -1020.5 appears as -1,020.50.
    QTest::newRow("balance typed while a completion debited the account: refused")
        << "CUSTOMERS"
        << "ACCBAL" << QVariant(0.0) << "update CUSTOMERS set ACCBAL = ACCBAL - 1020.5" << QVariant(10.0)
        << QVariant(-1020.5) << true
        << "The account balance of this customer changed on another workstation while you edited it: -1,020.50 "
           "is stored now (0.00 when you opened it), and you typed 10.00. Nothing was saved: open it again and "
           "type your figure once more if it still holds.";
    QTest::newRow("balance typed, nothing else: stored")
        << "CUSTOMERS"
        << "ACCBAL" << QVariant(0.0) << "" << QVariant(10.0) << QVariant(10.0) << false << "";
    QTest::newRow("previous cost of an order item typed while a receipt set it: refused")
        << "ORDERDETAILS"
        << "PREVCOST" << QVariant(8.0) << "update ORDERDETAILS set PREVCOST = 7.75" << QVariant(6.0) << QVariant(7.75)
        << true
        << "The previous cost of this purchase order item changed on another workstation while you edited it: "
           "7.75 is stored now (8.00 when you opened it), and you typed 6.00. Nothing was saved: open it again and "
           "type your figure once more if it still holds.";
}

// The name column is also changed during the edit, so reading it back afterwards shows whether
// anything at all was written: Changed after a post that went through, Before after a refusal.
void TestRecordDataset::columnsTheProgramMovesAreNotWrittenAsTyped()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(QVariant, opened);
    QFETCH(QString, meanwhile);
    QFETCH(QVariant, typed);
    QFETCH(QVariant, stored);
    QFETCH(bool, refused);
    QFETCH(QString, told);

    test::TestDatabase db;
    // CUSTOMERS carries its name in FIRSTNAME; the PARTS and ORDERDETAILS seed rows use
    // DESCRIPTION.
    const QString name =
        table == QLatin1String("CUSTOMERS") ? QStringLiteral("FIRSTNAME") : QStringLiteral("DESCRIPTION");
    // Each table gets one seed row with key 1 and the name Before. The update below therefore
    // reaches exactly that row, and the select later reads it as row 0.
    if (table == QLatin1String("PARTS"))
        db.session().execute(QStringLiteral("insert into PARTS (PID, ID, DESCRIPTION, LEADTIME, QTY, ONORDER, COST) "
                                            "values (1, 'P1', 'Before', 0, 10, 5, 8)"));
    else if (table == QLatin1String("CUSTOMERS"))
        db.session().execute(
            QStringLiteral("insert into CUSTOMERS (CID, ID, FIRSTNAME, ACCBAL) values (1, 'C1', 'Before', 0)"));
    else
        db.session().execute(QStringLiteral("insert into ORDERDETAILS (ODID, OID, RECEIVED, DESCRIPTION, PREVCOST) "
                                            "values (1, 1, 0, 'Before', 8)"));
    // The opened value is bound rather than written into the statement, so a null QVariant stores
    // NULL; the rows that open on "nothing" need this.
    db.session().execute(QStringLiteral("update %1 set %2 = ?").arg(table, column), {opened});

    // open() reads the row before the second session runs, so the dataset holds the opened value
    // at the moment the other workstation changes the row.
    RecordDataset row(db.session(), table);
    row.open();
    row.edit();
    row.setValue(column, typed);
    row.setValue(name, QStringLiteral("Changed"));
    if (!meanwhile.isEmpty())
        db.secondSession()->execute(meanwhile);

    QString message;
    // A post that goes through gives its explanation through notices(), which is empty when
    // nothing moved meanwhile. A refused post throws rz::Error and carries its message in
    // userMessage().
    try {
        row.post();
        message = row.notices().join(QLatin1Char('\n'));
    } catch (const rz::Error& e) {
        message = e.userMessage();
        QCOMPARE(row.state(), RecordDataset::State::Edit); // nothing lost: the user's typing is still there
    }
    const db::QueryResult r = db.session().query(QStringLiteral("select %1, %2 from %3").arg(column, name, table));
    QCOMPARE(r.rows[0][0].isNull(), stored.isNull());
    QCOMPARE(r.rows[0][0].toDouble(), stored.toDouble());
    // A refused post must write no column at all, the name included.
    QCOMPARE(r.value(0, name).toString(), refused ? QStringLiteral("Before") : QStringLiteral("Changed"));
    QCOMPARE(message, told);
    if (!refused) // the row shown afterwards is the stored one
        QCOMPARE(row.value(column).toDouble(), stored.toDouble());
}

// The second session deletes the row after edit() has read it, so the post's update finds no row.
// The test expects an error mentioning "deleted", and it fails if post() returns normally.
void TestRecordDataset::postOfDeletedRowSaysSo()
{
    test::TestDatabase db;
    addLocation(db.session(), 1, QStringLiteral("Shelf"));
    RecordDataset locations(db.session(), QStringLiteral("LOCATIONS"));
    locations.open();
    locations.edit();
    locations.setValue(QStringLiteral("NAME"), QStringLiteral("Shelf 2"));
    db.secondSession()->execute(QStringLiteral("delete from LOCATIONS"));
    try {
        locations.post();
        QFAIL("an update of a vanished row was reported as saved");
    } catch (const rz::Error& e) {
        QVERIFY(e.userMessage().contains(QLatin1String("deleted")));
    }
    // The failed post keeps the dataset in Edit, so cancel() can still drop the typed name.
    QCOMPARE(locations.state(), RecordDataset::State::Edit); // the user's typing is still there to cancel
}

// The first half sets the PARTS key itself; the second half leaves the DEPT key for the database
// to assign.
void TestRecordDataset::insertPostsValuesAndReadsBackKeyAndDefaults()
{
    test::TestDatabase db;
    RecordDataset parts(db.session(), QStringLiteral("PARTS"));
    parts.open();
    QVERIFY(parts.isEmpty());
    parts.append();
    // ISNEW is never set by the test, so the 1 read here has to come from the column's default,
    // available straight after append().
    QCOMPARE(parts.value(QStringLiteral("ISNEW")).toInt(), 1); // default shown before posting
    parts.setValue(QStringLiteral("PID"), 5);
    parts.setValue(QStringLiteral("ID"), QStringLiteral("P000005"));
    parts.setValue(QStringLiteral("LEADTIME"), 3);
    parts.setValue(QStringLiteral("NOTE"), QStringLiteral("Fits models from 2009 on"));
    parts.post();
    // QTY is never set either; the 0 read after post() shows that the dataset re-reads the stored
    // row, defaults included.
    QCOMPARE(parts.key().toInt(), 5);
    QCOMPARE(parts.value(QStringLiteral("QTY")).toInt(), 0);
    QCOMPARE(parts.value(QStringLiteral("NOTE")).toString(), QStringLiteral("Fits models from 2009 on"));

    // A table whose key the database fills: the dataset ends on the new row.
    RecordDataset depts(db.session(), QStringLiteral("DEPT"));
    depts.open();
    depts.append();
    depts.setValue(QStringLiteral("NAME"), QStringLiteral("Paint"));
    depts.post();
    // Only a positive key is required, since the database picks the number.
    QVERIFY(depts.key().toInt() > 0);
    QCOMPARE(depts.value(QStringLiteral("NAME")).toString(), QStringLiteral("Paint"));
}

// The two rows run the same checks after cancelling an append and after cancelling an edit.
void TestRecordDataset::cancelRestoresTheRow_data()
{
    QTest::addColumn<bool>("inserting");
    QTest::newRow("insert") << true;
    QTest::newRow("edit") << false;
}

void TestRecordDataset::cancelRestoresTheRow()
{
    QFETCH(bool, inserting);
    test::TestDatabase db;
    addLocation(db.session(), 1, QStringLiteral("Shelf"));
    RecordDataset locations(db.session(), QStringLiteral("LOCATIONS"));
    locations.open();
    // For the insert case, cancel() must drop the new row and return to the existing Shelf row;
    // for the edit case it must undo the typed name.
    inserting ? locations.append() : locations.edit();
    locations.setValue(QStringLiteral("NAME"), QStringLiteral("Changed"));
    locations.cancel();
    QCOMPARE(locations.state(), RecordDataset::State::Browse);
    QCOMPARE(locations.value(QStringLiteral("NAME")).toString(), QStringLiteral("Shelf"));
    // One row, still named Shelf, shows that cancel() wrote nothing to the table.
    QCOMPARE(db.session().scalar(QStringLiteral("select count(*) from LOCATIONS")).toInt(), 1);
    QCOMPARE(db.session().scalar(QStringLiteral("select NAME from LOCATIONS")).toString(), QStringLiteral("Shelf"));
}

void TestRecordDataset::navigationFollowsRowOrder_data()
{
    QTest::addColumn<QString>("order");
    QTest::addColumn<QStringList>("expected");
    // Keys 1..5; NAME has a null and a tie, so the key breaks the tie and nulls come first.
    QTest::newRow("by key") << "" << QStringList{"Bay", "", "Attic", "Cellar", "Bay"};
    // Any non-empty order value makes the test order by NAME. The null sorts first, and the tie
    // between the two Bays (keys 1 and 5) is broken by key.
    QTest::newRow("by name") << "MANUFACTURERS" << QStringList{"", "Attic", "Bay", "Bay", "Cellar"};
}

void TestRecordDataset::navigationFollowsRowOrder()
{
    QFETCH(QString, order);
    QFETCH(QStringList, expected);
    test::TestDatabase db;
    Session& s = db.session();
    // The name at index i gets key i + 1, so key 2 carries the null and keys 1 and 5 the tie.
    const QVariantList names{QStringLiteral("Bay"), QVariant(), QStringLiteral("Attic"), QStringLiteral("Cellar"),
                             QStringLiteral("Bay")};
    for (int i = 0; i < names.size(); ++i)
        s.execute(QStringLiteral("insert into MANUFACTURERS (MID, NAME) values (?, ?)"), {i + 1, names[i]});
    RecordDataset d(s, QStringLiteral("MANUFACTURERS"));
    if (!order.isEmpty())
        d.setOrder(QStringLiteral("NAME"));
    d.open();
    QStringList forward;
    QList<int> keys;
    // open() positions on the first row, so each row is read before next() moves on; next()
    // returns false once it is past the last row.
    do {
        forward << d.value(QStringLiteral("NAME")).toString();
        keys << d.key().toInt();
    } while (d.next());
    QCOMPARE(forward, expected);
    // Because two rows share the name Bay, the names alone could not reveal one Bay row being
    // shown twice while its twin is skipped; the distinct keys can.
    QCOMPARE(QSet<int>(keys.begin(), keys.end()).size(), 5); // every row once

    QStringList backward;
    // Walking back from last() with prepend() rebuilds the list in forward order, so it must equal
    // the forward list; prior() returns false at the first row.
    QVERIFY(d.last());
    do
        backward.prepend(d.value(QStringLiteral("NAME")).toString());
    while (d.prior());
    QCOMPARE(backward, expected);
}

void TestRecordDataset::descendingKeyOrder()
{
    test::TestDatabase db;
    // The keys are inserted out of order, so the order of insertion cannot pass for either key
    // order.
    for (int k : {3, 1, 2})
        db.session().execute(QStringLiteral("insert into WORKORDERS (WORKID, ID) values (?, ?)"),
                             {k, QString::number(k)});
    // The shared workOrders dataset is expected to run in descending key order: 3 first, then 2,
    // with 1 last.
    SharedDatasets shared(db.session());
    RecordDataset* wo = shared.workOrders;
    wo->open();
    QCOMPARE(wo->key().toInt(), 3);
    QVERIFY(wo->next());
    QCOMPARE(wo->key().toInt(), 2);
    QVERIFY(wo->last());
    QCOMPARE(wo->key().toInt(), 1);
    // next() on the last row returns false and leaves the position on that row.
    QVERIFY(!wo->next());
    QCOMPARE(wo->key().toInt(), 1);
}

void TestRecordDataset::removeMovesToNeighbour()
{
    test::TestDatabase db;
    for (int k : {1, 2, 3})
        addLocation(db.session(), k, QStringLiteral("L%1").arg(k));
    RecordDataset d(db.session(), QStringLiteral("LOCATIONS"));
    d.open();
    // remove() on key 2 has a row after it, so the dataset is expected to move to 3.
    QVERIFY(d.locateKey(2));
    d.remove();
    QCOMPARE(d.key().toInt(), 3);
    d.remove();
    QCOMPARE(d.key().toInt(), 1); // no row after: the one before
    // Removing the only remaining row leaves the dataset empty, and the count below confirms that
    // each remove() reached the table.
    d.remove();
    QVERIFY(d.isEmpty());
    QCOMPARE(db.session().scalar(QStringLiteral("select count(*) from LOCATIONS")).toInt(), 0);
}

void TestRecordDataset::filterAndLocate()
{
    test::TestDatabase db;
    // Odd keys go to Oslo and even keys to Rome, so the Rome filter must keep 2, 4 and 6.
    for (int k = 1; k <= 6; ++k)
        db.session().execute(
            QStringLiteral("insert into CUSTOMERS (CID, ID, CITY) values (?, ?, ?)"),
            {k, QStringLiteral("C%1").arg(k), k % 2 ? QStringLiteral("Oslo") : QStringLiteral("Rome")});
    RecordDataset d(db.session(), QStringLiteral("CUSTOMERS"));
    d.open();
    // locate() searches by any column and moves to the match; a miss returns false without moving.
    QVERIFY(d.locate(QStringLiteral("ID"), QStringLiteral("C4")));
    QCOMPARE(d.key().toInt(), 4);
    QVERIFY(!d.locate(QStringLiteral("ID"), QStringLiteral("C9")));
    QCOMPARE(d.key().toInt(), 4); // stays where it was

    // The filter value is bound through ?, like the values in the other statements. Applying the
    // filter repositions the dataset on the first matching row.
    d.setFilter(QStringLiteral("CITY = ?"), {QStringLiteral("Rome")});
    QList<int> keys;
    do
        keys << d.key().toInt();
    while (d.next());
    QCOMPARE(keys, (QList<int>{2, 4, 6}));
    // C3 is in Oslo, so locate() finds it only when unfiltered rows are searched.
    QVERIFY(!d.locate(QStringLiteral("ID"), QStringLiteral("C3"))); // outside the filter
}

void TestRecordDataset::masterDetailFollowsCustomer()
{
    test::TestDatabase db;
    Session& s = db.session();
    s.execute(QStringLiteral("insert into CUSTOMERS (CID, ID) values (1, 'C1')"));
    s.execute(QStringLiteral("insert into CUSTOMERS (CID, ID) values (2, 'C2')"));
    s.execute(QStringLiteral("insert into CUSTOMERS (CID, ID) values (3, 'C3')"));
    // Vehicles 10 and 12 belong to customer 1 and vehicle 11 to customer 2; customer 3 has none.
    for (auto [vid, cid] : {std::pair{10, 1}, {11, 2}, {12, 1}})
        s.execute(QStringLiteral("insert into VEHICLES (VID, CID, REG) values (?, ?, ?)"),
                  {vid, cid, QString::number(vid)});
    SharedDatasets shared(s);
    // The first read of customers is expected to land on its first row, key 1.
    QCOMPARE(shared.customers->key().toInt(), 1);
    QList<int> vids;
    do
        vids << shared.customerVehicles->key().toInt();
    while (shared.customerVehicles->next());
    QCOMPARE(vids, (QList<int>{10, 12}));
    // Moving the master must refresh the detail at once, with no call on customerVehicles in
    // between.
    QVERIFY(shared.customers->next());
    QCOMPARE(shared.customerVehicles->key().toInt(), 11);
    QVERIFY(!shared.customerVehicles->next());
    QVERIFY(shared.customers->next());
    QVERIFY(shared.customerVehicles->isEmpty());           // a customer without vehicles
    // The shared vehicles dataset is not tied to the customer, so it still starts at vehicle 10.
    QCOMPARE(shared.vehicles->key().toInt(), 10); // all vehicles

    // A vehicle added while a customer is current belongs to that customer.
    QVERIFY(shared.customers->locateKey(2));
    // append() on the detail is expected to fill CID from the master's current key, 2 after
    // locateKey(2).
    shared.customerVehicles->append();
    QCOMPARE(shared.customerVehicles->value(QStringLiteral("CID")).toInt(), 2);
    shared.customerVehicles->setValue(QStringLiteral("VID"), 13);
    shared.customerVehicles->post();
    QCOMPARE(s.scalar(QStringLiteral("select CID from VEHICLES where VID = 13")).toInt(), 2);
}

void TestRecordDataset::lookupAndCalculatedFields()
{
    test::TestDatabase db;
    Session& s = db.session();
    // Work order 1 points at customer 1 (Ann Lee) and vehicle 5 (AB 123), so the lookups have a
    // row to read.
    s.execute(QStringLiteral("insert into CUSTOMERS (CID, ID, FIRSTNAME, LASTNAME) values (1, 'C1', 'Ann', 'Lee')"));
    s.execute(QStringLiteral("insert into CUSTOMERS (CID, ID, FIRSTNAME, LASTNAME) values (2, 'C2', 'Bo', 'Ek')"));
    s.execute(QStringLiteral("insert into VEHICLES (VID, CID, REG, TYEAR) values (5, 1, 'AB 123', 2011)"));
    s.execute(QStringLiteral("insert into WORKORDERS (WORKID, ID, CID, VID) values (1, 'WO1', 1, 5)"));
    SharedDatasets shared(s);
    RecordDataset* wo = shared.workOrders;
    // The calculated field is added before open() and reads other fields through the dataset
    // passed to it. The expected "Ann Lee" shows that the mixed-case names reach the customer's
    // FIRSTNAME and LASTNAME.
    wo->addCalculated(QStringLiteral("cusname"), [](const RecordDataset& d) {
        return QStringLiteral("%1 %2").arg(d.value(QStringLiteral("Firstname")).toString(),
                                           d.value(QStringLiteral("Lastname")).toString());
    });
    wo->open();
    QCOMPARE(wo->value(QStringLiteral("cusname")).toString(), QStringLiteral("Ann Lee"));
    // ITEMNUM is read through VID and yields the vehicle's REG.
    QCOMPARE(wo->value(QStringLiteral("ITEMNUM")).toString(), QStringLiteral("AB 123"));
    QCOMPARE(wo->value(QStringLiteral("Accbal")).toDouble(), 0.0);
    wo->edit();
    wo->setValue(QStringLiteral("CID"), 2); // another customer chosen: the lookups follow at once
    QCOMPARE(wo->value(QStringLiteral("cusID")).toString(), QStringLiteral("C2"));
    // No vehicle has VID 0, so the lookup yields null instead of keeping the previous AB 123.
    wo->setValue(QStringLiteral("VID"), 0);
    QVERIFY(wo->value(QStringLiteral("ITEMNUM")).isNull());
    // An unknown field name throws rather than returning null, so a misspelt name cannot read as
    // an empty value.
    QVERIFY_THROWS_EXCEPTION(rz::Error, wo->value(QStringLiteral("NOSUCHFIELD")));
}

// Each step tries an operation the current state forbids: append() on a closed dataset, edit() and
// setValue() on an open empty one, and next() while an append is pending.
void TestRecordDataset::editingRequiresBrowse()
{
    test::TestDatabase db;
    RecordDataset d(db.session(), QStringLiteral("DEPT"));
    QVERIFY_THROWS_EXCEPTION(rz::Error, d.append()); // closed
    d.open();
    QVERIFY_THROWS_EXCEPTION(rz::Error, d.edit()); // no row
    QVERIFY_THROWS_EXCEPTION(rz::Error, d.setValue(QStringLiteral("NAME"), QStringLiteral("x")));
    d.append();
    QVERIFY_THROWS_EXCEPTION(rz::Error, d.next());
}

void TestRecordDataset::sharedDatasetsOpenWhenFirstUsed()
{
    test::TestDatabase db;
    db.session().execute(QStringLiteral("insert into CUSTOMERS (CID, ID) values (1, 'C1')"));
    db.session().execute(QStringLiteral("insert into VEHICLES (VID, CID, REG) values (10, 1, 'AB 1')"));
    // all() lists every shared dataset, and none of them may be active straight after
    // construction.
    SharedDatasets shared(db.session());
    // Made, none is read: the start costs the same for any size of shop.
    for (RecordDataset* d : shared.all())
        QVERIFY2(!d->isActive(), qPrintable(d->objectName()));

    // A read opens one on the row it would have shown from the start; a detail opens its master with it.
    QCOMPARE(shared.optionsRow->value(QStringLiteral("THEBIZTYPE")).toString(), QStringLiteral("Vehicles"));
    // Reading the detail opens customers as its master, positioned on its first row, key 1.
    QCOMPARE(shared.customerVehicles->key().toInt(), 10);
    QVERIFY(shared.customers->isActive());
    QCOMPARE(shared.customers->key().toInt(), 1);
    // Only the datasets that were read, and the masters they need, are opened; parts stays closed.
    QVERIFY(!shared.parts->isActive());

    // Closing them all leaves them closed, even the master its open detail hears about, and the next use
    // opens each again on what is stored now.
    shared.closeAll();
    for (RecordDataset* d : shared.all())
        QVERIFY2(!d->isActive(), qPrintable(d->objectName()));
    // The delete runs while everything is closed, so the next use has to read the table again and
    // find no vehicles.
    db.session().execute(QStringLiteral("delete from VEHICLES"));
    QVERIFY(shared.customerVehicles->isEmpty());
    // locateKey() reopens customers, and the append below takes CID 1 from it even though the
    // detail is empty.
    QVERIFY(shared.customers->locateKey(1));
    shared.customerVehicles->append();
    QCOMPARE(shared.customerVehicles->value(QStringLiteral("CID")).toInt(), 1);
    // Cancelling keeps the appended vehicle out of the table.
    shared.customerVehicles->cancel();

    // A dataset of its own, not shared, still has to be opened before it moves.
    RecordDataset own(db.session(), QStringLiteral("CUSTOMERS"));
    // Unlike the shared datasets, a dataset built directly does not open itself when moved. The
    // isEmpty() check shows that a closed dataset reports empty rather than throwing.
    QVERIFY_THROWS_EXCEPTION(rz::Error, own.first());
    QVERIFY(own.isEmpty());
}

QTEST_GUILESS_MAIN(TestRecordDataset)
#include "tst_recorddataset.moc"
