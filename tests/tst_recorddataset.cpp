// The working copy of a table: one row at a time, navigation in row order, posting only what changed.
#include "TestDatabase.h"

#include "core/data/RecordDataset.h"
#include "core/shell/SharedDatasets.h"

#include <QSignalSpy>

using namespace rz;

namespace {
void addLocation(Session& s, int id, const QVariant& name)
{
    s.execute(QStringLiteral("insert into LOCATIONS (LOCID, NAME) values (?, ?)"), {id, name});
}
} // namespace

class TestRecordDataset : public QObject
{
    Q_OBJECT
private slots:
    void postWritesOnlyChangedColumns();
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
    void sharedDatasetsOpenWithoutReadingTables();
};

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
    other->execute(QStringLiteral("update CUSTOMERS set ACCBAL = ACCBAL - 25, CITY = 'Bergen' where CID = 1"));

    customers.post();
    const db::QueryResult r = db.session().query(QStringLiteral("select FIRSTNAME, CITY, ACCBAL from CUSTOMERS"));
    QCOMPARE(r.value(0, "FIRSTNAME").toString(), QStringLiteral("Anna"));
    QCOMPARE(r.value(0, "CITY").toString(), QStringLiteral("Bergen"));
    QCOMPARE(r.value(0, "ACCBAL").toDouble(), -15.0);
    // The row shown afterwards is the stored one.
    QCOMPARE(customers.value(QStringLiteral("ACCBAL")).toDouble(), -15.0);
    QCOMPARE(customers.state(), RecordDataset::State::Browse);
}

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
    QCOMPARE(locations.state(), RecordDataset::State::Edit); // the user's typing is still there to cancel
}

void TestRecordDataset::insertPostsValuesAndReadsBackKeyAndDefaults()
{
    test::TestDatabase db;
    RecordDataset parts(db.session(), QStringLiteral("PARTS"));
    parts.open();
    QVERIFY(parts.isEmpty());
    parts.append();
    QCOMPARE(parts.value(QStringLiteral("ISNEW")).toInt(), 1); // default shown before posting
    parts.setValue(QStringLiteral("PID"), 5);
    parts.setValue(QStringLiteral("ID"), QStringLiteral("P000005"));
    parts.setValue(QStringLiteral("LEADTIME"), 3);
    parts.setValue(QStringLiteral("NOTE"), QStringLiteral("Fits models from 2009 on"));
    parts.post();
    QCOMPARE(parts.key().toInt(), 5);
    QCOMPARE(parts.value(QStringLiteral("QTY")).toInt(), 0);
    QCOMPARE(parts.value(QStringLiteral("NOTE")).toString(), QStringLiteral("Fits models from 2009 on"));

    // A table whose key the database fills: the dataset ends on the new row.
    RecordDataset depts(db.session(), QStringLiteral("DEPT"));
    depts.open();
    depts.append();
    depts.setValue(QStringLiteral("NAME"), QStringLiteral("Paint"));
    depts.post();
    QVERIFY(depts.key().toInt() > 0);
    QCOMPARE(depts.value(QStringLiteral("NAME")).toString(), QStringLiteral("Paint"));
}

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
    inserting ? locations.append() : locations.edit();
    locations.setValue(QStringLiteral("NAME"), QStringLiteral("Changed"));
    locations.cancel();
    QCOMPARE(locations.state(), RecordDataset::State::Browse);
    QCOMPARE(locations.value(QStringLiteral("NAME")).toString(), QStringLiteral("Shelf"));
    QCOMPARE(db.session().scalar(QStringLiteral("select count(*) from LOCATIONS")).toInt(), 1);
    QCOMPARE(db.session().scalar(QStringLiteral("select NAME from LOCATIONS")).toString(), QStringLiteral("Shelf"));
}

void TestRecordDataset::navigationFollowsRowOrder_data()
{
    QTest::addColumn<QString>("order");
    QTest::addColumn<QStringList>("expected");
    // Keys 1..5; NAME has a null and a tie, so the key breaks the tie and nulls come first.
    QTest::newRow("by key") << "" << QStringList{"Bay", "", "Attic", "Cellar", "Bay"};
    QTest::newRow("by name") << "MANUFACTURERS" << QStringList{"", "Attic", "Bay", "Bay", "Cellar"};
}

void TestRecordDataset::navigationFollowsRowOrder()
{
    QFETCH(QString, order);
    QFETCH(QStringList, expected);
    test::TestDatabase db;
    Session& s = db.session();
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
    do {
        forward << d.value(QStringLiteral("NAME")).toString();
        keys << d.key().toInt();
    } while (d.next());
    QCOMPARE(forward, expected);
    QCOMPARE(QSet<int>(keys.begin(), keys.end()).size(), 5); // every row once

    QStringList backward;
    QVERIFY(d.last());
    do
        backward.prepend(d.value(QStringLiteral("NAME")).toString());
    while (d.prior());
    QCOMPARE(backward, expected);
}

void TestRecordDataset::descendingKeyOrder()
{
    test::TestDatabase db;
    for (int k : {3, 1, 2})
        db.session().execute(QStringLiteral("insert into WORKORDERS (WORKID, ID) values (?, ?)"),
                             {k, QString::number(k)});
    SharedDatasets shared(db.session());
    RecordDataset* wo = shared.workOData;
    wo->open();
    QCOMPARE(wo->key().toInt(), 3);
    QVERIFY(wo->next());
    QCOMPARE(wo->key().toInt(), 2);
    QVERIFY(wo->last());
    QCOMPARE(wo->key().toInt(), 1);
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
    QVERIFY(d.locateKey(2));
    d.remove();
    QCOMPARE(d.key().toInt(), 3);
    d.remove();
    QCOMPARE(d.key().toInt(), 1); // no row after: the one before
    d.remove();
    QVERIFY(d.isEmpty());
    QCOMPARE(db.session().scalar(QStringLiteral("select count(*) from LOCATIONS")).toInt(), 0);
}

void TestRecordDataset::filterAndLocate()
{
    test::TestDatabase db;
    for (int k = 1; k <= 6; ++k)
        db.session().execute(
            QStringLiteral("insert into CUSTOMERS (CID, ID, CITY) values (?, ?, ?)"),
            {k, QStringLiteral("C%1").arg(k), k % 2 ? QStringLiteral("Oslo") : QStringLiteral("Rome")});
    RecordDataset d(db.session(), QStringLiteral("CUSTOMERS"));
    d.open();
    QVERIFY(d.locate(QStringLiteral("ID"), QStringLiteral("C4")));
    QCOMPARE(d.key().toInt(), 4);
    QVERIFY(!d.locate(QStringLiteral("ID"), QStringLiteral("C9")));
    QCOMPARE(d.key().toInt(), 4); // stays where it was

    d.setFilter(QStringLiteral("CITY = ?"), {QStringLiteral("Rome")});
    QList<int> keys;
    do
        keys << d.key().toInt();
    while (d.next());
    QCOMPARE(keys, (QList<int>{2, 4, 6}));
    QVERIFY(!d.locate(QStringLiteral("ID"), QStringLiteral("C3"))); // outside the filter
}

void TestRecordDataset::masterDetailFollowsCustomer()
{
    test::TestDatabase db;
    Session& s = db.session();
    s.execute(QStringLiteral("insert into CUSTOMERS (CID, ID) values (1, 'C1')"));
    s.execute(QStringLiteral("insert into CUSTOMERS (CID, ID) values (2, 'C2')"));
    s.execute(QStringLiteral("insert into CUSTOMERS (CID, ID) values (3, 'C3')"));
    for (auto [vid, cid] : {std::pair{10, 1}, {11, 2}, {12, 1}})
        s.execute(QStringLiteral("insert into VEHICLES (VID, CID, REG) values (?, ?, ?)"),
                  {vid, cid, QString::number(vid)});
    SharedDatasets shared(s);
    shared.openAll();
    QCOMPARE(shared.customerData->key().toInt(), 1);
    QList<int> vids;
    do
        vids << shared.vehicleData->key().toInt();
    while (shared.vehicleData->next());
    QCOMPARE(vids, (QList<int>{10, 12}));
    QVERIFY(shared.customerData->next());
    QCOMPARE(shared.vehicleData->key().toInt(), 11);
    QVERIFY(!shared.vehicleData->next());
    QVERIFY(shared.customerData->next());
    QVERIFY(shared.vehicleData->isEmpty());           // a customer without vehicles
    QCOMPARE(shared.vehicle2Data->key().toInt(), 10); // all vehicles

    // A vehicle added while a customer is current belongs to that customer.
    QVERIFY(shared.customerData->locateKey(2));
    shared.vehicleData->append();
    QCOMPARE(shared.vehicleData->value(QStringLiteral("CID")).toInt(), 2);
    shared.vehicleData->setValue(QStringLiteral("VID"), 13);
    shared.vehicleData->post();
    QCOMPARE(s.scalar(QStringLiteral("select CID from VEHICLES where VID = 13")).toInt(), 2);
}

void TestRecordDataset::lookupAndCalculatedFields()
{
    test::TestDatabase db;
    Session& s = db.session();
    s.execute(QStringLiteral("insert into CUSTOMERS (CID, ID, FIRSTNAME, LASTNAME) values (1, 'C1', 'Ann', 'Lee')"));
    s.execute(QStringLiteral("insert into CUSTOMERS (CID, ID, FIRSTNAME, LASTNAME) values (2, 'C2', 'Bo', 'Ek')"));
    s.execute(QStringLiteral("insert into VEHICLES (VID, CID, REG, TYEAR) values (5, 1, 'AB 123', 2011)"));
    s.execute(QStringLiteral("insert into WORKORDERS (WORKID, ID, CID, VID) values (1, 'WO1', 1, 5)"));
    SharedDatasets shared(s);
    RecordDataset* wo = shared.workOData;
    wo->addCalculated(QStringLiteral("cusname"), [](const RecordDataset& d) {
        return QStringLiteral("%1 %2").arg(d.value(QStringLiteral("Firstname")).toString(),
                                           d.value(QStringLiteral("Lastname")).toString());
    });
    wo->open();
    QCOMPARE(wo->value(QStringLiteral("cusname")).toString(), QStringLiteral("Ann Lee"));
    QCOMPARE(wo->value(QStringLiteral("ITEMNUM")).toString(), QStringLiteral("AB 123"));
    QCOMPARE(wo->value(QStringLiteral("Accbal")).toDouble(), 0.0);
    wo->edit();
    wo->setValue(QStringLiteral("CID"), 2); // another customer chosen: the lookups follow at once
    QCOMPARE(wo->value(QStringLiteral("cusID")).toString(), QStringLiteral("C2"));
    wo->setValue(QStringLiteral("VID"), 0);
    QVERIFY(wo->value(QStringLiteral("ITEMNUM")).isNull());
    QVERIFY_THROWS_EXCEPTION(rz::Error, wo->value(QStringLiteral("NOSUCHFIELD")));
}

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

void TestRecordDataset::sharedDatasetsOpenWithoutReadingTables()
{
    test::TestDatabase db;
    SharedDatasets shared(db.session());
    QCOMPARE(shared.all().size(), 24);
    shared.openAll();
    for (RecordDataset* d : shared.all())
        QVERIFY2(d->isActive(), qPrintable(d->objectName()));
    QCOMPARE(shared.find(QStringLiteral("WorkOData")), shared.workOData);
    QCOMPARE(shared.find(QStringLiteral("VOZAVORAV")), shared.miscData);
    QCOMPARE(shared.optionsData->value(QStringLiteral("THEBIZTYPE")).toString(), QStringLiteral("Vehicles"));
}

QTEST_GUILESS_MAIN(TestRecordDataset)
#include "tst_recorddataset.moc"
