/*
 * Turns the static descriptions of tables, columns and indexes into Firebird SQL text, and finds
 * tables and columns by name. Column::sqlType gives each column's type, Table::generatorName its
 * sequence name, and indexStatement one index's CREATE statement. creationStatements walks
 * tables() in two passes: first each table with its columns, primary key and sequence, then the
 * key triggers. After both passes come the indexes, then the statements from the search index and
 * running totals. The order matters: each trigger and index names a table or sequence that an
 * earlier statement already made.
 */
#include "core/data/Schema.h"

#include "core/data/RunningTotals.h"
#include "core/data/SearchIndex.h"

namespace rz::schema {

namespace {

// Reference columns, the columns rows are looked up by, and the sort orders of the lists.
constexpr Index kIndexes[] = {
    {"IX_WORKER_USERNAME", "WORKER", "USERNAME"},
    {"IX_WORKER_CODE", "WORKER", "CODE"},
    {"IX_CUSTOMERS_ID", "CUSTOMERS", "ID"},
    {"IX_CUSTOMERS_LASTNAME", "CUSTOMERS", "LASTNAME"},
    {"IX_VEHICLES_CID", "VEHICLES", "CID"},
    {"IX_VEHICLES_REG", "VEHICLES", "REG"},
    {"IX_WORKORDERS_WORKID_DESC", "WORKORDERS", "WORKID", true},
    {"IX_WORKORDERS_ID", "WORKORDERS", "ID"},
    {"IX_WORKORDERS_CID", "WORKORDERS", "CID"},
    {"IX_WORKORDERS_VID", "WORKORDERS", "VID"},
    {"IX_WORKORDERS_STATUS", "WORKORDERS", "STATUS"},
    {"IX_WORKORDERS_DATECOMP", "WORKORDERS", "DATECOMP"},
    {"IX_SEARCHGRAMS", "SEARCHGRAMS", "SRC, GRAM, ROWID"},
    {"IX_WORKORDERS_CREATEDUSER", "WORKORDERS", "CREATEDUSER"},
    {"IX_WORKORDERS_COMPLETEDUSER", "WORKORDERS", "COMPLETEDUSER"},
    // A work order's lines in the order they were added ("where WORKID = ? order by WORKID, UPID"): with the
    // line key after the work order, the engine reads just that work order's lines, in order, from the index,
    // instead of walking the table's whole key index for the order, which grows with every line ever written.
    {"IX_USEDPARTS_WORKID_UPID", "USEDPARTS", "WORKID, UPID"},
    {"IX_USEDPARTS_PID", "USEDPARTS", "PID"},
    {"IX_USEDLABOR_WORKID_ULID", "USEDLABOR", "WORKID, ULID"},
    {"IX_USEDLABOR_TECHID", "USEDLABOR", "TECHID"},
    {"IX_USEDLABOR_WORKTYPE", "USEDLABOR", "WORKTYPE"},
    {"IX_VOZAVORAV_WORKID_MISID", "VOZAVORAV", "WORKID, MISID"},
    {"IX_PARTS_ID", "PARTS", "ID"},
    {"IX_PARTS_LOCID", "PARTS", "LOCID"},
    {"IX_PARTS_VENID", "PARTS", "VENID"},
    {"IX_PARTS_MANID", "PARTS", "MANID"},
    {"IX_PARTS_CATID", "PARTS", "CATID"},
    {"IX_PARTS_ISNEW", "PARTS", "ISNEW"},
    {"IX_PARTSCATS_NAME", "PARTSCATS", "NAME"},
    {"IX_MANUFACTURERS_NAME", "MANUFACTURERS", "NAME"},
    {"IX_LOCATIONS_NAME", "LOCATIONS", "NAME"},
    {"IX_VENDORS_ID", "VENDORS", "ID"},
    {"IX_TECH_ID", "TECH", "ID"},
    {"IX_TECH_DID", "TECH", "DID"},
    {"IX_DEPT_NAME", "DEPT", "NAME"},
    {"IX_LABORTYPES_TYPENAME", "LABORTYPES", "TYPENAME"},
    {"IX_LABORCATS_LTID", "LABORCATS", "LTID"},
    {"IX_ORDERS_ID", "ORDERS", "ID"},
    {"IX_ORDERS_VENID", "ORDERS", "VENID"},
    {"IX_ORDERS_USERID", "ORDERS", "USERID"},
    {"IX_ORDERS_TECHID", "ORDERS", "TECHID"},
    {"IX_ORDERS_OID_DESC", "ORDERS", "OID", true},
    {"IX_ORDERDETAILS_OID", "ORDERDETAILS", "OID"},
    {"IX_ORDERDETAILS_PID", "ORDERDETAILS", "PID"},
    {"IX_ORDERDETAILS_ISNEW", "ORDERDETAILS", "ISNEW"},
    {"IX_ORDERDETAILS_WID", "ORDERDETAILS", "WID"},
    {"IX_ORDERDETAILS_DESCRIPTION", "ORDERDETAILS", "DESCRIPTION"},
    {"IX_RECEIVEDORDERS_OID", "RECEIVEDORDERS", "OID"},
    {"IX_RECEIVEDORDERS_ODID", "RECEIVEDORDERS", "ODID"},
    {"IX_RECEIVEDORDERS_PID", "RECEIVEDORDERS", "PID"},
    {"IX_RECEIVEDORDERS_RECEIVEDBY", "RECEIVEDORDERS", "RECEIVEDBY"},
    {"IX_PORDERLOG_OID", "PORDERLOG", "OID"},
    {"IX_PORDERLOG_ODID", "PORDERLOG", "ODID"},
    {"IX_PORDERLOG_WORKER", "PORDERLOG", "WORKER"},
    // Descending key indexes: the largest key (record numbering) and the newest rows come from the index
    // instead of a scan of the table.
    {"IX_WORKER_WID_DESC", "WORKER", "WID", true},
    {"IX_CUSTOMERS_CID_DESC", "CUSTOMERS", "CID", true},
    {"IX_VEHICLES_VID_DESC", "VEHICLES", "VID", true},
    {"IX_USEDPARTS_UPID_DESC", "USEDPARTS", "UPID", true},
    {"IX_USEDLABOR_ULID_DESC", "USEDLABOR", "ULID", true},
    {"IX_VOZAVORAV_MISID_DESC", "VOZAVORAV", "MISID", true},
    {"IX_PARTS_PID_DESC", "PARTS", "PID", true},
    {"IX_PARTSSTATUS_PSID_DESC", "PARTSSTATUS", "PSID", true},
    {"IX_PARTSCATS_PCID_DESC", "PARTSCATS", "PCID", true},
    {"IX_MANUFACTURERS_MID_DESC", "MANUFACTURERS", "MID", true},
    {"IX_LOCATIONS_LOCID_DESC", "LOCATIONS", "LOCID", true},
    {"IX_VENDORS_VENID_DESC", "VENDORS", "VENID", true},
    {"IX_TECH_TID_DESC", "TECH", "TID", true},
    {"IX_DEPT_DID_DESC", "DEPT", "DID", true},
    {"IX_LABORTYPES_LTID_DESC", "LABORTYPES", "LTID", true},
    {"IX_LABORCATS_LID_DESC", "LABORCATS", "LID", true},
    {"IX_ORDERDETAILS_ODID_DESC", "ORDERDETAILS", "ODID", true},
    {"IX_RECEIVEDORDERS_ROID_DESC", "RECEIVEDORDERS", "ROID", true},
    {"IX_PORDERLOG_POLID_DESC", "PORDERLOG", "POLID", true},
};

} // namespace

QString Column::sqlType() const
{
    switch (type) {
    case ColumnType::Integer:
        return QStringLiteral("INTEGER");
    case ColumnType::Double:
        return QStringLiteral("DOUBLE PRECISION");
    case ColumnType::Varchar:
        // The declared length goes into the type, so a column of length 40 becomes "VARCHAR(40)".
        return QStringLiteral("VARCHAR(%1)").arg(length);
    case ColumnType::Memo:
        return QStringLiteral("BLOB SUB_TYPE TEXT");
    case ColumnType::Date:
        return QStringLiteral("DATE");
    case ColumnType::Time:
        return QStringLiteral("TIME");
    }
    // Reached only when type holds a value outside the six enumerators, giving an empty type.
    return {};
}

QString Table::generatorName() const
{
    // A base of "usedmisc" gives "GEN_USEDMISC_ID", whatever case the base is written in; a null
    // base gives an empty string, so callers test generatorBase before they use the name.
    return generatorBase ? QStringLiteral("GEN_%1_ID").arg(QString::fromLatin1(generatorBase).toUpper()) : QString();
}

int Table::columnIndex(const QString& name) const
{
    // A linear scan that ignores case and returns the first match, so "cid" finds the column
    // "CID"; it returns -1 when no column has the name.
    for (size_t i = 0; i < columns.size(); ++i)
        if (name.compare(QLatin1String(columns[i].name), Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

const Column* Table::column(const QString& name) const
{
    const int i = columnIndex(name);
    // The pointer points into the table's own column span rather than at a copy.
    return i < 0 ? nullptr : &columns[static_cast<size_t>(i)];
}

QString indexStatement(const Index& i)
{
    // The multi-argument arg fills %1 to %4 in one pass, so "%" inside a value is not replaced
    // again. IX_WORKORDERS_WORKID_DESC gives "CREATE DESCENDING INDEX IX_WORKORDERS_WORKID_DESC ON
    // WORKORDERS (WORKID)". A list such as "SRC, GRAM, ROWID" goes in unchanged and makes a
    // composite index.
    return QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
        .arg(i.descending ? QStringLiteral("DESCENDING ") : QString(), QLatin1String(i.name), QLatin1String(i.table),
             QLatin1String(i.columns));
}

std::span<const Index> indexes()
{
    return kIndexes;
}

const Table* table(const QString& name)
{
    // Ignores case and returns the first table with the name, or null after a full scan.
    for (const Table& t : tables())
        if (name.compare(QLatin1String(t.name), Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

QString generatorBaseFor(const QString& tableName)
{
    // Unlike table(), this comparison keeps case: "vozavorav" misses both special cases and comes
    // back unchanged.
    if (tableName == QLatin1String("VOZAVORAV"))
        return QStringLiteral("usedmisc");
    if (tableName == QLatin1String("VEHICLES"))
        return QStringLiteral("vehicle");
    // Every other name comes back as given, still in the caller's case.
    return tableName;
}

QStringList creationStatements()
{
    QStringList out;
    for (const Table& t : tables()) {
        QStringList defs;
        for (const Column& c : t.columns) {
            // Each column becomes "NAME TYPE", then an optional DEFAULT, then an optional NOT
            // NULL, which is the order the column grammar expects.
            QString d = QStringLiteral("%1 %2").arg(QLatin1String(c.name), c.sqlType());
            if (c.defaultSql)
                d += QStringLiteral(" DEFAULT %1").arg(QLatin1String(c.defaultSql));
            if (c.notNull)
                d += QStringLiteral(" NOT NULL");
            defs << d;
        }
        // The one-row tables without a key get no primary key constraint.
        if (t.keyColumn)
            defs << QStringLiteral("CONSTRAINT PK_%1 PRIMARY KEY (%2)")
                        .arg(QLatin1String(t.name), QLatin1String(t.keyColumn));
        // For example "CREATE TABLE DEPT (\n  DID INTEGER NOT NULL,\n  ...\n  CONSTRAINT PK_DEPT
        // PRIMARY KEY (DID)\n)", one definition on each line.
        out << QStringLiteral("CREATE TABLE %1 (\n  %2\n)")
                   .arg(QLatin1String(t.name), defs.join(QStringLiteral(",\n  ")));
        if (t.generatorBase)
            out << QStringLiteral("CREATE SEQUENCE %1").arg(t.generatorName());
    }
    // Triggers go in a second pass, so every table and sequence exists before any trigger that
    // names them.
    for (const Table& t : tables()) {
        if (!t.keyFromDatabase)
            continue;
        // A row posted without its key (or with 0, the record windows' "no key yet") takes the next value.
        out << QStringLiteral("CREATE TRIGGER BI_%1 FOR %1 ACTIVE BEFORE INSERT POSITION 0 AS\n"
                              "BEGIN\n"
                              "  IF (NEW.%2 IS NULL OR NEW.%2 = 0) THEN NEW.%2 = NEXT VALUE FOR %3;\n"
                              "END")
                   .arg(QLatin1String(t.name), QLatin1String(t.keyColumn), t.generatorName());
    }
    // Indexes come after all tables, because each one names a table.
    for (const Index& i : indexes())
        out << indexStatement(i);
    // The search index procedure and triggers, then the running totals statements, come last,
    // after the tables they act on.
    out << searchindex::creationStatements();
    out << runningtotals::creationStatements();
    return out;
}

} // namespace rz::schema
