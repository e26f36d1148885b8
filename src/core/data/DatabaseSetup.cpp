/*
 * Creates new databases and checks existing ones against the schema the program declares.
 * createDatabase opens a connection, createSchema runs the creation statements in two committed
 * transactions, and writeInitialContent then adds the starting rows. createDatabaseFile builds the
 * same database under an unfinished name and renames it into place. addMissingIndexes adds any
 * declared indexes an older database lacks. differences reads the system catalogue, compares it
 * with schema::tables and schema::indexes, and tags each mismatch with a kind. checkSchema reports
 * every mismatch, while schemaProblems leaves out the kinds the program mends at start-up or never
 * touches.
 */
#include "core/data/DatabaseSetup.h"

#include "core/base/Error.h"
#include "core/data/DataFolder.h"
#include "core/data/RunningTotals.h"
#include "core/data/Schema.h"
#include "core/data/SearchIndex.h"
#include "core/data/Session.h"
#include "core/db/Connection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace rz::setup {

namespace {

// The rights columns of WORKER, in table order.
const char* const kRights[] = {"VIEWREPORTS",   "VOIDWORKORDER",  "MODIFYCUSTOMERS",    "CREATEPORDER",
                               "RECEIVEPORDER", "OPENWORKOREDER", "COMPLETEWORKOREDER", "TECHNICIANS",
                               "VENDORS",       "LABORGROUPS",    "WORKTYPES",          "MODIFYUSERS",
                               "VIEWSUGGESTED", "MODIFYPARTS",    "MODIFYOPTIONS",      "BACKUP"};

void createSchema(db::Connection& c)
{
    // New objects can be used only once the transaction that made them has committed: tables and
    // generators first, then the triggers and indexes that refer to them.
    const QStringList statements = schema::creationStatements();
    // Statements are sorted by how they begin; within each batch they keep the order the schema
    // lists them in.
    QStringList first, second;
    for (const QString& s : statements)
        (s.startsWith(QLatin1String("CREATE TABLE")) || s.startsWith(QLatin1String("CREATE SEQUENCE")) ? first : second)
            << s;
    // The first batch is committed before the second starts, so the triggers and indexes find
    // their tables and generators already usable.
    for (const QStringList* batch : {&first, &second}) {
        db::Transaction t(c, db::TransactionMode::ReadWrite);
        for (const QString& s : *batch)
            c.execute(t, s);
        t.commit();
    }
}

// Converts the catalogue's field type, sub-type and character length into the same spelling as
// Column::sqlType, so the two can be compared as text. A type not listed here is spelled "type N"
// and shows up as a difference.
QString typeName(int fieldType, int subType, int length)
{
    switch (fieldType) {
    case 7:
        return QStringLiteral("SMALLINT");
    case 8:
        return QStringLiteral("INTEGER");
    case 16:
        return QStringLiteral("BIGINT");
    case 10:
        return QStringLiteral("FLOAT");
    case 27:
        return QStringLiteral("DOUBLE PRECISION");
    case 12:
        return QStringLiteral("DATE");
    case 13:
        return QStringLiteral("TIME");
    case 35:
        return QStringLiteral("TIMESTAMP");
    case 14:
        return QStringLiteral("CHAR(%1)").arg(length);
    case 37:
        return QStringLiteral("VARCHAR(%1)").arg(length);
    case 261:
        // Sub-type 1 is spelled TEXT; any other sub-type is spelled with its number.
        return subType == 1 ? QStringLiteral("BLOB SUB_TYPE TEXT") : QStringLiteral("BLOB SUB_TYPE %1").arg(subType);
    default:
        return QStringLiteral("type %1").arg(fieldType);
    }
}

} // namespace

// Every insert runs under a single guard and is committed together at the end.
void writeInitialContent(Session& s)
{
    TransactionGuard guard(s);
    // differences() looks for exactly this row (MCODE 100, MSET 1).
    s.execute(QStringLiteral("insert into SETTINGS (MCODE, MSET) values (100, 1)"));
    s.execute(searchindex::completeMarkerStatement());   // a new database's search index holds every row it has
    s.execute(runningtotals::completeMarkerStatement()); // and its running totals count every row: none
    // differences() requires OPTIONS to hold exactly one row. The prefix and length pairs are read
    // back by numbering::displayNumber; for example, prefix "C" with width 6 shows customer number
    // "42" as "C000042".
    s.execute(QStringLiteral(
                  "insert into OPTIONS (COMPANYNAME, PRECUSTOMERS, LENCUSTOMERS, PREVENDORS, LENVENDORS, PREPARTS, "
                  "LENPARTS, PRETECHNICIANS, LENTECHNICIANS, PREPORDERS, LENPORDERS, PREWORDERS, LENWORDERS, "
                  "TAX1NAME, TAX2NAME, TAX1VALUE, TAX2VALUE, TAXPARTS, LABORPARTS, OTHERCHARGES, COMMTECH, "
                  "PARTSMARKUP, WHOLESMARKUP, DEFAULTLABOR, DEFAULTWLABOR, THEBIZTYPE, CUSTOMDAT1, CUSTOMDAT2, "
                  "CUSTOMDAT3, CUSTOMDAT4, CUSTOMDAT5) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                  "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
              {QStringLiteral("My Repair Shop"),
               QStringLiteral("C"),
               6,
               QStringLiteral("V"),
               6,
               QStringLiteral("P"),
               6,
               QStringLiteral("T"),
               6,
               QStringLiteral("PO"),
               6,
               QStringLiteral("WO"),
               6,
               QStringLiteral("Tax 1"),
               QStringLiteral("Tax 2"),
               0.0,
               0.0,
               1,
               1,
               1,
               0.0,
               0.0,
               0.0,
               0.0,
               0.0,
               QStringLiteral("Vehicles"),
               QStringLiteral("Custom Data 1"),
               QStringLiteral("Custom Data 2"),
               QStringLiteral("Custom Data 3"),
               QStringLiteral("Custom Data 4"),
               QStringLiteral("Custom Data 5")});
    const char* const conditions[] = {"New", "Used", "O E M", "Rebuilt"};
    // The four conditions get explicit keys 1 to 4.
    for (int i = 0; i < 4; ++i)
        s.execute(QStringLiteral("insert into PARTSSTATUS (PSID, STATUSNAME) values (?, ?)"),
                  {i + 1, QString::fromLatin1(conditions[i])});
    // The generator is moved past the explicit keys, so the next generated key is 5 rather than a
    // duplicate.
    s.execute(QStringLiteral("set generator GEN_PARTSSTATUS_ID to 4"));

    QStringList cols{QStringLiteral("WID"),      QStringLiteral("FIRSTNAME"), QStringLiteral("LASTNAME"),
                     QStringLiteral("USERNAME"), QStringLiteral("PASS"),      QStringLiteral("CODE")};
    // The administrator row: WID 1, username "Admin", empty password.
    QVariantList values{1, QStringLiteral("Admin"), QString(), QStringLiteral("Admin"), QString(), QStringLiteral("1")};
    // The column and value lists grow in step, so the placeholders match: 6 fixed columns plus the
    // 16 rights make 22, and every right is set to 1.
    for (const char* r : kRights) {
        cols << QLatin1String(r);
        values << 1;
    }
    s.execute(QStringLiteral("insert into WORKER (%1) values (%2)")
                  .arg(cols.join(QStringLiteral(", ")), QStringList(cols.size(), QStringLiteral("?")).join(", ")),
              values);
    // This matches the WID 1 used above.
    s.execute(QStringLiteral("set generator GEN_WORKER_ID to 1"));
    guard.commit();
}

// A local path must not exist yet, and its parent folder is created if needed. A server path is
// passed to the server as it stands. The returned Session owns the connection.
std::unique_ptr<Session> createDatabase(const QString& path, bool forcedWrites)
{
    if (!db::ConnectionTarget{path, {}}.isRemote()) {
        if (QFileInfo::exists(path))
            throw rz::Error(QStringLiteral("The database file \"%1\" already exists.").arg(path));
        QDir().mkpath(QFileInfo(path).absolutePath());
    }
    auto connection = db::Connection::create({path, {}}, forcedWrites);
    createSchema(*connection);
    auto session = std::make_unique<Session>(std::move(connection));
    writeInitialContent(*session);
    return session;
}

// Example: "/x/DATA.FDB" becomes "/x/DATA.FDB.new".
QString unfinishedName(const QString& path)
{
    return path + QStringLiteral(".new");
}

void createDatabaseFile(const QString& path)
{
    if (QFileInfo::exists(path))
        throw rz::Error(QStringLiteral("The database file \"%1\" already exists.").arg(path));
    const QString partial = unfinishedName(path);
    // What an interrupted run left behind is never a database anybody used.
    if (QFileInfo::exists(partial) && !QFile::remove(partial))
        throw rz::Error(QStringLiteral("The unfinished file \"%1\" left by an earlier start cannot be removed. Ask "
                                       "whoever looks after this computer to remove it.")
                            .arg(partial));
    try {
        // The returned session is a temporary, destroyed at the end of this statement, so it is
        // released before the rename.
        createDatabase(partial); // with forced writes: every page is on the disk when it closes
    } catch (...) {
        QFile::remove(partial);
        throw;
    }
    // QFile::rename does not overwrite, so this also fails if a file appeared under the real name
    // while the database was being built.
    if (!QFile::rename(partial, path)) {
        QFile::remove(partial);
        throw rz::Error(QStringLiteral("The database file \"%1\" cannot be written.").arg(path));
    }
}

// Index and table names are each read once. An index is skipped if it already exists or if its
// table does not. Each new index is committed on its own, so indexes made before a later failure
// remain.
QStringList addMissingIndexes(Session& session)
{
    QSet<QString> present, tables;
    for (const db::Row& r : session.query(QStringLiteral("select trim(RDB$INDEX_NAME) from RDB$INDICES")).rows)
        present.insert(r[0].toString());
    for (const db::Row& r : session.query(QStringLiteral("select trim(RDB$RELATION_NAME) from RDB$RELATIONS")).rows)
        tables.insert(r[0].toString());
    QStringList made;
    for (const schema::Index& i : schema::indexes()) {
        if (present.contains(QLatin1String(i.name)) || !tables.contains(QLatin1String(i.table)))
            continue;
        TransactionGuard guard(session);
        session.execute(schema::indexStatement(i));
        guard.commit();
        made << QLatin1String(i.name);
    }
    return made;
}

namespace {

// One difference between a database and the declared schema, and of what kind it is.
struct Difference
{
    // schemaProblems filters by kind; every mismatch that fits no other kind is Other.
    enum Kind { Other, MissingTable, MissingIndex, ExtraTable };
    Kind kind;
    QString text;
    // Set for MissingTable, MissingIndex and ExtraTable; left empty for Other.
    QString table;
};

// Builds the list in this order: tables and their columns, extra tables, keys and generators and
// triggers, indexes, then the required rows.
QList<Difference> differences(Session& s)
{
    QList<Difference> diffs;
    const auto other = [&diffs](const QString& text) { diffs.append({Difference::Other, text, {}}); };
    // Lists the columns of non-system tables in table order and then position order. The NOT NULL
    // flag comes from the column, else from its domain, else 0.
    const db::QueryResult cols = s.query(QStringLiteral(
        "select trim(rf.RDB$RELATION_NAME), trim(rf.RDB$FIELD_NAME), f.RDB$FIELD_TYPE, f.RDB$FIELD_SUB_TYPE, "
        "coalesce(f.RDB$CHARACTER_LENGTH, 0), coalesce(rf.RDB$NULL_FLAG, f.RDB$NULL_FLAG, 0) "
        "from RDB$RELATION_FIELDS rf join RDB$FIELDS f on f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
        "join RDB$RELATIONS r on r.RDB$RELATION_NAME = rf.RDB$RELATION_NAME "
        "where coalesce(r.RDB$SYSTEM_FLAG, 0) = 0 order by 1, rf.RDB$FIELD_POSITION"));
    // Maps each table to its columns and each column to its catalogue row. A table shows up here
    // only if it has at least one column.
    QHash<QString, QHash<QString, db::Row>> actual;
    for (const db::Row& r : cols.rows)
        actual[r[0].toString()][r[1].toString()] = r;

    QSet<QString> expectedTables;
    for (const schema::Table& t : schema::tables()) {
        const QString name = QLatin1String(t.name);
        expectedTables.insert(name);
        // Column checks are skipped for a missing table, so the one missing table line stands for
        // all of it.
        if (!actual.contains(name)) {
            diffs.append({Difference::MissingTable, QStringLiteral("table %1 is missing").arg(name), name});
            continue;
        }
        const auto& have = actual[name];
        QSet<QString> expectedCols;
        for (const schema::Column& c : t.columns) {
            const QString col = QLatin1String(c.name);
            expectedCols.insert(col);
            if (!have.contains(col)) {
                other(QStringLiteral("column %1.%2 is missing").arg(name, col));
                continue;
            }
            const db::Row& r = have[col];
            const QString got = typeName(r[2].toInt(), r[3].toInt(), r[4].toInt());
            if (got != c.sqlType())
                other(QStringLiteral("column %1.%2 is %3, expected %4").arg(name, col, got, c.sqlType()));
            // Any non-zero flag counts as NOT NULL.
            if ((r[5].toInt() != 0) != c.notNull)
                other(QStringLiteral("column %1.%2 should %3 NOT NULL")
                          .arg(name, col, c.notNull ? QStringLiteral("be") : QStringLiteral("not be")));
        }
        // Columns the database has but the schema does not declare.
        for (auto it = have.begin(); it != have.end(); ++it)
            if (!expectedCols.contains(it.key()))
                other(QStringLiteral("column %1.%2 is not expected").arg(name, it.key()));
    }
    // Tables the database has but the schema does not declare. schemaProblems ignores these.
    for (auto it = actual.begin(); it != actual.end(); ++it)
        if (!expectedTables.contains(it.key()))
            diffs.append({Difference::ExtraTable, QStringLiteral("table %1 is not expected").arg(it.key()), it.key()});

    const db::QueryResult pks = s.query(
        QStringLiteral("select trim(rc.RDB$RELATION_NAME), trim(seg.RDB$FIELD_NAME) from RDB$RELATION_CONSTRAINTS rc "
                       "join RDB$INDEX_SEGMENTS seg on seg.RDB$INDEX_NAME = rc.RDB$INDEX_NAME "
                       "where rc.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY'"));
    // Keeps one key column per table, which is compared with the declared keyColumn.
    QHash<QString, QString> pk;
    for (const db::Row& r : pks.rows)
        pk[r[0].toString()] = r[1].toString();
    QSet<QString> generators;
    for (const db::Row& r : s.query(QStringLiteral("select trim(RDB$GENERATOR_NAME) from RDB$GENERATORS "
                                                   "where coalesce(RDB$SYSTEM_FLAG, 0) = 0"))
                                .rows)
        generators.insert(r[0].toString());
    // Only the table names of the matching triggers are kept, so any one such active trigger on a
    // table satisfies the check.
    QSet<QString> triggers;
    for (const db::Row& r : s.query(QStringLiteral("select trim(RDB$RELATION_NAME) from RDB$TRIGGERS "
                                                   "where coalesce(RDB$SYSTEM_FLAG, 0) = 0 and RDB$TRIGGER_TYPE = 1 "
                                                   "and coalesce(RDB$TRIGGER_INACTIVE, 0) = 0"))
                                .rows)
        triggers.insert(r[0].toString());
    for (const schema::Table& t : schema::tables()) {
        const QString name = QLatin1String(t.name);
        // Tables already reported missing get no key, generator or trigger lines.
        if (!actual.contains(name))
            continue;
        if (t.keyColumn && pk.value(name) != QLatin1String(t.keyColumn))
            other(QStringLiteral("table %1 should have the primary key %2").arg(name, QLatin1String(t.keyColumn)));
        if (t.generatorBase && !generators.contains(t.generatorName()))
            other(QStringLiteral("generator %1 is missing").arg(t.generatorName()));
        if (t.keyFromDatabase && !triggers.contains(name))
            other(QStringLiteral("table %1 has no trigger that fills its key").arg(name));
    }
    QSet<QString> indexNames;
    for (const db::Row& r : s.query(QStringLiteral("select trim(RDB$INDEX_NAME) from RDB$INDICES")).rows)
        indexNames.insert(r[0].toString());
    // Uses the index names as they are now, not the table list, so an index on a missing table is
    // reported as well.
    for (const schema::Index& i : schema::indexes())
        if (!indexNames.contains(QLatin1String(i.name)))
            diffs.append({Difference::MissingIndex,
                          QStringLiteral("index %1 on %2 (%3) is missing")
                              .arg(QLatin1String(i.name), QLatin1String(i.table), QLatin1String(i.columns)),
                          QLatin1String(i.table)});
    // An empty result has size 0, which counts as missing.
    if (!s.query(QStringLiteral("select 1 from SETTINGS where MCODE = 100 and MSET = 1")).size())
        other(QStringLiteral("the settings row (MCODE 100, MSET 1) is missing"));
    if (s.query(QStringLiteral("select count(*) from OPTIONS")).first().toInt() != 1)
        other(QStringLiteral("OPTIONS should hold exactly one row"));
    return diffs;
}

} // namespace

QStringList checkSchema(Session& s)
{
    QStringList texts;
    for (const Difference& d : differences(s))
        texts << d.text;
    return texts;
}

// Example: an older database that lacks SEARCHGRAMS and one index gives no lines, but one that
// lacks any other declared table, or has a column of the wrong type, gives a line for each.
QStringList schemaProblems(Session& s)
{
    // Made by the program itself at its start when a database from before them lacks them.
    const QSet<QString> madeAtStart{QStringLiteral("SEARCHGRAMS"), QStringLiteral("SHOPTOTALS")};
    QStringList texts;
    for (const Difference& d : differences(s)) {
        if (d.kind == Difference::MissingIndex || d.kind == Difference::ExtraTable ||
            (d.kind == Difference::MissingTable && madeAtStart.contains(d.table)))
            continue;
        texts << d.text;
    }
    return texts;
}

} // namespace rz::setup
