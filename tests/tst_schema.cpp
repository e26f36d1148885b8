// A new database: every table and column as declared, the initial rows, the generators and the key triggers.
#include "TestDatabase.h"

#include "core/data/DatabaseSetup.h"
#include "core/data/Schema.h"
#include "core/demo/DemoDatabase.h"

#include <QFileInfo>

using namespace rz;

// Checks a newly created database against the schema declaration, and checks that the schema check
// reports each kind of difference; every test makes its own database, so no test sees another's
// changes.
class TestSchema : public QObject
{
    Q_OBJECT
private slots:
    void newDatabaseMatchesTheDeclaration();
    void checkReportsDifferences_data();
    void checkReportsDifferences();
    void missingIndexesAreAdded_data();
    void missingIndexesAreAdded();
    void declarationHasTheExpectedShape();
    void initialContent();
    void databaseFillsKeys_data();
    void databaseFillsKeys();
    void forcedWritesAreOn();
};

// checkSchema returns one readable line per difference, so an empty list means the database
// matches the declaration; on failure the lines are printed one under another.
void TestSchema::newDatabaseMatchesTheDeclaration()
{
    test::TestDatabase db;
    const QStringList diffs = setup::checkSchema(db.session());
    QVERIFY2(diffs.isEmpty(), qPrintable(diffs.join('\n')));
}

// Each row runs one statement on a new database and gives the message that statement must produce;
// where types differ, the message shows the stored type first and then the declared one.
void TestSchema::checkReportsDifferences_data()
{
    QTest::addColumn<QString>("ddl");
    QTest::addColumn<QString>("expected");
    QTest::newRow("missing column") << "alter table VEHICLES drop DAT5"
                                    << "column VEHICLES.DAT5 is missing";
    QTest::newRow("narrower column") << "alter table CUSTOMERS alter column ZIP type varchar(120)"
                                     << "column CUSTOMERS.ZIP is VARCHAR(120), expected VARCHAR(100)";
    QTest::newRow("extra table") << "create table STRAY (A integer)"
                                 << "table STRAY is not expected";
    QTest::newRow("missing generator") << "drop sequence GEN_TECH_ID"
                                       << "generator GEN_TECH_ID is missing";
    QTest::newRow("missing key trigger") << "drop trigger BI_DEPT"
                                         << "table DEPT has no trigger that fills its key";
    QTest::newRow("missing index") << "drop index IX_VEHICLES_REG"
                                   << "index IX_VEHICLES_REG on VEHICLES (REG) is missing";
}

void TestSchema::checkReportsDifferences()
{
    QFETCH(QString, ddl);
    QFETCH(QString, expected);
    test::TestDatabase db;
    db.session().execute(ddl);
    const QStringList diffs = setup::checkSchema(db.session());
    QVERIFY2(diffs.contains(expected), qPrintable(diffs.join('\n')));
    // Exactly one line is required, so a single change must not set off further reports, such as a
    // dropped column also being reported as a changed table.
    QCOMPARE(diffs.size(), 1);
}

// The names are compared as ordered lists below, so the row with three indexes gives them in the
// order addMissingIndexes reports them.
void TestSchema::missingIndexesAreAdded_data()
{
    QTest::addColumn<QStringList>("dropped");
    QTest::newRow("none") << QStringList();
    QTest::newRow("a work order's parts lines") << QStringList{"IX_USEDPARTS_WORKID_UPID"};
    QTest::newRow("three") << QStringList{"IX_VEHICLES_REG", "IX_USEDLABOR_WORKID_ULID", "IX_VOZAVORAV_WORKID_MISID"};
}

void TestSchema::missingIndexesAreAdded()
{
    // A database made before an index of the declaration gets it, and only it, once.
    QFETCH(QStringList, dropped);
    test::TestDatabase db;
    for (const QString& name : dropped)
        db.session().execute(QStringLiteral("drop index ") + name);
    // Each dropped index counts as exactly one difference before the repair.
    QCOMPARE(setup::checkSchema(db.session()).size(), dropped.size());
    // addMissingIndexes returns the names of the indexes it created, which must be exactly the
    // dropped ones and nothing else.
    QCOMPARE(setup::addMissingIndexes(db.session()), dropped);
    const QStringList diffs = setup::checkSchema(db.session());
    QVERIFY2(diffs.isEmpty(), qPrintable(diffs.join('\n')));
    // A second call finds nothing to add, so running it on every start creates nothing twice.
    QCOMPARE(setup::addMissingIndexes(db.session()), QStringList());
}

void TestSchema::declarationHasTheExpectedShape()
{
    // A few facts the rest of the program leans on, checked against the declaration itself.
    QCOMPARE(int(schema::tables().size()), 26); // the shop's 24, the search index and the running totals
    const schema::Table* options = schema::table(QStringLiteral("OPTIONS"));
    QVERIFY(options);
    QCOMPARE(options->columns.front().name, "COMPANYNAME");
    // PRECUSTOMERS must sit directly before LENCUSTOMERS in the column order.
    QCOMPARE(options->columnIndex(QStringLiteral("PRECUSTOMERS")) + 1,
             options->columnIndex(QStringLiteral("LENCUSTOMERS")));
    // Here the order is the other way round: TAX2VALUE comes directly before TAX1VALUE.
    QCOMPARE(options->columnIndex(QStringLiteral("TAX2VALUE")) + 1, options->columnIndex(QStringLiteral("TAX1VALUE")));
    QCOMPARE(QLatin1String(options->columns.back().name), QLatin1String("CUSTOMDAT5"));
    // A table's generator name cannot always be built from the table name, as the VOZAVORAV row
    // shows.
    QCOMPARE(schema::table(QStringLiteral("VEHICLES"))->generatorName(), QStringLiteral("GEN_VEHICLE_ID"));
    QCOMPARE(schema::table(QStringLiteral("VOZAVORAV"))->generatorName(), QStringLiteral("GEN_USEDMISC_ID"));
    QCOMPARE(schema::table(QStringLiteral("WORKER"))->columns.size(), size_t(22));
}

void TestSchema::initialContent()
{
    test::TestDatabase db;
    Session& s = db.session();
    QCOMPARE(s.scalar(QStringLiteral("select MSET from SETTINGS where MCODE = 100")).toInt(), 1);
    const db::QueryResult o = s.query(QStringLiteral("select PRECUSTOMERS, LENCUSTOMERS, PREWORDERS, LENWORDERS, "
                                                     "THEBIZTYPE, TAX1NAME, TAX2NAME from OPTIONS"));
    // OPTIONS holds a single row.
    QCOMPARE(o.size(), 1);
    QCOMPARE(o.value(0, "PRECUSTOMERS").toString(), QStringLiteral("C"));
    QCOMPARE(o.value(0, "LENCUSTOMERS").toInt(), 6);
    QVERIFY(!o.value(0, "PREWORDERS").toString().isEmpty());
    QCOMPARE(o.value(0, "THEBIZTYPE").toString(), QStringLiteral("Vehicles"));
    QVERIFY(!o.value(0, "TAX1NAME").toString().isEmpty() && !o.value(0, "TAX2NAME").toString().isEmpty());

    const db::QueryResult ps = s.query(QStringLiteral("select PSID, STATUSNAME from PARTSSTATUS order by PSID"));
    // PSID order fixes which status is first and which is last.
    QCOMPARE(ps.size(), 4);
    QCOMPARE(ps.value(0, "STATUSNAME").toString(), QStringLiteral("New"));
    QCOMPARE(ps.value(3, "STATUSNAME").toString(), QStringLiteral("Rebuilt"));

    const db::QueryResult admin = s.query(QStringLiteral("select * from WORKER"));
    QCOMPARE(admin.size(), 1);
    QCOMPARE(admin.value(0, "WID").toInt(), 1);
    QCOMPARE(admin.value(0, "USERNAME").toString(), QStringLiteral("Admin"));
    QVERIFY(admin.value(0, "PASS").toString().isEmpty());
    // A right counts only when its column holds 1, so a total of 16 means every listed right is
    // granted to the administrator.
    int rights = 0;
    for (const char* r : {"VIEWREPORTS", "VOIDWORKORDER", "MODIFYCUSTOMERS", "CREATEPORDER", "RECEIVEPORDER",
                          "OPENWORKOREDER", "COMPLETEWORKOREDER", "TECHNICIANS", "VENDORS", "LABORGROUPS", "WORKTYPES",
                          "MODIFYUSERS", "VIEWSUGGESTED", "MODIFYPARTS", "MODIFYOPTIONS", "BACKUP"})
        rights += admin.value(0, QLatin1String(r)).toInt() == 1;
    QCOMPARE(rights, 16);
    // FIRSTRUN starts empty.
    QCOMPARE(s.scalar(QStringLiteral("select count(*) from FIRSTRUN")).toInt(), 0);
    // The worker generator is not behind the administrator's key.
    QCOMPARE(s.scalar(QStringLiteral("select gen_id(GEN_WORKER_ID, 0) from RDB$DATABASE")).toInt(), 1);
}

// Each insert leaves out the key column and uses returning to read back the key that the table's
// trigger filled in.
void TestSchema::databaseFillsKeys_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("insert");
    QTest::newRow("DEPT") << "DEPT"
                          << "insert into DEPT (NAME) values ('Body shop') returning DID";
    QTest::newRow("LOCATIONS") << "LOCATIONS"
                               << "insert into LOCATIONS (NAME) values ('Shelf A') returning LOCID";
    QTest::newRow("MANUFACTURERS") << "MANUFACTURERS"
                                   << "insert into MANUFACTURERS (NAME) values ('Bosch') returning MID";
    QTest::newRow("LABORTYPES") << "LABORTYPES"
                                << "insert into LABORTYPES (TYPENAME) values ('Engine') returning LTID";
    QTest::newRow("LABORCATS") << "LABORCATS"
                               << "insert into LABORCATS (NAME) values ('Oil change') returning LID";
    QTest::newRow("RECEIVEDORDERS") << "RECEIVEDORDERS"
                                    << "insert into RECEIVEDORDERS (OID, ODID, PID) values (1, 1, 1) returning ROID";
    QTest::newRow("PORDERLOG") << "PORDERLOG"
                               << "insert into PORDERLOG (OID, ACTION) values (1, 5) returning POLID";
}

void TestSchema::databaseFillsKeys()
{
    QFETCH(QString, table);
    QFETCH(QString, insert);
    test::TestDatabase db;
    Session& s = db.session();
    const QString gen = schema::table(table)->generatorName();
    // With the generator set to 40, the first insert must receive 41 and the second 42.
    s.execute(QStringLiteral("set generator %1 to 40").arg(gen));
    db::Row first, second;
    // The third argument receives the row produced by the returning clause.
    s.execute(insert, {}, &first);
    s.execute(insert, {}, &second);
    QCOMPARE(first.value(0).toInt(), 41);
    QCOMPARE(second.value(0).toInt(), 42);
    // The generator stands at 42 afterwards, so each insert moved it exactly once.
    QCOMPARE(s.scalar(QStringLiteral("select gen_id(%1, 0) from RDB$DATABASE").arg(gen)).toInt(), 42);
}

void TestSchema::forcedWritesAreOn()
{
    test::TestDatabase db;
    // A value of 1 means forced writes are on for the new database.
    QCOMPARE(db.session().scalar(QStringLiteral("select MON$FORCED_WRITES from MON$DATABASE")).toInt(), 1);

    // A demonstration database is filled without them, and has them on once it is in place.
    const QString demo = db.folder() + QStringLiteral("/DEMO.FDB");
    // A small size keeps the demonstration database quick to build: 5 customers and 10 work
    // orders.
    DemoSize size;
    size.customers = 5;
    size.workOrders = 10;
    setup::createDemoDatabase(demo, size);
    // No file with the ".new" suffix may be left beside the demonstration database once it has
    // been created.
    QVERIFY(!QFileInfo::exists(demo + QStringLiteral(".new")));
    Session s(db::Connection::attach({demo, {}}));
    QCOMPARE(s.scalar(QStringLiteral("select MON$FORCED_WRITES from MON$DATABASE")).toInt(), 1);
    // The work order count matches the size that was asked for.
    QCOMPARE(s.scalar(QStringLiteral("select count(*) from WORKORDERS")).toInt(), 10);
    // The demonstration database must also match the declaration with no differences.
    QVERIFY(setup::checkSchema(s).isEmpty());
}

// The tests need no windows, so a GUI-less test main is enough.
QTEST_GUILESS_MAIN(TestSchema)
#include "tst_schema.moc"
