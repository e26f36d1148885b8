// The demonstration database: the same seed builds the same shop, and the shop's figures agree with the rules
// that the work order, completion and numbering code apply to real data.
#include "TestDatabase.h"

#include "core/base/Money.h"
#include "core/data/Numbering.h"
#include "core/demo/DemoGenerator.h"
#include "core/workorders/LineRules.h"
#include "core/workorders/WorkOrderTotals.h"

#include <QCryptographicHash>
#include <QHash>
#include <cmath>

using namespace rz;
using namespace rz::workorders;

namespace {

// Builds the size of a shop that is small enough to generate three times in initTestCase, yet
// large enough that every rule checked below finds records to check. Only the seed changes between
// callers, so two calls with equal seeds ask for identical shops. unusualSizes starts from this
// size and overrides the counts, but keeps the seed it passes and the last day.
DemoSize smallShop(quint32 seed)
{
    DemoSize size;
    size.customers = 50;
    size.workOrders = 300;
    size.parts = 45;
    size.vendors = 5;
    size.technicians = 4;
    size.workers = 3;
    size.seed = seed;
    // A fixed last day is the date that historySpansFifteenYears and lastServiceIsLastCompletion
    // measure the generated history against.
    size.lastDay = QDate(2024, 6, 14);
    return size;
}

// Reads a whole table in key order and hashes every value as text. Two databases give equal
// digests only when they hold the same rows, in the same order, with the same values. The table
// and key are spliced into the statement as they are, so callers pass only table and column names.
QByteArray digest(Session& s, const QString& table, const QString& key)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // Ordering by the key matters: without it the database may return equal contents in a
    // different order, and the digests would differ.
    const db::QueryResult r = s.query(QStringLiteral("select * from %1 order by %2").arg(table, key));
    for (const db::Row& row : r.rows) {
        for (const QVariant& v : row) {
            // A null is fed in as a fixed marker rather than as its empty text, so a null does not
            // hash like an empty string. The separator after each value keeps the values "ab","c"
            // apart from "a","bc".
            hash.addData(v.isNull() ? QByteArrayLiteral("<null>") : v.toString().toUtf8());
            hash.addData(QByteArrayLiteral("|"));
        }
        // The row terminator keeps the boundaries between rows apart in the same way.
        hash.addData(QByteArrayLiteral("\n"));
    }
    return hash.result();
}

// Reads the single value of a statement such as count(*) or gen_id as a 64-bit integer. This
// overload takes the statement exactly as given and does not substitute status placeholders.
qint64 count(Session& s, const QString& sql, const QVariantList& params = {})
{
    return s.scalar(sql, params).toLongLong();
}

// A statement about work orders with their statuses by name: "{completed}" for the code of Completed.
QString withStatuses(QString sql)
{
    // Maps each placeholder to the constant of rz::workorders. Statements can then name statuses
    // in words, and they follow the codes wherever the constants put them.
    const struct
    {
        const char* name;
        int code;
    } statuses[] = {{"{open}", kOpen},
                    {"{inProgress}", kInProgress},
                    {"{waitingForParts}", kWaitingForParts},
                    {"{waitingForLabor}", kWaitingForLabor},
                    {"{completed}", kCompleted},
                    {"{voided}", kVoided}};
    // QString::replace substitutes every occurrence, so one statement may name the same status
    // many times, as several consistency rules do. Text in braces that is not listed stays as it
    // is.
    for (const auto& st : statuses)
        sql.replace(QLatin1String(st.name), QString::number(st.code));
    return sql;
}

// A string literal picks this overload rather than the QString one, and its placeholders get
// substituted. Calls that build a QString, such as a QStringLiteral, go to the other overload and
// must wrap the statement in withStatuses themselves, as consistency and historySpansFifteenYears
// do.
qint64 count(Session& s, const char* sql)
{
    return count(s, withStatuses(QString::fromLatin1(sql)));
}

// An amount as the program stores it: exactly the double of whole cents.
bool storedInCents(const QVariant& v)
{
    // Passes only when going through Money and back to double gives exactly the same double, with
    // no tolerance allowed. A null counts as whole cents, so nullable money columns pass when
    // empty.
    return v.isNull() || Money::fromStored(v).toDouble() == v.toDouble();
}

// The first work order whose stored money columns are not what the work order window works out from its lines
// with the shop's tax rates (the rates the taxes of a completed work order were frozen with), or whose amounts
// are not whole cents; empty when all agree.
QString totalsDisagreement(Session& s)
{
    // The two tax rates come from the first row of OPTIONS, the shop's settings, and apply to
    // every work order.
    const db::QueryResult options = s.query(QStringLiteral("select TAX1VALUE, TAX2VALUE from OPTIONS"));
    const double rate1 = options.rows[0][0].toDouble();
    const double rate2 = options.rows[0][1].toDouble();
    // The order of this list fixes how names pair with columns: row[i] holds names[i - 1], because
    // WORKID is column 0 of the query.
    const char* const columns[] = {"PARTSTOTAL",  "LABORTOTAL", "SPECIAL",    "SUBTOTAL", "DISCOUNT",
                                   "TAX1",        "TAX2",       "GRANDTOTAL", "PAID",     "ACCDEDUCTION",
                                   "CUSTBALANCE", "CHANGE",     "ADDBALANCE"};
    QStringList names;
    for (const char* c : columns)
        names << QLatin1String(c);
    const db::QueryResult r = s.query(
        QStringLiteral("select WORKID, %1 from WORKORDERS order by WORKID").arg(names.join(QStringLiteral(", "))));
    for (const db::Row& row : r.rows) {
        const int workid = row[0].toInt();
        // Every money column must be whole cents before any arithmetic is compared. A failure then
        // reports a stored fraction rather than a misleading difference in the totals.
        for (int i = 1; i < row.size(); ++i)
            if (!storedInCents(row[i]))
                return QStringLiteral("work order %1: %2 is %3, no whole cents")
                    .arg(workid)
                    .arg(names[i - 1])
                    .arg(row[i].toDouble(), 0, 'g', 17);
        // Looks a column up by its name in the list, shifted by one for the WORKID in front.
        const auto stored = [&](const char* column) { return Money::fromStored(row[names.indexOf(column) + 1]); };
        // The discount, the payment and the account deduction are what the counter entered, not
        // values derived from the lines. They are taken from the record as inputs, and
        // computeTotals fills in the rest of t from them.
        Totals t;
        t.discount = stored("DISCOUNT");
        t.paid = stored("PAID");
        t.accDeduction = stored("ACCDEDUCTION");
        // As the window worked them out while the work order was open.
        computeTotals(t, partsLines(s, workid).sum, laborLines(s, workid).sum, miscLines(s, workid).sum, kInProgress,
                      rate1, rate2);
        // Only the derived columns are compared, because DISCOUNT, PAID and ACCDEDUCTION were fed
        // in above. ADDBALANCE is checked against the customer accounts in
        // accountsAgreeWithWorkOrders instead.
        const struct
        {
            const char* column;
            Money expected;
        } rules[] = {
            {"PARTSTOTAL", t.partsTotal},
            {"LABORTOTAL", t.laborTotal},
            {"SPECIAL", t.special},
            {"SUBTOTAL", t.subtotal},
            {"TAX1", t.tax1},
            {"TAX2", t.tax2},
            {"GRANDTOTAL", t.grandTotal},
            {"CUSTBALANCE", t.custBalance},
            {"CHANGE", t.change},
        };
        // The first mismatch ends the search, so the message names one work order and one column,
        // with both amounts in plain form.
        for (const auto& rule : rules)
            if (stored(rule.column) != rule.expected)
                return QStringLiteral("work order %1: %2 is %3, the program works out %4")
                    .arg(workid)
                    .arg(QLatin1String(rule.column), stored(rule.column).toPlainString(),
                         rule.expected.toPlainString());
    }
    // An empty string means every work order agreed; callers test it with isEmpty and print it
    // otherwise.
    return {};
}

} // namespace

// Most slots inspect three shops built once in initTestCase, while unusualSizes builds its own
// database for each data row. QtTest runs the slots in declaration order.
// refusesADatabaseWithRecords is declared last, so a failing generation there cannot disturb the
// earlier slots, which read the same shop.
class TestDemoGenerator : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void sameSeedSameRows_data();
    void sameSeedSameRows();
    void otherSeedOtherRows_data();
    void otherSeedOtherRows();
    void rowCounts_data();
    void rowCounts();
    void keysAndGenerators_data();
    void keysAndGenerators();
    void displayNumbersFollowOptions_data();
    void displayNumbersFollowOptions();
    void consistency_data();
    void consistency();
    void linesCostedAsTheWindowsCostThem();
    void totalsFollowLines();
    void statusFollowsLines();
    void accountsAgreeWithWorkOrders();
    void sameFiguresEverywhere_data();
    void sameFiguresEverywhere();
    void lastServiceIsLastCompletion();
    void historySpansFifteenYears();
    void progressReachesTheEnd();
    void unusualSizes_data();
    void unusualSizes();
    void refusesADatabaseWithRecords();

private:
    // Returns the shop built from m_size's seed, the one most tests read.
    Session& shop() { return m_shop->session(); }

    // Defined at construction, before any data function reads it. rowCounts_data takes its
    // expected counts from here, so changing smallShop keeps those counts in step.
    const DemoSize m_size = smallShop(20161);
    // Holds the main shop, a second build from the same seed for comparing digests, and a build
    // from the next seed. They are created in initTestCase, not when the object is constructed.
    std::unique_ptr<test::TestDatabase> m_shop, m_sameSeed, m_otherSeed;
    // Holds the (done, total) pairs in the order the generator reported them while building
    // m_shop.
    QList<QPair<qint64, qint64>> m_progress;
};

// Only the first build records its progress, through a callback that appends to m_progress. The
// other two builds exist for comparing seeds.
void TestDemoGenerator::initTestCase()
{
    m_shop = std::make_unique<test::TestDatabase>();
    m_sameSeed = std::make_unique<test::TestDatabase>();
    m_otherSeed = std::make_unique<test::TestDatabase>();
    QVERIFY_DB(generateDemoData(m_shop->session(), m_size, [this](qint64 done, qint64 total) {
        m_progress.append({done, total});
    }));
    QVERIFY_DB(generateDemoData(m_sameSeed->session(), m_size));
    // The next seed is 20162, which is the second row that sameFiguresEverywhere expects figures
    // for.
    QVERIFY_DB(generateDemoData(m_otherSeed->session(), smallShop(m_size.seed + 1)));
}

// Lists every table the generator fills, each with the key that orders its rows for the digest.
void TestDemoGenerator::sameSeedSameRows_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("key");
    QTest::newRow("workers") << "WORKER"
                             << "WID";
    QTest::newRow("departments") << "DEPT"
                                 << "DID";
    QTest::newRow("locations") << "LOCATIONS"
                               << "LOCID";
    QTest::newRow("manufacturers") << "MANUFACTURERS"
                                   << "MID";
    QTest::newRow("parts categories") << "PARTSCATS"
                                      << "PCID";
    QTest::newRow("labor groups") << "LABORTYPES"
                                  << "LTID";
    QTest::newRow("work types") << "LABORCATS"
                                << "LID";
    QTest::newRow("vendors") << "VENDORS"
                             << "VENID";
    QTest::newRow("technicians") << "TECH"
                                 << "TID";
    QTest::newRow("parts") << "PARTS"
                           << "PID";
    QTest::newRow("customers") << "CUSTOMERS"
                               << "CID";
    QTest::newRow("vehicles") << "VEHICLES"
                              << "VID";
    QTest::newRow("work orders") << "WORKORDERS"
                                 << "WORKID";
    QTest::newRow("parts lines") << "USEDPARTS"
                                 << "UPID";
    QTest::newRow("labor lines") << "USEDLABOR"
                                 << "ULID";
    QTest::newRow("miscellaneous charges") << "VOZAVORAV"
                                           << "MISID";
    // OPTIONS has no numeric key here, so COMPANYNAME orders its rows.
    QTest::newRow("options") << "OPTIONS"
                             << "COMPANYNAME";
}

// The table must hold rows first, because two empty tables digest alike and would pass without
// proving anything.
void TestDemoGenerator::sameSeedSameRows()
{
    QFETCH(QString, table);
    QFETCH(QString, key);
    QVERIFY(count(shop(), QStringLiteral("select count(*) from %1").arg(table)) > 0);
    // A separate database built from the same seed must reproduce every value. Any value drawn
    // from something other than the seed and the size would show up here as a different digest.
    QCOMPARE(digest(m_sameSeed->session(), table, key), digest(shop(), table, key));
}

// Lists only the tables the seed is expected to change. Tables left out here may come out the same
// for both seeds.
void TestDemoGenerator::otherSeedOtherRows_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("key");
    QTest::newRow("customers") << "CUSTOMERS"
                               << "CID";
    QTest::newRow("vehicles") << "VEHICLES"
                              << "VID";
    QTest::newRow("parts") << "PARTS"
                           << "PID";
    QTest::newRow("work orders") << "WORKORDERS"
                                 << "WORKID";
    QTest::newRow("parts lines") << "USEDPARTS"
                                 << "UPID";
    QTest::newRow("labor lines") << "USEDLABOR"
                                 << "ULID";
}

void TestDemoGenerator::otherSeedOtherRows()
{
    QFETCH(QString, table);
    QFETCH(QString, key);
    // A difference in any single value of the table is enough to pass.
    QVERIFY(digest(m_otherSeed->session(), table, key) != digest(shop(), table, key));
}

void TestDemoGenerator::rowCounts_data()
{
    const DemoSize& size = m_size;
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("expected");
    QTest::newRow("customers") << "CUSTOMERS" << size.customers;
    QTest::newRow("work orders") << "WORKORDERS" << size.workOrders;
    QTest::newRow("parts") << "PARTS" << size.parts;
    QTest::newRow("vendors") << "VENDORS" << size.vendors;
    QTest::newRow("technicians") << "TECH" << size.technicians;
    // The administrator, WID 1, is not counted among the generated workers, and the next row
    // checks that it remains under its user name. The where clause rides in the table column and
    // is spliced into "from %1".
    QTest::newRow("workers besides the administrator") << "WORKER where WID <> 1" << size.workers;
    QTest::newRow("the administrator stays") << "WORKER where WID = 1 and USERNAME = 'Admin'" << 1;
}

void TestDemoGenerator::rowCounts()
{
    QFETCH(QString, table);
    QFETCH(int, expected);
    QCOMPARE(count(shop(), QStringLiteral("select count(*) from %1").arg(table)), qint64(expected));
}

// Pairs each table with the Firebird generator that hands out its keys. The miscellaneous charges
// draw their keys from GEN_USEDMISC_ID, whose name differs from the name of their table.
void TestDemoGenerator::keysAndGenerators_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("generator");
    QTest::newRow("workers") << "WORKER"
                             << "WID"
                             << "GEN_WORKER_ID";
    QTest::newRow("customers") << "CUSTOMERS"
                               << "CID"
                               << "GEN_CUSTOMERS_ID";
    QTest::newRow("vehicles") << "VEHICLES"
                              << "VID"
                              << "GEN_VEHICLE_ID";
    QTest::newRow("work orders") << "WORKORDERS"
                                 << "WORKID"
                                 << "GEN_WORKORDERS_ID";
    QTest::newRow("parts lines") << "USEDPARTS"
                                 << "UPID"
                                 << "GEN_USEDPARTS_ID";
    QTest::newRow("labor lines") << "USEDLABOR"
                                 << "ULID"
                                 << "GEN_USEDLABOR_ID";
    QTest::newRow("miscellaneous charges") << "VOZAVORAV"
                                           << "MISID"
                                           << "GEN_USEDMISC_ID";
    QTest::newRow("parts") << "PARTS"
                           << "PID"
                           << "GEN_PARTS_ID";
    QTest::newRow("parts categories") << "PARTSCATS"
                                      << "PCID"
                                      << "GEN_PARTSCATS_ID";
    QTest::newRow("vendors") << "VENDORS"
                             << "VENID"
                             << "GEN_VENDORS_ID";
    QTest::newRow("technicians") << "TECH"
                                 << "TID"
                                 << "GEN_TECH_ID";
    QTest::newRow("departments (keyed by the database)") << "DEPT"
                                                         << "DID"
                                                         << "GEN_DEPT_ID";
    QTest::newRow("locations (keyed by the database)") << "LOCATIONS"
                                                       << "LOCID"
                                                       << "GEN_LOCATIONS_ID";
    QTest::newRow("manufacturers (keyed by the database)") << "MANUFACTURERS"
                                                           << "MID"
                                                           << "GEN_MANUFACTURERS_ID";
    QTest::newRow("labor groups (keyed by the database)") << "LABORTYPES"
                                                          << "LTID"
                                                          << "GEN_LABORTYPES_ID";
    QTest::newRow("work types (keyed by the database)") << "LABORCATS"
                                                        << "LID"
                                                        << "GEN_LABORCATS_ID";
}

// For distinct keys, a minimum of 1 and a maximum equal to the row count leave no room for gaps.
// For example, 300 work orders must have keys 1 to 300, and GEN_WORKORDERS_ID must stand at 300.
// gen_id with an increment of 0 reads the generator's value without moving it.
void TestDemoGenerator::keysAndGenerators()
{
    QFETCH(QString, table);
    QFETCH(QString, key);
    QFETCH(QString, generator);
    const db::QueryResult r = shop().query(QStringLiteral("select min(%1), max(%1), count(*) from %2").arg(key, table));
    const qint64 rows = r.rows[0][2].toLongLong();
    QVERIFY(rows > 0);
    // Keys run from 1 without gaps, as a new database hands them out.
    QCOMPARE(r.rows[0][0].toLongLong(), qint64(1));
    QCOMPARE(r.rows[0][1].toLongLong(), rows);
    // The next record window proposes the number after the last row, and the next key drawn is free.
    QCOMPARE(count(shop(), QStringLiteral("select gen_id(%1, 0) from RDB$DATABASE").arg(generator)), rows);
}

// Pairs each table with the OPTIONS columns that hold the prefix and the width of its display
// number.
void TestDemoGenerator::displayNumbersFollowOptions_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("prefixColumn");
    QTest::addColumn<QString>("widthColumn");
    QTest::newRow("customers") << "CUSTOMERS"
                               << "CID"
                               << "PRECUSTOMERS"
                               << "LENCUSTOMERS";
    QTest::newRow("vendors") << "VENDORS"
                             << "VENID"
                             << "PREVENDORS"
                             << "LENVENDORS";
    QTest::newRow("technicians") << "TECH"
                                 << "TID"
                                 << "PRETECHNICIANS"
                                 << "LENTECHNICIANS";
    QTest::newRow("parts") << "PARTS"
                           << "PID"
                           << "PREPARTS"
                           << "LENPARTS";
    QTest::newRow("work orders") << "WORKORDERS"
                                 << "WORKID"
                                 << "PREWORDERS"
                                 << "LENWORDERS";
}

// The ID column holds the number a user sees. It must equal what numbering::formatDisplayNumber
// makes of the prefix, width and key stored in OPTIONS.
void TestDemoGenerator::displayNumbersFollowOptions()
{
    QFETCH(QString, table);
    QFETCH(QString, key);
    QFETCH(QString, prefixColumn);
    QFETCH(QString, widthColumn);
    const db::QueryResult options =
        shop().query(QStringLiteral("select %1, %2 from OPTIONS").arg(prefixColumn, widthColumn));
    const QString prefix = options.rows[0][0].toString();
    const int width = options.rows[0][1].toInt();
    const db::QueryResult rows = shop().query(QStringLiteral("select %1, ID from %2").arg(key, table));
    // An empty table would make the loop below pass without checking anything.
    QVERIFY(!rows.isEmpty());
    for (const db::Row& row : rows.rows)
        QCOMPARE(row[1].toString(), numbering::formatDisplayNumber(prefix, width, row[0].toString()));
}

// Each rule is a pair of counting statements. The first proves the rule had records to apply to,
// and the second must count none that break it. Status placeholders are substituted in
// consistency.
void TestDemoGenerator::consistency_data()
{
    // Each row: the records a rule applies to, and those among them that break it.
    QTest::addColumn<QString>("population");
    QTest::addColumn<QString>("violations");
    // Both terms are zero or more, so the sum is zero only with no duplicates and no blanks. For
    // example, registrations A, A, B and null give 4 - 2 + 1 = 3, because count(distinct) skips
    // the null.
    QTest::newRow("registration numbers unique and present")
        << "select count(*) from VEHICLES"
        << "select count(*) - count(distinct REG) + sum(iif(REG is null or REG = '', 1, 0)) from VEHICLES";
    QTest::newRow("every vehicle has an owner")
        << "select count(*) from VEHICLES"
        << "select count(*) from VEHICLES v where not exists (select 1 from CUSTOMERS c where c.CID = v.CID)";
    // Every generated worker has a user name, an empty but not null password, and a CODE equal to
    // its WID as text.
    QTest::newRow("workers sign in without a password")
        << "select count(*) from WORKER where WID <> 1"
        << "select count(*) from WORKER where WID <> 1 and (coalesce(USERNAME, '') = '' or PASS is null or "
           "PASS <> '' or CODE <> cast(WID as varchar(20)))";
    QTest::newRow("user names unique") << "select count(*) from WORKER"
                                       << "select count(*) - count(distinct USERNAME) from WORKER";
    // ISNEW must lie between 1 and 4, and the vendor, manufacturer, location and category each
    // part names must exist.
    QTest::newRow("parts refer to their catalogues")
        << "select count(*) from PARTS"
        << "select count(*) from PARTS p where ISNEW not between 1 and 4 or "
           "not exists (select 1 from VENDORS v where v.VENID = p.VENID) or "
           "not exists (select 1 from MANUFACTURERS m where m.MID = p.MANID) or "
           "not exists (select 1 from LOCATIONS l where l.LOCID = p.LOCID) or "
           "not exists (select 1 from PARTSCATS c where c.PCID = p.CATID)";
    // A part must cost something, sell at no less than its cost, keep its minimum no higher than
    // its maximum, hold no negative stock, and have a lead time of at least 1.
    QTest::newRow("parts priced and stocked sensibly")
        << "select count(*) from PARTS"
        << "select count(*) from PARTS where COST <= 0 or SELL < COST or MINIMUM > MAXIMUM or QTY < 0 or "
           "LEADTIME < 1";
    QTest::newRow("work types priced and grouped")
        << "select count(*) from LABORCATS"
        << "select count(*) from LABORCATS w where HOURS <= 0 or RATE <= 0 or "
           "not exists (select 1 from LABORTYPES g where g.LTID = w.LTID)";
    // The left join keeps a line whose part is missing, with p.PID null, so that line is counted.
    // A line copies its part's current selling price and description, comes from inventory, and
    // has STATUS 1 or 2.
    QTest::newRow("parts line priced from its item")
        << "select count(*) from USEDPARTS"
        << "select count(*) from USEDPARTS u left join PARTS p on p.PID = u.PID where p.PID is null or "
           "u.COST <> p.SELL or u.DESCRIPTION <> p.DESCRIPTION or u.QTY < 1 or u.FROMINVENTORY <> 1 or "
           "u.STATUS not in (1, 2)";
    // A labor line copies its work type's name into DESCRIPTIONX. A line without a technician is
    // allowed, but a line that names one must name an existing technician.
    QTest::newRow("labor line of a work type")
        << "select count(*) from USEDLABOR"
        << "select count(*) from USEDLABOR u left join LABORCATS w on w.LID = u.WORKTYPE where w.LID is null or "
           "u.DESCRIPTIONX <> w.NAME or u.HOURS <= 0 or u.RATE <= 0 or u.STATUS not in (1, 2) or "
           "(u.TECHID is not null and not exists (select 1 from TECH t where t.TID = u.TECHID))";
    // RDB$DATABASE is Firebird's one-row table, so three counts add up into a single value.
    // Miscellaneous charges must also have a cost other than zero and a description.
    QTest::newRow("lines belong to work orders")
        << "select (select count(*) from USEDPARTS) + (select count(*) from USEDLABOR) + "
           "(select count(*) from VOZAVORAV) from RDB$DATABASE"
        << "select (select count(*) from USEDPARTS l where not exists (select 1 from WORKORDERS w where "
           "w.WORKID = l.WORKID)) + (select count(*) from USEDLABOR l where not exists (select 1 from WORKORDERS w "
           "where w.WORKID = l.WORKID)) + (select count(*) from VOZAVORAV l where not exists (select 1 from "
           "WORKORDERS w where w.WORKID = l.WORKID) or l.COST = 0 or l.DESCRIPTION = '') from RDB$DATABASE";
    // A missing vehicle shows up as v.VID null and is counted, just like a vehicle owned by
    // another customer.
    QTest::newRow("work order's vehicle belongs to its customer")
        << "select count(*) from WORKORDERS"
        << "select count(*) from WORKORDERS w left join VEHICLES v on v.VID = w.VID where v.VID is null or "
           "v.CID <> w.CID";
    // PRIORITY is always 1, the creator must be a worker, and whoever completed a work order must
    // have COMPLETEWORKOREDER set to 1.
    QTest::newRow("work orders stamped by workers")
        << "select count(*) from WORKORDERS"
        << "select count(*) from WORKORDERS w where PRIORITY <> 1 or "
           "not exists (select 1 from WORKER k where k.WID = w.CREATEDUSER) or (w.COMPLETEDUSER is not null and "
           "not exists (select 1 from WORKER k where k.WID = w.COMPLETEDUSER and k.COMPLETEWORKOREDER = 1))";
    QTest::newRow("only the statuses the program sets")
        << "select count(*) from WORKORDERS"
        << "select count(*) from WORKORDERS where STATUS not in ({open}, {inProgress}, {waitingForParts}, "
           "{waitingForLabor}, {completed}, {voided})";
    // An open work order has nothing added to it. statusFollowsLines derives the open status from
    // exactly that absence of lines.
    QTest::newRow("open work orders have no lines")
        << "select count(*) from WORKORDERS where STATUS = {open}"
        << "select count(*) from WORKORDERS w where STATUS = {open} and (exists (select 1 from USEDPARTS l where "
           "l.WORKID = w.WORKID) or exists (select 1 from USEDLABOR l where l.WORKID = w.WORKID) or exists "
           "(select 1 from VOZAVORAV l where l.WORKID = w.WORKID))";
    // Every line of a completed work order must have STATUS 1.
    QTest::newRow("completed work orders waited for nothing")
        << "select count(*) from WORKORDERS where STATUS = {completed}"
        << "select count(*) from WORKORDERS w where STATUS = {completed} and (exists (select 1 from USEDPARTS l where "
           "l.WORKID = w.WORKID and l.STATUS <> 1) or exists (select 1 from USEDLABOR l where l.WORKID = w.WORKID "
           "and l.STATUS <> 1))";
    QTest::newRow("completion recorded")
        << "select count(*) from WORKORDERS where STATUS = {completed}"
        << "select count(*) from WORKORDERS where STATUS = {completed} and (DATECOMP is null or DATEPAID is null or "
           "DATEPAID <> DATECOMP or DATECOMP < THEDATE or COMPLETEDUSER is null or PREVIOUSSERVICE is null or "
           "PREVIOUSSERVICE > DATECOMP)";
    // Comparing with less than counts every status whose code is below kCompleted as unfinished.
    // Such a work order must carry none of the marks that completion leaves.
    QTest::newRow("nothing completed while still open")
        << "select count(*) from WORKORDERS where STATUS < {completed}"
        << "select count(*) from WORKORDERS where STATUS < {completed} and (DATECOMP is not null or DATEPAID is "
           "not null or COMPLETEDUSER is not null or PREVIOUSSERVICE is not null or ADDBALANCE <> 0)";
    // A voided work order with DATECOMP set was completed first and is left out of this rule. Only
    // one voided before completion must show no effect on the account.
    QTest::newRow("voided before completion leaves no account change")
        << "select count(*) from WORKORDERS where STATUS = {voided}"
        << "select count(*) from WORKORDERS where STATUS = {voided} and DATECOMP is null and (ADDBALANCE <> 0 or "
           "COMPLETEDUSER is not null or PREVIOUSSERVICE is not null)";
    // Comparing each key with the key after it requires keys handed out in date and time order.
    // keysAndGenerators rules out gaps, so no pair of neighbours is skipped.
    QTest::newRow("work order keys follow the calendar")
        << "select count(*) from WORKORDERS"
        << "select count(*) from WORKORDERS a join WORKORDERS b on b.WORKID = a.WORKID + 1 where "
           "b.THEDATE < a.THEDATE or (b.THEDATE = a.THEDATE and b.THETIME < a.THETIME)";
}

void TestDemoGenerator::consistency()
{
    QFETCH(QString, population);
    QFETCH(QString, violations);
    // Both statements arrive as QStrings, and the QString overload of count does not substitute
    // placeholders, so withStatuses is applied here.
    QVERIFY2(count(shop(), withStatuses(population)) > 0, "the rule has nothing to check in this shop");
    QCOMPARE(count(shop(), withStatuses(violations)), qint64(0));
}

// Multiplying the unit price by the quantity must reproduce the stored total to the cent. For
// example, a part selling at 12.50 with a quantity of 3 needs 37.50, and labor at 80.00 an hour
// for 1.25 hours needs 100.00.
void TestDemoGenerator::linesCostedAsTheWindowsCostThem()
{
    // Parts: the item's selling price times the quantity; labor: the rate times the hours; each to the cent.
    const struct
    {
        const char* what;
        const char* sql;
    } lists[] = {
        {"parts line", "select UPID, COST, QTY, TOTALCOST from USEDPARTS order by UPID"},
        {"labor line", "select ULID, RATE, HOURS, TOTALCOST from USEDLABOR order by ULID"},
    };
    for (const auto& list : lists) {
        const db::QueryResult r = shop().query(QLatin1String(list.sql));
        QVERIFY(!r.isEmpty());
        // Counts quantities with a fraction so that the rounding path is shown to run. The
        // requirement is made only of labor lines.
        int fractions = 0;
        for (const db::Row& row : r.rows) {
            const QString line = QStringLiteral("%1 %2").arg(QLatin1String(list.what), row[0].toString());
            QVERIFY2(storedInCents(row[1]) && storedInCents(row[3]), qPrintable(line));
            QCOMPARE(Money::fromStored(row[3]), Money::fromStored(row[1]).times(row[2].toDouble()));
            // The bool adds as 0 or 1.
            fractions += row[2].toDouble() != std::floor(row[2].toDouble());
        }
        if (QLatin1String(list.what) == QLatin1String("labor line"))
            QVERIFY2(fractions > 0, "some labor takes part of an hour, whose cost is rounded to the cent");
    }
    // Miscellaneous charges have no quantity to multiply, so only their cost is checked for whole
    // cents.
    const db::QueryResult misc = shop().query(QStringLiteral("select MISID, COST from VOZAVORAV"));
    for (const db::Row& row : misc.rows)
        QVERIFY2(storedInCents(row[1]), qPrintable(row[0].toString()));
}

void TestDemoGenerator::totalsFollowLines()
{
    // First every stored total must match the lines. Then the history must contain each kind of
    // case the computation handles.
    const QString disagreement = totalsDisagreement(shop());
    QVERIFY2(disagreement.isEmpty(), qPrintable(disagreement));

    const db::QueryResult r = shop().query(
        QStringLiteral("select WORKID, SUBTOTAL, DISCOUNT, SPECIAL, GRANDTOTAL, ACCDEDUCTION, CUSTBALANCE, CHANGE "
                       "from WORKORDERS order by WORKID"));
    QVERIFY(!r.isEmpty());
    int discounted = 0, withCharges = 0, withChange = 0, unpaid = 0, deducted = 0;
    for (const db::Row& row : r.rows) {
        const QString id = row[0].toString();
        const Money subtotal = Money::fromStored(row[1]), discount = Money::fromStored(row[2]);
        const Money grandTotal = Money::fromStored(row[4]), deduction = Money::fromStored(row[5]);
        // The counter gives 5, 10, 15 or 20 per cent off, typed as a percentage.
        if (!discount.isZero()) {
            bool typed = false;
            // For example, a subtotal of 200.00 with a discount of 20.00 matches 10 per cent,
            // while 19.99 would match none of the four rates and fail.
            for (double percent : {5.0, 10.0, 15.0, 20.0})
                typed = typed || discountForPercent(subtotal, percent) == discount;
            QVERIFY2(typed, qPrintable(QStringLiteral("work order %1: discount %2 of %3")
                                           .arg(id, discount.toPlainString(), subtotal.toPlainString())));
        }
        // What is taken from the account lies between zero and the grand total.
        QVERIFY2(!deduction.isNegative() && deduction <= grandTotal, qPrintable(id));
        discounted += discount.isPositive();
        withCharges += !Money::fromStored(row[3]).isZero();
        withChange += Money::fromStored(row[7]).isPositive();
        // A positive CUSTBALANCE counts as left unpaid.
        unpaid += Money::fromStored(row[6]).isPositive();
        deducted += deduction.isPositive();
    }
    // The shop's history exercises every part of the computation.
    QVERIFY(discounted > 0);
    QVERIFY(withCharges > 0);
    QVERIFY(withChange > 0);
    QVERIFY(unpaid > 0);
    QVERIFY(deducted > 0);
}

void TestDemoGenerator::statusFollowsLines()
{
    // A work order still in the workshop shows what its lines make of the status when it is opened again; one
    // saved from its first page has no lines and shows what a new work order shows.
    const db::QueryResult r =
        shop().query(withStatuses(QStringLiteral("select WORKID, STATUS from WORKORDERS where STATUS < {completed}")));
    // Counts how often each status was found. Key 0 is borrowed to count work orders where both
    // parts and labor are awaited.
    QHash<int, int> seen;
    for (const db::Row& row : r.rows) {
        const int workid = row[0].toInt();
        const LineSummary parts = partsLines(shop(), workid), labor = laborLines(shop(), workid);
        // Having no lines is judged from all three line sums being zero.
        const bool noLines = parts.sum.isZero() && labor.sum.isZero() && miscLines(shop(), workid).sum.isZero();
        // Recomputing the status from the lines must give the stored status, the same one the
        // window would show on reopening the work order.
        QCOMPARE(row[1].toInt(), derivedStatus(parts, labor, noLines));
        ++seen[row[1].toInt()];
        if (parts.waiting && labor.waiting)
            ++seen[0];
    }
    // Every status the rules give is among them, and labor and a part both awaited at least once.
    for (int status : {int(kOpen), int(kInProgress), int(kWaitingForParts), int(kWaitingForLabor), 0})
        QVERIFY2(seen.value(status) > 0, qPrintable(QString::number(status)));
}

void TestDemoGenerator::accountsAgreeWithWorkOrders()
{
    // Completion moves the account by ADDBALANCE (the deduction taken on acceptance included); voiding gives
    // back every effect the work order still holds. A deduction taken on a work order still open stays taken.
    QHash<int, Money> expected;
    const db::QueryResult orders = shop().query(
        QStringLiteral("select CID, STATUS, ADDBALANCE, ACCDEDUCTION, CHANGE, CUSTBALANCE, WORKID from WORKORDERS"));
    int keptChange = 0, putOnAccount = 0;
    for (const db::Row& row : orders.rows) {
        const int status = row[1].toInt();
        const Money addBalance = Money::fromStored(row[2]), deduction = Money::fromStored(row[3]);
        // A completed work order moves the account by ADDBALANCE, an unfinished one by minus its
        // deduction, and a voided one by nothing.
        if (status == kCompleted) {
            expected[row[0].toInt()] += addBalance;
            // What completion can put on the account: the change, the unpaid balance, or nothing.
            const Money settled = addBalance + deduction;
            const Money change = Money::fromStored(row[4]), balance = Money::fromStored(row[5]);
            QVERIFY2(settled.isZero() || settled == change || settled == -balance,
                     qPrintable(QStringLiteral("work order %1: ADDBALANCE %2")
                                    .arg(row[6].toInt())
                                    .arg(addBalance.toPlainString())));
            keptChange += !settled.isZero() && settled == change;
            putOnAccount += !settled.isZero() && settled == -balance;
        } else if (status < kCompleted) {
            expected[row[0].toInt()] -= deduction;
        }
    }
    // Both kinds of settlement must occur, so that each branch of the rule is exercised.
    QVERIFY2(keptChange > 0 && putOnAccount > 0, "completion both kept change and put debts on accounts");
    const db::QueryResult customers = shop().query(QStringLiteral("select CID, ACCBAL from CUSTOMERS"));
    int moved = 0;
    for (const db::Row& row : customers.rows) {
        // A null balance fails here, before any comparison is made.
        QVERIFY2(!row[1].isNull() && storedInCents(row[1]), "every customer has an account balance in cents");
        const Money balance = Money::fromStored(row[1]);
        QVERIFY2(balance == expected.value(row[0].toInt()),
                 qPrintable(QStringLiteral("customer %1: ACCBAL %2, work orders say %3")
                                .arg(row[0].toInt())
                                .arg(balance.toPlainString(), expected.value(row[0].toInt()).toPlainString())));
        moved += !balance.isZero();
    }
    QVERIFY2(moved > 0, "some accounts hold a credit or a debt");
}

void TestDemoGenerator::sameFiguresEverywhere_data()
{
    // The same seed gives the same shop on every machine and with every standard library, to the cent.
    QTest::addColumn<quint32>("seed");
    // Each seed is paired with figures fixed beforehand: completed orders, the sum of the grand
    // totals in cents, and the sum of the account balances in cents. Any change in the random
    // draws, their order or their rounding moves these numbers, so a deliberate change to the
    // generator means updating them.
    QTest::addColumn<qint64>("completed");
    QTest::addColumn<qint64>("grandTotalCents");
    QTest::addColumn<qint64>("accountCents");
    QTest::newRow("seed 20161") << quint32(20161) << qint64(275) << qint64(7755597) << qint64(-495354);
    QTest::newRow("seed 20162") << quint32(20162) << qint64(281) << qint64(9012546) << qint64(-319877);
}

void TestDemoGenerator::sameFiguresEverywhere()
{
    QFETCH(quint32, seed);
    QFETCH(qint64, completed);
    QFETCH(qint64, grandTotalCents);
    QFETCH(qint64, accountCents);
    // Only the two seeds built in initTestCase can be checked. Any seed other than m_size's reads
    // m_otherSeed.
    Session& s = seed == m_size.seed ? shop() : m_otherSeed->session();
    QCOMPARE(count(s, "select count(*) from WORKORDERS where STATUS = {completed}"), completed);
    Money grandTotal, accounts;
    for (const db::Row& row : s.query(QStringLiteral("select GRANDTOTAL from WORKORDERS")).rows)
        grandTotal += Money::fromStored(row[0]);
    for (const db::Row& row : s.query(QStringLiteral("select ACCBAL from CUSTOMERS")).rows)
        accounts += Money::fromStored(row[0]);
    // Comparing whole cents as integers leaves no floating point tolerance to hide a difference.
    QCOMPARE(grandTotal.cents(), grandTotalCents);
    QCOMPARE(accounts.cents(), accountCents);
}

void TestDemoGenerator::lastServiceIsLastCompletion()
{
    // For each vehicle, reads its LASTSERVICE, the latest completion date among its completed work
    // orders, and the date of its first work order of any status.
    const db::QueryResult r = shop().query(withStatuses(QStringLiteral(
        "select v.VID, v.LASTSERVICE, (select max(DATECOMP) from WORKORDERS w where w.VID = v.VID and "
        "w.STATUS = {completed}), (select min(THEDATE) from WORKORDERS w where w.VID = v.VID) from VEHICLES v")));
    int serviced = 0;
    for (const db::Row& row : r.rows) {
        const QDate last = row[1].toDate();
        // Every vehicle has a valid last service date no later than the shop's last day, whether
        // or not it has work orders.
        QVERIFY2(last.isValid() && last <= m_size.lastDay, qPrintable(row[0].toString()));
        if (!row[2].isNull()) {
            // For a serviced vehicle, LASTSERVICE must be exactly its latest completion date.
            QCOMPARE(last, row[2].toDate());
            ++serviced;
        } else if (!row[3].isNull()) {
            // Never completed: the date the vehicle was entered, no later than its first visit.
            QVERIFY2(last <= row[3].toDate(), qPrintable(row[0].toString()));
        }
    }
    QVERIFY(serviced > 0);
}

void TestDemoGenerator::historySpansFifteenYears()
{
    const QDate last = m_size.lastDay;
    // With a last day of 2024-06-14, the oldest work order must fall after 2009-06-14 and before
    // 2010-06-14. The newest must fall after 2024-04-15 and no later than the last day.
    const QDate first = last.addYears(-15);
    const db::QueryResult span =
        shop().query(QStringLiteral("select min(THEDATE), max(THEDATE), max(DATECOMP) from WORKORDERS"));
    QVERIFY(span.rows[0][0].toDate() > first);
    QVERIFY(span.rows[0][0].toDate() < first.addYears(1));
    QVERIFY(span.rows[0][1].toDate() <= last);
    QVERIFY(span.rows[0][1].toDate() > last.addDays(-60));
    QVERIFY(span.rows[0][2].toDate() <= last);

    const qint64 all = count(shop(), QStringLiteral("select count(*) from WORKORDERS"));
    const qint64 completed = count(shop(), "select count(*) from WORKORDERS where STATUS = {completed}");
    const qint64 voided = count(shop(), "select count(*) from WORKORDERS where STATUS = {voided}");
    const qint64 open = count(shop(), "select count(*) from WORKORDERS where STATUS < {completed}");
    // More than eight in ten work orders must be completed: over 240 of the 300 here, and the
    // recorded figure for this seed is 275.
    QVERIFY(completed * 10 > all * 8);
    // Some work orders are voided, but fewer than are completed, and some are still unfinished.
    QVERIFY(voided > 0 && voided < completed);
    QVERIFY(open > 0);
    // The work still in the workshop is among the newest tenth.
    QCOMPARE(count(shop(),
                   withStatuses(QStringLiteral("select count(*) from WORKORDERS where STATUS < {completed} and "
                                               "WORKID <= ?")),
                   {all - all / 10}),
             qint64(0));
    // Most customers have one or two vehicles.
    const qint64 customers = count(shop(), QStringLiteral("select count(*) from CUSTOMERS"));
    const qint64 withOneOrTwo = count(shop(), QStringLiteral("select count(*) from CUSTOMERS c where (select count(*) "
                                                             "from VEHICLES v where v.CID = c.CID) between 1 and 2"));
    // More than half of the customers must own exactly one or two vehicles.
    QVERIFY(withOneOrTwo * 2 > customers);
}

void TestDemoGenerator::progressReachesTheEnd()
{
    // The generator must have reported its progress at least once.
    QVERIFY(!m_progress.isEmpty());
    qint64 before = 0;
    // The done count never goes backwards and never passes the total, and the last report equals
    // its total.
    for (const auto& [done, total] : m_progress) {
        QVERIFY(done >= before);
        QVERIFY(done <= total);
        before = done;
    }
    QCOMPARE(m_progress.last().first, m_progress.last().second);
}

void TestDemoGenerator::unusualSizes_data()
{
    // The columns mirror the counts in DemoSize. Only a shop with work orders but no customers is
    // expected to be refused, since a work order belongs to a customer's vehicle.
    QTest::addColumn<int>("customers");
    QTest::addColumn<int>("workOrders");
    QTest::addColumn<int>("parts");
    QTest::addColumn<int>("vendors");
    QTest::addColumn<int>("technicians");
    QTest::addColumn<int>("workers");
    QTest::addColumn<bool>("refused");
    QTest::newRow("a single customer") << 1 << 20 << 10 << 2 << 2 << 1 << false;
    QTest::newRow("no parts in stock") << 10 << 30 << 0 << 2 << 2 << 1 << false;
    QTest::newRow("no technicians, vendors or workers") << 10 << 30 << 10 << 0 << 0 << 0 << false;
    QTest::newRow("customers without work orders") << 10 << 0 << 10 << 2 << 2 << 1 << false;
    QTest::newRow("work orders without customers") << 0 << 30 << 10 << 2 << 2 << 1 << true;
}

void TestDemoGenerator::unusualSizes()
{
    QFETCH(int, customers);
    QFETCH(int, workOrders);
    QFETCH(int, parts);
    QFETCH(int, vendors);
    QFETCH(int, technicians);
    QFETCH(int, workers);
    QFETCH(bool, refused);
    // Uses seed 7 and the last day from smallShop, and changes only the counts.
    DemoSize size = smallShop(7);
    size.customers = customers;
    size.workOrders = workOrders;
    size.parts = parts;
    size.vendors = vendors;
    size.technicians = technicians;
    size.workers = workers;
    // A fresh database for each row lets a refused run be checked for leaving nothing behind.
    test::TestDatabase db;
    Session& s = db.session();
    if (refused) {
        // After the exception, the database must hold no parts and only the administrator, so
        // nothing created before the failure remains.
        QVERIFY_THROWS_EXCEPTION(rz::Error, generateDemoData(s, size));
        // Nothing of the failed run stays behind.
        QCOMPARE(count(s, QStringLiteral("select count(*) from PARTS")), qint64(0));
        QCOMPARE(count(s, QStringLiteral("select count(*) from WORKER")), qint64(1));
        return;
    }
    QVERIFY_DB(generateDemoData(s, size));
    QCOMPARE(count(s, QStringLiteral("select count(*) from CUSTOMERS")), qint64(customers));
    QCOMPARE(count(s, QStringLiteral("select count(*) from WORKORDERS")), qint64(workOrders));
    QCOMPARE(count(s, QStringLiteral("select count(*) from PARTS")), qint64(parts));
    // The administrator is counted on top of the generated workers.
    QCOMPARE(count(s, QStringLiteral("select count(*) from WORKER")), qint64(workers + 1));
    if (parts == 0)
        QCOMPARE(count(s, QStringLiteral("select count(*) from USEDPARTS")), qint64(0));
    // Without technicians, no labor line may name one; without vendors, no part may name one.
    if (technicians == 0)
        QCOMPARE(count(s, QStringLiteral("select count(*) from USEDLABOR where TECHID is not null")), qint64(0));
    if (vendors == 0)
        QCOMPARE(count(s, QStringLiteral("select count(*) from PARTS where VENID is not null")), qint64(0));
    // Every work order still belongs to a vehicle of its customer and adds up.
    QCOMPARE(count(s, QStringLiteral("select count(*) from WORKORDERS w left join VEHICLES v on v.VID = w.VID "
                                     "where v.CID is distinct from w.CID")),
             qint64(0));
    const QString disagreement = totalsDisagreement(s);
    QVERIFY2(disagreement.isEmpty(), qPrintable(disagreement));
}

void TestDemoGenerator::refusesADatabaseWithRecords()
{
    // Generating into a shop that already holds records must throw and change nothing. Customers
    // must still hash the same afterwards, and the number of work orders must still match m_size.
    const QByteArray before = digest(shop(), QStringLiteral("CUSTOMERS"), QStringLiteral("CID"));
    QVERIFY_THROWS_EXCEPTION(rz::Error, generateDemoData(shop(), m_size));
    QCOMPARE(digest(shop(), QStringLiteral("CUSTOMERS"), QStringLiteral("CID")), before);
    QCOMPARE(count(shop(), QStringLiteral("select count(*) from WORKORDERS")), qint64(m_size.workOrders));
}

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, without a GUI. The moc include is
// needed because the class with Q_OBJECT is defined in this .cpp file.
QTEST_GUILESS_MAIN(TestDemoGenerator)
#include "tst_demogenerator.moc"
