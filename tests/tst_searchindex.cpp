// The search index: its pieces of a text, the triggers that keep it, its installation on an older database,
// and above all that a search narrowed by it finds exactly the rows, in exactly the order, of the plain search.
#include "TestDatabase.h"

#include "core/data/DatabaseSetup.h"
#include "core/data/SearchIndex.h"
#include "core/db/Statement.h"
#include "core/demo/DemoGenerator.h"
#include "core/search/QuickSearch.h"
#include "gui/dialogs/Pickers.h"

#include <QRandomGenerator>
#include <QTest>

using namespace rz;
using search::Kind;

namespace {

// Every row of a statement, each row's columns joined, in the order the engine gives them.
QStringList rowsOf(Session& s, const search::Statement& st)
{
    QStringList rows;
    for (const db::Row& r : s.query(st.sql, st.params).rows) {
        QStringList cells;
        for (const QVariant& v : r)
            cells << v.toString();
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

// The whole index as text, to compare what the triggers kept with a fill from scratch.
QStringList indexRows(Session& s)
{
    QStringList rows;
    for (const db::Row& r :
         s.query(QStringLiteral("select SRC, GRAM, ROWID from SEARCHGRAMS order by SRC, GRAM, ROWID")).rows)
        rows << QStringLiteral("%1 %2 %3").arg(r[0].toString(), r[1].toString(), r[2].toString());
    return rows;
}

// A small shop from the demonstration generator, plus customers and parts whose names are awkward for a
// search: wildcard characters, characters outside the basic plane, mixed case, the full column length.
struct Shop
{
    test::TestDatabase db;
    Session& s = db.session();

    Shop()
    {
        DemoSize size;
        size.customers = 150;
        size.workOrders = 400;
        size.parts = 120;
        size.lastDay = QDate(2026, 3, 10);
        generateDemoData(s, size);
        const QStringList awkward = {QStringLiteral("100% Smith_Jones"), QStringLiteral("O'Brien 😀 Ünal"),
                                     QStringLiteral("mcSMITHson"), QStringLiteral("😀😀😀x"),
                                     QString(50, QLatin1Char('Z'))};
        int key = 900000;
        for (const QString& name : awkward) {
            s.execute(QStringLiteral("insert into CUSTOMERS (CID, ID, FIRSTNAME, LASTNAME, COMPANYNAME) "
                                     "values (?, ?, ?, ?, ?)"),
                      {key, QStringLiteral("C%1").arg(key), name.left(20), name.left(50), name});
            s.execute(QStringLiteral("insert into PARTS (PID, ID, DESCRIPTION, LEADTIME) values (?, ?, ?, 0)"),
                      {key, QStringLiteral("P%1").arg(key), name});
            ++key;
        }
    }

    // The values stored in a column, to cut fragments from.
    QStringList values(const QString& table, const QString& column)
    {
        QStringList out;
        for (const db::Row& r :
             s.query(QStringLiteral("select %1 from %2 where %1 is not null").arg(column, table)).rows)
            out << r[0].toString();
        return out;
    }
};

// A fragment as a user might type it: a piece of a stored value in any case, sometimes with a wildcard or a
// character outside the basic plane, or letters that match nothing.
QString randomFragment(QRandomGenerator& rng, const QStringList& values)
{
    const int kind = rng.bounded(10);
    if (kind == 0 || values.isEmpty()) {
        QString junk;
        for (int i = 0, n = 1 + rng.bounded(6); i < n; ++i)
            junk += QChar(u'a' + rng.bounded(26));
        return junk;
    }
    const QList<uint> v = values.at(rng.bounded(values.size())).toUcs4();
    if (v.isEmpty())
        return QStringLiteral("x");
    const int start = rng.bounded(v.size());
    const int length = 1 + rng.bounded(std::min<qsizetype>(9, v.size() - start));
    QString piece = QString::fromUcs4(reinterpret_cast<const char32_t*>(v.constData() + start), length);
    if (kind == 1)
        piece = piece.toLower();
    else if (kind == 2)
        piece = piece.toUpper();
    else if (kind == 3 && piece.size() > 2)
        piece.insert(1 + rng.bounded(int(piece.size()) - 1), QLatin1Char(rng.bounded(2) ? '%' : '_'));
    else if (kind == 4)
        piece += QStringLiteral("😀");
    return piece;
}

} // namespace

class TestSearchIndex : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { test::prepareEngine(); }
    void pieces_data();
    void pieces();
    void narrowedSearchFindsTheSameRows_data();
    void narrowedSearchFindsTheSameRows();
    void aTextNoRowHoldsReadsNoTable_data();
    void aTextNoRowHoldsReadsNoTable();
    void commonPiecesAreCountedOnce();
    void triggersKeepTheIndexAsAFillWould();
    void olderDatabaseGetsTheIndexOnce();
    void aFillCutShortLeavesNoIndex();
};

void TestSearchIndex::pieces_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("pieces");
    QTest::newRow("a name") << "SMITH" << QStringList{"SMI", "MIT", "ITH"};
    QTest::newRow("two characters give none") << "SM" << QStringList{};
    QTest::newRow("a piece repeated once") << "AAAA" << QStringList{"AAA"};
    // The searches take % and _ as typed, and so does the index.
    QTest::newRow("% is a character") << "AB%CDE" << QStringList{"AB%", "B%C", "%CD", "CDE"};
    QTest::newRow("_ is a character") << "ABCD_EF" << QStringList{"ABC", "BCD", "CD_", "D_E", "_EF"};
    QTest::newRow("nothing but % and _") << "%_%" << QStringList{"%_%"};
    QTest::newRow("spaces count") << "A B" << QStringList{"A B"};
    QTest::newRow("characters outside the basic plane are one each") << "X😀YZ" << QStringList{"X😀Y", "😀YZ"};
}

void TestSearchIndex::pieces()
{
    QFETCH(QString, text);
    QFETCH(QStringList, pieces);
    QCOMPARE(searchindex::pieces(text), pieces);
}

void TestSearchIndex::narrowedSearchFindsTheSameRows_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("table"); // where the fragments are cut from
    QTest::addColumn<QStringList>("columns");
    QTest::newRow("customers") << int(Kind::Customers) << "CUSTOMERS"
                               << QStringList{"ID", "COMPANYNAME", "FIRSTNAME", "LASTNAME", "CITY"};
    QTest::newRow("parts") << int(Kind::Parts) << "PARTS" << QStringList{"ID", "DESCRIPTION"};
    QTest::newRow("work orders by customer")
        << int(Kind::WorkOrders) << "CUSTOMERS" << QStringList{"ID", "FIRSTNAME", "LASTNAME"};
}

void TestSearchIndex::narrowedSearchFindsTheSameRows()
{
    QFETCH(int, kind);
    QFETCH(QString, table);
    QFETCH(QStringList, columns);
    Shop shop;
    QVERIFY(searchindex::isComplete(shop.s));
    const search::Member m =
        search::member(Kind(kind), Kind(kind) == Kind::WorkOrders ? gui::workOrderListQuery() : QString());
    // Which of the member's columns searches each table column.
    QList<int> memberColumns;
    for (const QString& c : columns) {
        int found = -1;
        for (int i = 0; i < m.columns.size(); ++i) {
            QString field = m.columns[i].searchField;
            if (field.contains(QLatin1Char('.')))
                field = field.section(QLatin1Char('.'), 1);
            if (field.compare(c, Qt::CaseInsensitive) == 0 && found < 0)
                found = i;
        }
        QVERIFY2(found >= 0, qPrintable(c));
        memberColumns << found;
    }

    QRandomGenerator rng(4711 + kind);
    int narrowed = 0, nonEmpty = 0;
    for (int round = 0; round < 150; ++round) {
        std::array<QString, 3> texts;
        std::array<int, 3> cols{0, 0, 0};
        const int boxes = rng.bounded(8) == 0 ? 2 : 1; // now and then two boxes at once
        for (int b = 0; b < boxes; ++b) {
            const int pick = rng.bounded(columns.size());
            texts[size_t(b)] = randomFragment(rng, shop.values(table, columns[pick]));
            cols[size_t(b)] = memberColumns[pick];
        }
        const search::Statement plain = search::searchStatement(m, texts, cols);
        const search::Statement indexed = search::indexedSearchStatement(shop.s, m, texts, cols);
        narrowed += indexed.sql != plain.sql;
        const QStringList expected = rowsOf(shop.s, plain);
        nonEmpty += !expected.isEmpty();
        QCOMPARE(rowsOf(shop.s, indexed), expected);
    }
    // The comparison is worth something only when the index narrowed most searches and rows were found.
    QVERIFY2(narrowed > 30, qPrintable(QString::number(narrowed)));
    QVERIFY2(nonEmpty > 60, qPrintable(QString::number(nonEmpty)));
}

void TestSearchIndex::aTextNoRowHoldsReadsNoTable_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("column");
    QTest::newRow("customers by last name") << int(Kind::Customers) << 3;
    QTest::newRow("parts by description") << int(Kind::Parts) << 1;
    QTest::newRow("work orders by customer name") << int(Kind::WorkOrders) << 4;
}

void TestSearchIndex::aTextNoRowHoldsReadsNoTable()
{
    // A surname typed to its end that no customer has: the index says no row can match, and the search must
    // then find that out without reading every row of the table (the keystroke would cost as much as without
    // the index).
    QFETCH(int, kind);
    QFETCH(int, column);
    test::TestDatabase db;
    Session& s = db.session();
    s.execute(QStringLiteral("insert into CUSTOMERS (CID, ID, FIRSTNAME, LASTNAME, ACCBAL) values (1, 'C1', 'Ann', "
                             "'Robinson', 0)"));
    const search::Member m =
        search::member(Kind(kind), Kind(kind) == Kind::WorkOrders ? gui::workOrderListQuery() : QString());
    const search::Statement narrowed =
        search::indexedSearchStatement(s, m, {QStringLiteral("qzx"), {}, {}}, {column, 1, 2});
    QVERIFY(narrowed.sql != search::searchStatement(m, {QStringLiteral("qzx"), {}, {}}, {column, 1, 2}).sql);
    QVERIFY(s.query(narrowed.sql, narrowed.params).isEmpty());
    const QString plan = s.connection().statement(narrowed.sql)->plan();
    QVERIFY2(!plan.contains(QLatin1String("NATURAL")), qPrintable(plan));
}

namespace {

// Counts the statements run while it lives.
struct StatementCount : db::StatementObserver
{
    StatementCount() { db::setStatementObserver(this); }
    ~StatementCount() override { db::setStatementObserver(nullptr); }
    void executed(const QString& sql, const QVariantList&) override { seen << sql; }
    int opened(const QString& sql, const QVariantList&) override
    {
        seen << sql;
        return 0;
    }
    void fetched(int) override {}
    QStringList seen;
};

} // namespace

void TestSearchIndex::commonPiecesAreCountedOnce()
{
    // Six Smiths and one Smithx, with a limit of five: SMI, MIT and ITH are common, THX is held by one row.
    test::TestDatabase db;
    Session& s = db.session();
    searchindex::forgetCommonPieces();
    for (int k = 1; k <= 7; ++k)
        s.execute(QStringLiteral("insert into CUSTOMERS (CID, ID, LASTNAME) values (?, ?, ?)"),
                  {k, QStringLiteral("C%1").arg(k), k == 7 ? QStringLiteral("Smithx") : QStringLiteral("Smith")});
    const searchindex::Source* lastName = searchindex::source(QStringLiteral("CUSTOMERS"), QStringLiteral("LASTNAME"));
    QVERIFY(lastName);
    QVERIFY(!searchindex::candidates(s, *lastName, QStringLiteral("SMITH"), 5)); // common: read as before
    {
        // Typed again (or typed on), the common pieces are not counted again.
        StatementCount counted;
        QVERIFY(!searchindex::candidates(s, *lastName, QStringLiteral("SMITH"), 5));
        QCOMPARE(counted.seen, QStringList());
        const auto keys = searchindex::candidates(s, *lastName, QStringLiteral("SMITHX"), 5);
        QVERIFY(keys);
        QCOMPARE(*keys, QList<int>{7});
        QCOMPARE(counted.seen.size(), 2); // THX counted, then its keys read
    }
    // The same pieces in another database are counted there: what is common in one shop is not in another.
    test::TestDatabase other;
    other.session().execute(QStringLiteral("insert into CUSTOMERS (CID, ID, LASTNAME) values (1, 'C1', 'Smith')"));
    const auto keys = searchindex::candidates(other.session(), *lastName, QStringLiteral("SMITH"), 5);
    QVERIFY(keys);
    QCOMPARE(*keys, QList<int>{1});
}

void TestSearchIndex::triggersKeepTheIndexAsAFillWould()
{
    Shop shop;
    // Rows changed in every way a window or a command changes them.
    shop.s.execute(QStringLiteral("update CUSTOMERS set LASTNAME = 'Vandersmitt' where CID in (select first 20 CID "
                                  "from CUSTOMERS order by CID)"));
    shop.s.execute(QStringLiteral("update CUSTOMERS set FIRSTNAME = null, COMPANYNAME = 'Ünal & Söhne 😀' "
                                  "where mod(CID, 7) = 0"));
    shop.s.execute(QStringLiteral("update CUSTOMERS set CID = CID + 500000 where CID = 900001"));
    shop.s.execute(QStringLiteral("delete from CUSTOMERS where CID = 900002"));
    shop.s.execute(QStringLiteral("update PARTS set DESCRIPTION = upper(DESCRIPTION) where mod(PID, 3) = 0"));
    shop.s.execute(QStringLiteral("delete from PARTS where PID = 900000"));
    const QStringList kept = indexRows(shop.s);
    searchindex::install(shop.s); // from scratch
    QCOMPARE(indexRows(shop.s), kept);
    QVERIFY(searchindex::isComplete(shop.s));
}

void TestSearchIndex::olderDatabaseGetsTheIndexOnce()
{
    Shop shop;
    // A database from before the index: no triggers, no procedure, no table.
    shop.s.execute(QStringLiteral("drop trigger SG_CUSTOMERS"));
    shop.s.execute(QStringLiteral("drop trigger SG_PARTS"));
    shop.s.execute(QStringLiteral("drop procedure RZ_SEARCHGRAMS"));
    shop.s.execute(QStringLiteral("drop table SEARCHGRAMS"));
    QVERIFY(!searchindex::isComplete(shop.s));
    QVERIFY(setup::checkSchema(shop.s).contains(QStringLiteral("table SEARCHGRAMS is missing")));

    qint64 lastDone = -1, lastTotal = 0;
    searchindex::install(shop.s, [&](qint64 done, qint64 total) {
        QVERIFY(done >= lastDone);
        lastDone = done;
        lastTotal = total;
    });
    QCOMPARE(lastDone, lastTotal);
    QVERIFY(lastTotal > 0);
    QVERIFY(searchindex::isComplete(shop.s));
    QCOMPARE(setup::checkSchema(shop.s), QStringList{});
    Shop kept; // the same shop, its index kept by the triggers from the start
    QCOMPARE(indexRows(shop.s), indexRows(kept.s));
}

void TestSearchIndex::aFillCutShortLeavesNoIndex()
{
    Shop shop;
    shop.s.execute(QStringLiteral("delete from SEARCHGRAMS")); // as a database whose first fill never ended
    QVERIFY(!searchindex::isComplete(shop.s));
    QVERIFY_THROWS_EXCEPTION(rz::Error, searchindex::install(shop.s, [](qint64 done, qint64 total) {
                                 if (done * 2 >= total)
                                     throw rz::Error(QStringLiteral("stopped"));
                             }));
    QVERIFY(!shop.s.inTransaction());
    QVERIFY(!searchindex::isComplete(shop.s)); // the searches read the tables as before
    QCOMPARE(shop.s.scalar(QStringLiteral("select count(*) from SEARCHGRAMS")).toInt(), 0);
}

QTEST_MAIN(TestSearchIndex)
#include "tst_searchindex.moc"
