#include "core/data/RunningTotals.h"

#include "core/base/Error.h"
#include "core/data/Session.h"
#include "core/db/DbError.h"

namespace rz::runningtotals {

namespace {

enum Figure { kMarker = 0, kCustomersInDebt = 1, kPartsToReorder = 2 };

// Change rows beyond which a reading folds them.
constexpr int kFoldAbove = 64;

// A customer counts while the balance, rounded to the cent, is below zero; the amount owed is that balance
// turned positive. A row that starts or stops counting, or owes another amount, writes the difference.
const QString kCustomersTrigger =
    QStringLiteral("CREATE TRIGGER ST_CUSTOMERS FOR CUSTOMERS ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 11 AS\n"
                   "  DECLARE OLDOWED NUMERIC(18,2) = 0;\n"
                   "  DECLARE NEWOWED NUMERIC(18,2) = 0;\n"
                   "BEGIN\n"
                   "  IF (NOT INSERTING) THEN OLDOWED = -COALESCE(CAST(OLD.ACCBAL AS NUMERIC(18,2)), 0);\n"
                   "  IF (NOT DELETING) THEN NEWOWED = -COALESCE(CAST(NEW.ACCBAL AS NUMERIC(18,2)), 0);\n"
                   "  IF (OLDOWED < 0) THEN OLDOWED = 0;\n"
                   "  IF (NEWOWED < 0) THEN NEWOWED = 0;\n"
                   "  IF (OLDOWED <> NEWOWED) THEN\n"
                   "    INSERT INTO SHOPTOTALS (FIGURE, HOWMANY, AMOUNT)\n"
                   "      VALUES (1, IIF(:NEWOWED > 0, 1, 0) - IIF(:OLDOWED > 0, 1, 0), :NEWOWED - :OLDOWED);\n"
                   "END");

// The suggested order list's rule: at or below the reorder point with nothing on order.
const QString kPartsTrigger =
    QStringLiteral("CREATE TRIGGER ST_PARTS FOR PARTS ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 11 AS\n"
                   "  DECLARE WAS INTEGER = 0;\n"
                   "  DECLARE IS_NOW INTEGER = 0;\n"
                   "BEGIN\n"
                   "  IF (NOT INSERTING) THEN\n"
                   "    IF (OLD.QTY <= OLD.REORDER AND OLD.ONORDER = 0) THEN WAS = 1;\n"
                   "  IF (NOT DELETING) THEN\n"
                   "    IF (NEW.QTY <= NEW.REORDER AND NEW.ONORDER = 0) THEN IS_NOW = 1;\n"
                   "  IF (WAS <> IS_NOW) THEN\n"
                   "    INSERT INTO SHOPTOTALS (FIGURE, HOWMANY, AMOUNT) VALUES (2, :IS_NOW - :WAS, 0);\n"
                   "END");

// Every change row of one figure read, deleted and written back as their sum, row by row through one cursor:
// the rows another workstation commits meanwhile are neither summed nor deleted.
const QString kFold =
    QStringLiteral("EXECUTE BLOCK (F INTEGER = ?) AS\n"
                   "  DECLARE H INTEGER;\n"
                   "  DECLARE A DOUBLE PRECISION;\n"
                   "  DECLARE TH INTEGER = 0;\n"
                   "  DECLARE TA NUMERIC(18,2) = 0;\n"
                   "BEGIN\n"
                   "  FOR SELECT HOWMANY, AMOUNT FROM SHOPTOTALS WHERE FIGURE = :F INTO :H, :A AS CURSOR C DO\n"
                   "  BEGIN\n"
                   "    TH = TH + H;\n"
                   "    TA = TA + CAST(A AS NUMERIC(18,2));\n"
                   "    DELETE FROM SHOPTOTALS WHERE CURRENT OF C;\n"
                   "  END\n"
                   "  INSERT INTO SHOPTOTALS (FIGURE, HOWMANY, AMOUNT) VALUES (:F, :TH, :TA);\n"
                   "END");

bool exists(Session& s, const QString& sql, const QString& name)
{
    return !s.query(sql, {name}).isEmpty();
}

bool hasTable(Session& s)
{
    return exists(s, QStringLiteral("select 1 from RDB$RELATIONS where RDB$RELATION_NAME = ?"),
                  QStringLiteral("SHOPTOTALS"));
}

bool hasTrigger(Session& s, const QString& name)
{
    return exists(s, QStringLiteral("select 1 from RDB$TRIGGERS where RDB$TRIGGER_NAME = ?"), name);
}

} // namespace

QStringList creationStatements()
{
    return {kCustomersTrigger, kPartsTrigger};
}

QString completeMarkerStatement()
{
    return QStringLiteral("insert into SHOPTOTALS (FIGURE, HOWMANY, AMOUNT) values (0, 0, 0)");
}

bool isComplete(Session& session)
{
    if (!hasTable(session) || !hasTrigger(session, QStringLiteral("ST_CUSTOMERS")) ||
        !hasTrigger(session, QStringLiteral("ST_PARTS")))
        return false;
    return !session.query(QStringLiteral("select 1 from SHOPTOTALS where FIGURE = 0")).isEmpty();
}

void install(Session& session)
{
    // The objects first, each in a transaction of its own: new objects can be used once they are committed.
    if (!hasTable(session)) {
        TransactionGuard guard(session);
        session.execute(QStringLiteral("CREATE TABLE SHOPTOTALS (\n  FIGURE INTEGER NOT NULL,\n"
                                       "  HOWMANY INTEGER NOT NULL,\n  AMOUNT DOUBLE PRECISION NOT NULL\n)"));
        guard.commit();
    }
    const struct
    {
        const char* name;
        const QString& statement;
    } triggers[] = {{"ST_CUSTOMERS", kCustomersTrigger}, {"ST_PARTS", kPartsTrigger}};
    for (const auto& t : triggers) {
        if (hasTrigger(session, QLatin1String(t.name)))
            continue;
        TransactionGuard guard(session);
        session.execute(t.statement);
        guard.commit();
    }

    // Then the figures counted from the rows, in one transaction with the mark. The triggers already write the
    // changes other workstations commit from now on; what they wrote before this transaction began is in the
    // rows counted, and is removed with the rest.
    TransactionGuard guard(session);
    session.execute(QStringLiteral("delete from SHOPTOTALS"));
    session.execute(
        QStringLiteral("insert into SHOPTOTALS (FIGURE, HOWMANY, AMOUNT) "
                       "select 1, count(*), coalesce(sum(-cast(ACCBAL as numeric(18,2))), 0) from CUSTOMERS "
                       "where cast(ACCBAL as numeric(18,2)) < 0"));
    session.execute(QStringLiteral("insert into SHOPTOTALS (FIGURE, HOWMANY, AMOUNT) "
                                   "select 2, count(*), 0 from PARTS where QTY <= REORDER and ONORDER = 0"));
    session.execute(completeMarkerStatement());
    guard.commit();
}

std::optional<Figures> read(Session& session)
{
    if (!hasTable(session))
        return std::nullopt;
    const db::QueryResult r = session.query(
        QStringLiteral("select FIGURE, sum(HOWMANY), sum(AMOUNT), count(*) from SHOPTOTALS group by FIGURE"));
    Figures f;
    bool complete = false;
    for (const db::Row& row : r.rows) {
        switch (row[0].toInt()) {
        case kMarker:
            complete = true;
            break;
        case kCustomersInDebt:
            f.customersInDebt = row[1].toInt();
            f.owedByCustomers = Money::fromStored(row[2]);
            break;
        case kPartsToReorder:
            f.partsToReorder = row[1].toInt();
            break;
        default:
            break;
        }
    }
    if (!complete)
        return std::nullopt;
    return f;
}

void fold(Session& session)
{
    if (session.inTransaction())
        return;
    const db::QueryResult counts =
        session.query(QStringLiteral("select FIGURE, count(*) from SHOPTOTALS where FIGURE > 0 group by FIGURE"));
    for (const db::Row& row : counts.rows) {
        if (row[1].toInt() <= kFoldAbove)
            continue;
        try {
            TransactionGuard guard(session);
            session.execute(kFold, {row[0].toInt()});
            guard.commit();
        } catch (const db::DbError& e) {
            // Another workstation folded the same rows first: its sum stands, and so do the figures. Any other
            // failure is the database's and is not hidden.
            if (e.kind() != db::DbError::Kind::UpdateConflict)
                throw;
        }
    }
}

} // namespace rz::runningtotals
