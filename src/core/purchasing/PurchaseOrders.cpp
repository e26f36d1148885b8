/*
 * Carries out each change to purchase orders and their items inside its own transaction. It keeps
 * ORDERS.COMPLETED, the item flags ISORDERED and ISRECEIVED, the parts' ONORDER, QTY and COST, the
 * RECEIVEDORDERS receipts and the PORDERLOG history in step with one another. Most steps first
 * claim the row they depend on with an update that tests and writes the status together. Two
 * workstations acting on one order are thus put in sequence by the engine's row lock, and the
 * later one finds the claim refused or lost instead of repeating the step. Refusals owing to
 * status come back as OrderResult or ItemOutcome values, while input a step cannot accept throws
 * Error.
 */
#include "core/purchasing/PurchaseOrders.h"

#include "core/base/Catalogue.h"
#include "core/base/Clock.h"
#include "core/base/Error.h"
#include "core/data/Numbering.h"
#include "core/data/Schema.h"
#include "core/data/Session.h"
#include "core/db/DbError.h"

#include <QDateTime>
#include <QTime>
#include <algorithm>
#include <optional>

namespace rz::purchasing {

namespace {

// The default of log(), so that events of the whole order need not pass an item.
constexpr int kWholeOrder = -1;      // PORDERLOG.ODID of an event of the whole order
// Only the item and receipt columns take the number cut to this width; ORDERS.INVOICE stores the
// whole trimmed text.
constexpr int kInvoiceNumWidth = 50; // ORDERDETAILS.INVOICENUM and RECEIVEDORDERS.VENINVOICENUM

// Each event is stamped with today's date from clock::today(), not with a time.
void log(Session& s, int oid, int action, int user, int odid = kWholeOrder)
{
    s.execute(QStringLiteral("insert into PORDERLOG (OID, EVENTDATE, ACTION, WORKER, ODID) values (?, ?, ?, ?, ?)"),
              {oid, clock::today(), action, user, odid});
}

// The order's status as this transaction sees it; nothing when the order does not exist.
std::optional<int> orderStatus(Session& s, int oid)
{
    // The read runs inside the caller's transaction, so it sees the claim that transaction has
    // just written.
    const db::QueryResult r = s.query(QStringLiteral("select COMPLETED from ORDERS where OID = ?"), {oid});
    if (r.isEmpty())
        return std::nullopt;
    // A null COMPLETED converts to 0.
    return r.first().toInt(); // empty counts as Entered
}

// The three results of a claim, which refusal() turns into what the user is told.
enum class Claim {
    Taken,
    Refused, // the order is not in the status the step needs (or is gone)
    Lost,    // it was when the step began, but another workstation held it and changed it first
};

// Claims the order row for this transaction when its status passes statusTest, writing the assignment (the new
// status) at once: a second workstation's claim of the same row then waits for this transaction and, once it
// commits, finds the status changed and changes nothing.
//
// The engine tells the waiting claim of the other's commit with an update conflict. The order as it stands now
// then says what happened: moved on, the claim is simply lost (the caller tells the user what the other
// workstation did); still as it was, the other workstation holds it yet and the conflict stands.
Claim claimWith(Session& s, int oid, const QString& statusTest, const QString& assignment, QVariantList values)
{
    // The OID's place follows the assignment's places in the statement, so it is appended last.
    values << oid;
    try {
        // One row changed means the status test held and this transaction now holds the row. Zero
        // means no order with that OID passed the test.
        return s.execute(QStringLiteral("update ORDERS set %1 where OID = ? and (%2)").arg(assignment, statusTest),
                         values) == 1
                   ? Claim::Taken
                   : Claim::Refused;
    } catch (const db::DbError& e) {
        // Any other database error is rethrown. So is a conflict while the order still passes
        // statusTest, because the other holder has not moved it yet. Only an order that has
        // changed, or has vanished, becomes Lost.
        if (e.kind() != db::DbError::Kind::UpdateConflict ||
            !s.query(QStringLiteral("select 1 from ORDERS where OID = ? and (%1)").arg(statusTest), {oid}).isEmpty())
            throw;
        return Claim::Lost;
    }
}

Claim claim(Session& s, int oid, const QString& statusTest, int newStatus)
{
    // The step's new status is written by the claim itself.
    return claimWith(s, oid, statusTest, QStringLiteral("COMPLETED = ?"), {newStatus});
}

// A null COMPLETED counts as 0 in both tests. Deletion also accepts an order marked with 4.
const QString kIsEntered = QStringLiteral("COMPLETED is null or COMPLETED = 0");
const QString kIsDeletable = QStringLiteral("COMPLETED is null or COMPLETED = 0 or COMPLETED = 4");

// The reason an order's status gives for a step that needs another one. An order marked voided by 4 is shown
// as voided.
Why whyOfStatus(const std::optional<int>& status)
{
    if (!status)
        return Why::Gone;
    switch (*status) {
    case kEntered:
        return Why::Entered;
    case kOrdered:
        return Why::Ordered;
    case kReceived:
        return Why::Received;
    default:
        return Why::Voided;
    }
}

// Why a claim was not taken: the order as it stands now, or another workstation that got there first.
OrderResult refusal(Session& s, int oid, Claim claim = Claim::Refused)
{
    // With a lost claim the reason is always ChangedElsewhere; the outcome is NotFound when the
    // order has since been deleted, otherwise WrongStatus.
    const std::optional<int> status = orderStatus(s, oid);
    return {status ? OrderOutcome::WrongStatus : OrderOutcome::NotFound,
            claim == Claim::Lost ? Why::ChangedElsewhere : whyOfStatus(status)};
}

// oid is 0 on creation, so any order with the trimmed ID counts as a clash; on an edit the order
// itself is left out. The vendor must exist in VENDORS, and a venid of 0 or below is refused
// without a query.
void checkHeader(Session& s, int oid, const OrderFields& f)
{
    const QString id = f.id.trimmed();
    if (id.isEmpty())
        throw Error(catalogue::text(Text::IdLeftBlank));
    const QVariant owner = s.scalar(QStringLiteral("select OID from ORDERS where ID = ? and OID <> ?"), {id, oid});
    if (!owner.isNull())
        throw Error(catalogue::text(Text::CodeExists));
    if (f.venid <= 0 || s.scalar(QStringLiteral("select VENID from VENDORS where VENID = ?"), {f.venid}).isNull())
        throw Error(QStringLiteral("Choose the vendor the purchase order is addressed to."));
}

// The values follow the column order of the statements in createOrder and editOrder: ID, VENID,
// ORDERDATE, DATEEXPECTED, SHIPMETHOD, SHIPPINGCOST, DISCOUNT, TAX1, TAX2, TERMS, NOTES.
QVariantList headerValues(const OrderFields& f)
{
    return {f.id.trimmed(), f.venid, f.orderDate, f.dateExpected, f.shipMethod, f.shippingCost.toVariant(),
            f.discount,     f.tax1,  f.tax2,      f.terms,        f.notes};
}

struct Part
{
    QString id, description, category;
};

// The part's code, description and category name are read so that the item row can store its own
// copies of them. A part that is gone throws rather than leaving the item without them.
Part readPart(Session& s, int pid)
{
    const db::QueryResult r = s.query(QStringLiteral("select p.ID, p.DESCRIPTION, c.NAME from PARTS p "
                                                     "left join PARTSCATS c on c.PCID = p.CATID where p.PID = ?"),
                                      {pid});
    if (r.isEmpty())
        throw Error(QStringLiteral("The part chosen for this item no longer exists in the inventory."));
    return {r.rows[0][0].toString(), r.rows[0][1].toString(), r.rows[0][2].toString()};
}

// Locks an item's order for a change of its items while it is Entered: the order cannot be issued meanwhile.
Claim claimEnteredOrderOf(Session& s, int oid)
{
    // The assignment writes COMPLETED back with its own value (a null becomes 0). The row lock is
    // taken without a change of status, so an issue of the order on another workstation waits for
    // this transaction.
    return claimWith(s, oid, kIsEntered, QStringLiteral("COMPLETED = coalesce(COMPLETED, 0)"), {});
}

// An order asks the vendor for goods: a quantity below 0 would take stock off the shelf on receipt and put a
// negative figure on order.
void checkQuantity(const ItemFields& f)
{
    if (f.ordered < 0)
        throw Error(QStringLiteral("The quantity ordered cannot be below 0 (%1 was given).").arg(f.ordered));
}

// 0 means the item does not exist.
int orderOfItem(Session& s, int odid)
{
    const QVariant oid = s.scalar(QStringLiteral("select OID from ORDERDETAILS where ODID = ?"), {odid});
    return oid.isNull() ? 0 : oid.toInt();
}

} // namespace

int createOrder(Session& session, const OrderFields& fields, int user)
{
    TransactionGuard guard(session);
    checkHeader(session, 0, fields);
    // The new OID comes from the numbering helpers after they are brought in line with the table's
    // OID column.
    numbering::synchronizeKey(session, QStringLiteral("OID"), QStringLiteral("ORDERS"));
    const int oid = numbering::nextKey(session, schema::generatorBaseFor(QStringLiteral("ORDERS")));
    QVariantList values{oid, user};
    values += headerValues(fields);
    // The places are oid, the user and the eleven header values, thirteen in all, in both inserts.
    // This first insert copies the ship-to block from one OPTIONS row. With no OPTIONS row it
    // inserts nothing, which the next line detects.
    session.execute(QStringLiteral("insert into ORDERS (OID, USERID, ID, VENID, ORDERDATE, DATEEXPECTED, SHIPMETHOD, "
                                   "SHIPPINGCOST, DISCOUNT, TAX1, TAX2, TERMS, NOTES, COMPLETED, SHIPTO, "
                                   "SHIPADDRESS1, SHIPADDRESS2, SHIPCITY, SHIPSTATE, SHIPZIP, SHIPTEL, SHIPFAX, "
                                   "SHIPEMAIL) "
                                   "select ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, COMPANYNAME, ADDRESS, ADDRESS2, "
                                   "CITY, STATE, ZIP, PHONE, FAX, EMAIL from OPTIONS rows 1"),
                    values);
    if (!orderStatus(session, oid)) // no options row: the order still gets made, with an empty ship-to block
        session.execute(QStringLiteral("insert into ORDERS (OID, USERID, ID, VENID, ORDERDATE, DATEEXPECTED, "
                                       "SHIPMETHOD, SHIPPINGCOST, DISCOUNT, TAX1, TAX2, TERMS, NOTES, COMPLETED) "
                                       "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)"),
                        values);
    // Totals are stored at once, so a new order's GRANDTOTAL already holds its shipping cost and
    // any taxes given as amounts.
    log(session, oid, kLogCreated, user);
    storeTotals(session, oid);
    guard.commit();
    return oid;
}

int createSuggestedOrder(Session& session, const OrderFields& fields, int user, const QList<SuggestedSearch>& searches)
{
    TransactionGuard guard(session);
    // The order is made within this transaction, then filled with the parts of the list.
    const int oid = createOrder(session, fields, user);
    // The list's own rows, with the quantity it shows for each part.
    const ListQuery list = suggestedListQuery(searches, fields.venid);
    const db::QueryResult parts = session.query(list.sql, list.params);
    for (int r = 0; r < parts.size(); ++r) {
        const auto column = [&](const char* name) { return parts.value(r, QLatin1String(name)); };
        ItemFields item;
        item.pid = column("PID").toInt();
        item.ordered = column("TOORDER").toInt();
        item.cost = Money::fromStored(column("COST"));
        item.retail = Money::fromStored(column("SELL"));
        // The order was just created with status 0, so addItem's claim on it passes.
        addItem(session, oid, item, user);
    }
    // Not ordered yet: the day only, the time is the issue's.
    session.execute(QStringLiteral("update ORDERDETAILS set ORDERTIME = ? where OID = ?"), {QTime(0, 0), oid});
    guard.commit();
    return oid;
}

OrderResult editOrder(Session& session, int oid, const OrderFields& fields, int user)
{
    TransactionGuard guard(session);
    // The claim keeps the edit to an Entered order and makes an issue elsewhere wait until this
    // edit commits.
    if (const Claim c = claimEnteredOrderOf(session, oid); c != Claim::Taken)
        return refusal(session, oid, c);
    checkHeader(session, oid, fields);
    QVariantList values = headerValues(fields);
    values << oid;
    session.execute(QStringLiteral("update ORDERS set ID = ?, VENID = ?, ORDERDATE = ?, DATEEXPECTED = ?, "
                                   "SHIPMETHOD = ?, SHIPPINGCOST = ?, DISCOUNT = ?, TAX1 = ?, TAX2 = ?, TERMS = ?, "
                                   "NOTES = ? where OID = ?"),
                    values);
    log(session, oid, kLogOrderEdited, user);
    storeTotals(session, oid);
    guard.commit();
    return {OrderOutcome::Done};
}

OrderResult deleteOrder(Session& session, int oid, int user)
{
    TransactionGuard guard(session);
    // COMPLETED = COMPLETED locks the row without changing it; null, 0 and 4 pass the test.
    if (const Claim c = claimWith(session, oid, kIsDeletable, QStringLiteral("COMPLETED = COMPLETED"), {});
        c != Claim::Taken)
        return refusal(session, oid, c);
    // Any item flagged received, or with a receipt not voided, blocks the deletion even though the
    // order's status allows it.
    const QVariant received = session.scalar(
        QStringLiteral("select first 1 1 from ORDERDETAILS d where d.OID = ? and (d.ISRECEIVED = 1 or exists ("
                       "select 1 from RECEIVEDORDERS r where r.ODID = d.ODID and coalesce(r.VOIDED, 0) = 0))"),
        {oid});
    if (!received.isNull())
        return {OrderOutcome::Refused, Why::GoodsReceived};
    // The items are deleted before the order they belong to.
    session.execute(QStringLiteral("delete from ORDERDETAILS where OID = ?"), {oid});
    session.execute(QStringLiteral("delete from ORDERS where OID = ?"), {oid});
    // The log entry is written after the rows are gone, so PORDERLOG keeps the order's deletion.
    log(session, oid, kLogDeleted, user);
    guard.commit();
    return {OrderOutcome::Done};
}

int addItem(Session& session, int oid, const ItemFields& fields, int user)
{
    // The quantity is checked before any transaction opens.
    checkQuantity(fields);
    TransactionGuard guard(session);
    // An order that is not Entered, or was changed elsewhere, gives 0 with no reason.
    if (claimEnteredOrderOf(session, oid) != Claim::Taken)
        return 0;
    const Part part = readPart(session, fields.pid);
    numbering::synchronizeKey(session, QStringLiteral("ODID"), QStringLiteral("ORDERDETAILS"));
    const int odid = numbering::nextKey(session, schema::generatorBaseFor(QStringLiteral("ORDERDETAILS")));
    const QDateTime now = clock::current();
    // The vendor's name is copied from the order's vendor as it stands now. RECEIVED, QTYREC and
    // AORDERED start at 0, and the item is neither issued nor received.
    session.execute(
        QStringLiteral("insert into ORDERDETAILS (ODID, OID, PID, ORDERED, RECEIVED, QTYREC, AORDERED, ORDERDATE, "
                       "ORDERTIME, WID, DESCRIPTION, PARTNUMBER, CATEGORY, VENDOR, ISNEW, COST, RETAIL, NOTES, "
                       "ISORDERED, ISRECEIVED) "
                       "select ?, ?, ?, ?, 0, 0, 0, ?, ?, ?, ?, ?, ?, v.NAME, ?, ?, ?, ?, 0, 0 "
                       "from ORDERS o left join VENDORS v on v.VENID = o.VENID where o.OID = ?"),
        {odid, oid, fields.pid, fields.ordered, now.date(), now.time(), user, part.description, part.id, part.category,
         fields.isNew, fields.cost.toVariant(), fields.retail.toVariant(), fields.notes, oid});
    log(session, oid, kLogCreated, user, odid);
    storeTotals(session, oid);
    guard.commit();
    return odid;
}

OrderResult editItem(Session& session, int odid, const ItemFields& fields, int user)
{
    checkQuantity(fields);
    TransactionGuard guard(session);
    const int oid = orderOfItem(session, odid);
    if (oid == 0)
        return {OrderOutcome::NotFound, Why::Gone};
    if (const Claim c = claimEnteredOrderOf(session, oid); c != Claim::Taken)
        return refusal(session, oid, c);
    const Part part = readPart(session, fields.pid);
    // The part's description, code and category are copied again, since the item may now name
    // another part.
    session.execute(QStringLiteral("update ORDERDETAILS set PID = ?, ORDERED = ?, DESCRIPTION = ?, PARTNUMBER = ?, "
                                   "CATEGORY = ?, ISNEW = ?, COST = ?, RETAIL = ?, NOTES = ? where ODID = ?"),
                    {fields.pid, fields.ordered, part.description, part.id, part.category, fields.isNew,
                     fields.cost.toVariant(), fields.retail.toVariant(), fields.notes, odid});
    log(session, oid, kLogVoidedOrItemEdited, user, odid);
    storeTotals(session, oid);
    guard.commit();
    return {OrderOutcome::Done};
}

// No claim is taken: notes and condition may change in any status. The isNew passed is written
// only to a received item (ISRECEIVED 1); otherwise ISNEW stays.
OrderOutcome annotateItem(Session& session, int odid, int isNew, const QString& notes, int user)
{
    TransactionGuard guard(session);
    const int oid = orderOfItem(session, odid);
    if (oid == 0)
        return OrderOutcome::NotFound;
    // The condition is what arrived: it can be told only once the item is received.
    session.execute(QStringLiteral("update ORDERDETAILS set NOTES = ?, ISNEW = case when ISRECEIVED = 1 then ? "
                                   "else ISNEW end where ODID = ?"),
                    {notes, isNew, odid});
    log(session, oid, kLogVoidedOrItemEdited, user, odid);
    guard.commit();
    return {OrderOutcome::Done};
}

OrderResult deleteItem(Session& session, int odid, int user)
{
    TransactionGuard guard(session);
    // Claims the item while it is not received, so that a receipt of it on another workstation waits.
    if (session.execute(QStringLiteral("update ORDERDETAILS set ISRECEIVED = coalesce(ISRECEIVED, 0) "
                                       "where ODID = ? and coalesce(ISRECEIVED, 0) <> 1"),
                        {odid}) != 1)
        return orderOfItem(session, odid) == 0 ? OrderResult{OrderOutcome::NotFound, Why::Gone}
                                               : OrderResult{OrderOutcome::Refused, Why::ItemReceived};
    const db::QueryResult item =
        session.query(QStringLiteral("select OID, PID, ORDERED, ISORDERED from ORDERDETAILS where ODID = ?"), {odid});
    const int oid = item.value(0, QStringLiteral("OID")).toInt();
    // An issued item had its quantity added to ONORDER, so deleting it takes that quantity off
    // again. For example, ORDERED 5 lowers ONORDER by 5.
    const bool issued = item.value(0, QStringLiteral("ISORDERED")).toInt() == 1;
    if (issued)
        session.execute(QStringLiteral("update PARTS set ONORDER = coalesce(ONORDER, 0) - ? where PID = ?"),
                        {item.value(0, QStringLiteral("ORDERED")).toInt(), item.value(0, QStringLiteral("PID"))});
    // The log action depends on whether the item had been issued; the entry is written before the
    // row is deleted.
    log(session, oid, issued ? kLogVoidedOrItemEdited : kLogDeleted, user, odid);
    session.execute(QStringLiteral("delete from ORDERDETAILS where ODID = ?"), {odid});
    storeTotals(session, oid);
    guard.commit();
    return {OrderOutcome::Done};
}

OrderResult issueOrder(Session& session, int oid, int user)
{
    TransactionGuard guard(session);
    // The claim moves the order from Entered to the Ordered status.
    if (const Claim c = claim(session, oid, kIsEntered, kOrdered); c != Claim::Taken)
        return refusal(session, oid, c);
    const QDateTime now = clock::current();
    // The order date becomes the day of issue, replacing the date that was entered.
    session.execute(QStringLiteral("update ORDERS set ORDERDATE = ? where OID = ?"), {now.date(), oid});
    session.execute(QStringLiteral("update ORDERDETAILS set ISORDERED = 1, ORDERDATE = ?, ORDERTIME = ? where OID = ?"),
                    {now.date(), now.time(), oid});
    const db::QueryResult items = session.query(
        QStringLiteral("select PID, ORDERED from ORDERDETAILS where OID = ? order by DESCRIPTION"), {oid});
    // Each item's quantity goes onto its part's ONORDER; items of one part add up. For example,
    // two items of 3 and 4 of one part raise its ONORDER by 7.
    for (const db::Row& item : items.rows)
        session.execute(QStringLiteral("update PARTS set ONORDER = coalesce(ONORDER, 0) + ? where PID = ?"),
                        {item[1].toInt(), item[0]});
    log(session, oid, kLogIssued, user);
    storeTotals(session, oid);
    guard.commit();
    return {OrderOutcome::Done};
}

OrderResult voidOrder(Session& session, int oid, int user)
{
    TransactionGuard guard(session);
    // Only status 1 can be voided, and the claim writes the Entered status back.
    if (const Claim c = claim(session, oid, QStringLiteral("COMPLETED = 1"), kEntered); c != Claim::Taken)
        return refusal(session, oid, c);
    // An order whose items were un-received in part still has goods in stock: those are un-received first.
    if (!session
             .scalar(
                 QStringLiteral("select first 1 ODID from ORDERDETAILS where OID = ? and coalesce(ISRECEIVED, 0) <> 0"),
                 {oid})
             .isNull())
        return {OrderOutcome::Refused, Why::ItemsReceived};
    // The voided order is dated with the day of the void.
    const QDateTime now = clock::current();
    session.execute(QStringLiteral("update ORDERS set ORDERDATE = ? where OID = ?"), {now.date(), oid});
    // Only what went on order comes off it again.
    const db::QueryResult items = session.query(
        QStringLiteral("select PID, ORDERED from ORDERDETAILS where OID = ? and ISORDERED = 1 order by DESCRIPTION"),
        {oid});
    // Each issued item's quantity comes off its part's ONORDER, the reverse of issueOrder.
    for (const db::Row& item : items.rows)
        session.execute(QStringLiteral("update PARTS set ONORDER = coalesce(ONORDER, 0) - ? where PID = ?"),
                        {item[1].toInt(), item[0]});
    // The items return to not issued, stamped with the moment of the void.
    session.execute(QStringLiteral("update ORDERDETAILS set ISORDERED = 0, ORDERDATE = ?, ORDERTIME = ? where OID = ?"),
                    {now.date(), now.time(), oid});
    log(session, oid, kLogVoidedOrItemEdited, user);
    guard.commit();
    return {OrderOutcome::Done};
}

OrderResult receiveOrder(Session& session, int oid, const Invoice& invoice, int user)
{
    // A blank number throws before any transaction opens.
    const QString number = invoice.number.trimmed();
    if (number.isEmpty())
        throw Error(QStringLiteral("The vendor's invoice number is blank"));
    // A 60-character number is kept whole in ORDERS.INVOICE, but only its first 50 characters go
    // to items and receipts.
    const QString itemNumber = number.left(kInvoiceNumWidth);

    TransactionGuard guard(session);
    // Only status 1 can be received, and the claim writes the Received status.
    if (const Claim c = claim(session, oid, QStringLiteral("COMPLETED = 1"), kReceived); c != Claim::Taken)
        return refusal(session, oid, c);
    session.execute(QStringLiteral("update ORDERS set INVOICE = ?, RECMEMO = ?, INVOICEDATE = ?, DATECOMPLETED = ? "
                                   "where OID = ?"),
                    {number, invoice.memo, invoice.invoiceDate, invoice.deliveredOn, oid});
    // Items still received after others were un-received keep their receipt: only the rest is booked.
    const db::QueryResult items =
        session.query(QStringLiteral("select d.ODID, d.PID, d.ORDERED, d.COST, d.ISNEW, p.COST from ORDERDETAILS d "
                                     "left join PARTS p on p.PID = d.PID where d.OID = ? and d.ISORDERED = 1 "
                                     "and coalesce(d.ISRECEIVED, 0) = 0 order by d.DESCRIPTION"),
                      {oid});
    // The items were read before this update flags them received, because afterwards the same test
    // would find none.
    session.execute(QStringLiteral("update ORDERDETAILS set ISRECEIVED = 1, DATEREC = ?, INVOICENUM = ? "
                                   "where ISORDERED = 1 and coalesce(ISRECEIVED, 0) = 0 and OID = ?"),
                    {invoice.deliveredOn, itemNumber, oid});
    // Each item is booked at its whole ordered quantity and its own cost. For example, ORDERED 4
    // at cost 10 lowers ONORDER by 4, raises QTY by 4 and sets the part's COST to 10.
    for (const db::Row& item : items.rows) {
        const QVariant odid = item[0], pid = item[1];
        const int q = item[2].toInt();
        const QVariant cost = Money::fromStored(item[3]).toVariant();
        session.execute(
            QStringLiteral("update PARTS set ONORDER = coalesce(ONORDER, 0) - ?, QTY = coalesce(QTY, 0) + ?, "
                           "COST = ? where PID = ?"),
            {q, q, cost, pid});
        // PREVCOST keeps the part's cost as it was before this receipt (p.COST, read above).
        // unreceiveItem and reverseReceipt put it back from there.
        session.execute(QStringLiteral("update ORDERDETAILS set QTYREC = ?, AORDERED = ?, PREVCOST = ? where ODID = ?"),
                        {q, cost, item[5], odid});
        // One receipt row is written per item, with the date delivered and the vendor's invoice
        // number cut to 50 characters.
        session.execute(QStringLiteral("insert into RECEIVEDORDERS (ODID, OID, QTYRECEIVED, COST, RECEIVEDBY, PID, "
                                       "DATERECEIVED, INVOICEDATE, VENINVOICENUM, ISNEW) "
                                       "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                        {odid, oid, q, cost, user, pid, invoice.deliveredOn, invoice.invoiceDate, itemNumber, item[4]});
    }
    guard.commit();
    return {OrderOutcome::Done};
}

OrderResult reverseReceipt(Session& session, int oid, int user)
{
    TransactionGuard guard(session);
    // Only status 2 can be reversed, and the claim writes the Ordered status back.
    if (const Claim c = claim(session, oid, QStringLiteral("COMPLETED = 2"), kOrdered); c != Claim::Taken)
        return refusal(session, oid, c);
    session.execute(QStringLiteral("update ORDERS set RECMEMO = '' where OID = ?"), {oid});
    const db::QueryResult items =
        session.query(QStringLiteral("select ODID, PID, QTYREC, PREVCOST, ORDERED from ORDERDETAILS "
                                     "where OID = ? and coalesce(ISRECEIVED, 0) <> 0 order by DESCRIPTION"),
                      {oid});
    // Example: ORDERED 5, with QTYREC 3 after a correction, raises ONORDER by 5, lowers QTY by 3
    // and sets COST to PREVCOST.
    for (const db::Row& item : items.rows) {
        // The receipt took the ordered quantity off order, whatever was booked into stock after a correction:
        // that quantity goes back on order, and what is in stock now comes out.
        session.execute(
            QStringLiteral("update PARTS set ONORDER = coalesce(ONORDER, 0) + ?, QTY = coalesce(QTY, 0) - ?, "
                           "COST = ? where PID = ?"),
            {item[4].toInt(), item[2].toInt(), item[3], item[1]});
        // Every receipt of the item is marked voided, not deleted, so the receipts stay on record.
        session.execute(QStringLiteral("update RECEIVEDORDERS set VOIDED = 1 where ODID = ?"), {item[0]});
    }
    // Nothing of them is received any more, at no price.
    session.execute(QStringLiteral("update ORDERDETAILS set ISRECEIVED = 0, INVOICENUM = '', QTYREC = 0, AORDERED = 0, "
                                   "DATEREC = (select DATECOMPLETED from ORDERS where OID = ?) "
                                   "where ISORDERED = 1 and OID = ?"),
                    {oid, oid});
    // The reversal is logged for the whole order.
    log(session, oid, kLogReceiptReversed, user);
    guard.commit();
    return {OrderOutcome::Done};
}

namespace {

// A snapshot of one ORDERDETAILS row, read by the single-item steps.
struct Item
{
    // The owning order, the part, the quantity ordered and the quantity received.
    int oid = 0, pid = 0, ordered = 0, qtyrec = 0;
    // isOrdered means ISORDERED is exactly 1; isReceived means ISRECEIVED is any value but 0.
    bool isOrdered = false, isReceived = false;
    // Carried into a new receipt row, or back into PARTS.COST, as they were stored; a value may be
    // null.
    QVariant prevcost, isNew, invoicenum;
};

std::optional<Item> readItem(Session& s, int odid)
{
    const db::QueryResult r = s.query(QStringLiteral("select OID, PID, ORDERED, QTYREC, ISORDERED, ISRECEIVED, "
                                                     "PREVCOST, ISNEW, INVOICENUM from ORDERDETAILS where ODID = ?"),
                                      {odid});
    if (r.isEmpty())
        return std::nullopt;
    const db::Row& row = r.rows[0];
    // ISRECEIVED 2 or 3 also counts as received here, while ISORDERED must be exactly 1.
    return Item{row[0].toInt(),      row[1].toInt(), row[2].toInt(), row[3].toInt(), row[4].toInt() == 1,
                row[5].toInt() != 0, row[6],         row[7],         row[8]};
}

// Claims the item's order while its single items can be booked: a reversal of the whole receipt elsewhere
// waits. That is once the order is received against the vendor's invoice, and for an item still received also
// after the order went back to Ordered because another item was un-received.
bool claimReceivedOrder(Session& s, int oid, int odid)
{
    // Example: an order in status 1 whose item still has ISRECEIVED 1 passes for that item, but
    // for an item with ISRECEIVED 0 the update changes no row and gives false.
    return s.execute(QStringLiteral("update ORDERS set COMPLETED = COMPLETED where OID = ? and (COMPLETED = 2 or "
                                    "(COMPLETED = 1 and exists (select 1 from ORDERDETAILS d where d.ODID = ? "
                                    "and d.OID = ORDERS.OID and d.ISRECEIVED = 1)))"),
                     {oid, odid}) == 1;
}

// Why an item's order does not let the item be booked.
ItemOutcome notReceivable(Session& s, int oid)
{
    // An Ordered order still awaits the vendor's invoice. Any other status, a missing order
    // included, reads as not issued.
    return orderStatus(s, oid) == std::optional<int>(kOrdered) ? ItemOutcome::NotInvoiced : ItemOutcome::NotIssued;
}

} // namespace

// The same tests as receiveItem's claims, read without a lock: the order must be received, or
// Ordered with this item still received. Even then, an item not issued gives NotOrdered.
ItemOutcome receivable(Session& session, int odid)
{
    const std::optional<Item> item = readItem(session, odid);
    if (!item)
        return ItemOutcome::NotFound;
    const std::optional<int> status = orderStatus(session, item->oid);
    if (status != kReceived && !(status == kOrdered && item->isReceived))
        return notReceivable(session, item->oid);
    return item->isOrdered ? ItemOutcome::Done : ItemOutcome::NotOrdered;
}

// The reason shown to the user for each item outcome.
Why whyOf(ItemOutcome outcome)
{
    switch (outcome) {
    case ItemOutcome::Done:
        return Why::Nothing;
    case ItemOutcome::CutToOrdered:
        return Why::CutToOrdered;
    case ItemOutcome::NotFound:
        return Why::Gone;
    case ItemOutcome::NotIssued:
        return Why::Entered;
    case ItemOutcome::NotInvoiced:
        return Why::NotInvoiced;
    case ItemOutcome::NotOrdered:
        return Why::ItemNotOrdered;
    case ItemOutcome::NotReceived:
        return Why::ItemNotReceived;
    case ItemOutcome::Received:
        return Why::ItemReceived;
    case ItemOutcome::AlreadyOrdered:
        return Why::ItemOrdered;
    case ItemOutcome::OrderReceived:
        return Why::Received;
    }
    return Why::Nothing;
}

ItemOutcome receiveItem(Session& session, int odid, int quantity, Money price, const QDate& received, int user,
                        const std::optional<QString>& notes)
{
    // A quantity of 0 is accepted and books nothing into stock.
    if (quantity < 0)
        throw Error(QStringLiteral("The quantity received cannot be below 0."));
    TransactionGuard guard(session);
    std::optional<Item> item = readItem(session, odid);
    if (!item)
        return ItemOutcome::NotFound;
    // This claim lets the item be booked only while its order is received or still holds this
    // received item, so a whole reversal elsewhere waits.
    if (!claimReceivedOrder(session, item->oid, odid))
        return notReceivable(session, item->oid);
    // Claims the item itself, so that a correction on another workstation waits and then reads this one's result.
    if (session.execute(
            QStringLiteral("update ORDERDETAILS set ISRECEIVED = ISRECEIVED where ODID = ? and ISORDERED = 1"),
            {odid}) != 1)
        return ItemOutcome::NotOrdered;
    // The item is read again after the claims, so that a correction committed elsewhere while this
    // transaction waited is seen.
    item = readItem(session, odid);
    // The quantity is capped at what was ordered. For example, ORDERED 5 with 7 received books 5
    // and returns CutToOrdered.
    const int n = std::min(quantity, item->ordered);
    // The first receipt takes the whole ordered quantity off order and adds n to stock. A
    // correction adds only the difference: QTYREC 5 corrected to 3 lowers QTY by 2 and leaves
    // ONORDER alone.
    const int onorderChange = item->isReceived ? 0 : -item->ordered;
    const int qtyChange = item->isReceived ? n - item->qtyrec : n;
    session.execute(QStringLiteral("update ORDERDETAILS set QTYREC = ?, AORDERED = ?, DATEREC = ?, ISRECEIVED = 1 "
                                   "where ODID = ?"),
                    {n, price.toVariant(), received, odid});
    session.execute(QStringLiteral("update PARTS set ONORDER = coalesce(ONORDER, 0) + ?, QTY = coalesce(QTY, 0) + ?, "
                                   "COST = ? where PID = ?"),
                    {onorderChange, qtyChange, price.toVariant(), item->pid});
    // INVOICEDATE comes from the order, and VENINVOICENUM from the item as read.
    session.execute(
        QStringLiteral("insert into RECEIVEDORDERS (ODID, OID, QTYRECEIVED, COST, RECEIVEDBY, PID, "
                       "DATERECEIVED, INVOICEDATE, VENINVOICENUM, ISNEW) "
                       "select ?, ?, ?, ?, ?, ?, ?, INVOICEDATE, ?, ? from ORDERS where OID = ?"),
        {odid, item->oid, n, price.toVariant(), user, item->pid, received, item->invoicenum, item->isNew, item->oid});
    // A nullopt leaves the notes as they were; an empty string clears them.
    if (notes)
        session.execute(QStringLiteral("update ORDERDETAILS set NOTES = ? where ODID = ?"), {*notes, odid});
    log(session, item->oid, kLogItemReceived, user, odid);
    guard.commit();
    // CutToOrdered tells the caller that fewer were booked than were given.
    return n < quantity ? ItemOutcome::CutToOrdered : ItemOutcome::Done;
}

ItemOutcome unreceiveItem(Session& session, int odid, int user)
{
    TransactionGuard guard(session);
    // The item is read first only to find its order for the claim.
    const std::optional<Item> before = readItem(session, odid);
    if (!before)
        return ItemOutcome::NotFound;
    // Received as a whole, or Ordered again with this item still received after another was un-received.
    if (session.execute(QStringLiteral("update ORDERS set COMPLETED = COMPLETED where OID = ? and COMPLETED in (1, 2)"),
                        {before->oid}) != 1)
        return ItemOutcome::NotIssued;
    // The item is claimed by turning ISRECEIVED from 1 to 0; any other value gives NotReceived.
    if (session.execute(QStringLiteral("update ORDERDETAILS set ISRECEIVED = 0 where ODID = ? and ISRECEIVED = 1"),
                        {odid}) != 1)
        return ItemOutcome::NotReceived;
    // The update just matched the row, so it exists inside this transaction.
    const Item item = *readItem(session, odid);
    // Example: ORDERED 5 with QTYREC 3 raises ONORDER by 5 and lowers QTY by 3. A null PREVCOST
    // leaves the part's COST as it is.
    session.execute(QStringLiteral("update PARTS set ONORDER = coalesce(ONORDER, 0) + ?, QTY = coalesce(QTY, 0) - ?, "
                                   "COST = coalesce(?, COST) where PID = ?"),
                    {item.ordered, item.qtyrec, item.prevcost, item.pid});
    session.execute(QStringLiteral("update RECEIVEDORDERS set VOIDED = 1 where ODID = ?"), {odid});
    // The item and its order say what the stock says: nothing of the item is received, and the order waits for
    // goods again; receiving it against the vendor's invoice books what is missing.
    session.execute(QStringLiteral("update ORDERDETAILS set QTYREC = 0, AORDERED = 0, INVOICENUM = '' where ODID = ?"),
                    {odid});
    // The order goes back to Ordered even while other items are still received.
    session.execute(QStringLiteral("update ORDERS set COMPLETED = ? where OID = ?"), {kOrdered, item.oid});
    log(session, item.oid, kLogItemReceiptReversed, user, odid);
    guard.commit();
    return ItemOutcome::Done;
}

// Issues one item of an order already in status 1, such as an item added to it later.
ItemOutcome issueItem(Session& session, int odid, int user)
{
    TransactionGuard guard(session);
    const std::optional<Item> before = readItem(session, odid);
    if (!before)
        return ItemOutcome::NotFound;
    // A missing order counts as kEntered, giving NotIssued.
    if (session.execute(QStringLiteral("update ORDERS set COMPLETED = COMPLETED where OID = ? and COMPLETED = 1"),
                        {before->oid}) != 1)
        return orderStatus(session, before->oid).value_or(kEntered) >= kReceived ? ItemOutcome::OrderReceived
                                                                                 : ItemOutcome::NotIssued;
    // isReceived comes from the read made before the claim.
    if (before->isReceived)
        return ItemOutcome::Received;
    const QDateTime now = clock::current();
    // The update's tests stop a second issue of the same item, so ONORDER is raised once only.
    if (session.execute(
            QStringLiteral("update ORDERDETAILS set ISORDERED = 1, ORDERDATE = ?, ORDERTIME = ? "
                           "where ODID = ? and coalesce(ISORDERED, 0) <> 1 and coalesce(ISRECEIVED, 0) = 0"),
            {now.date(), now.time(), odid}) != 1)
        return ItemOutcome::AlreadyOrdered;
    // The part's ONORDER rises by the item's ordered quantity.
    session.execute(QStringLiteral("update PARTS set ONORDER = coalesce(ONORDER, 0) + ? where PID = ?"),
                    {before->ordered, before->pid});
    log(session, before->oid, kLogIssued, user, odid);
    guard.commit();
    return ItemOutcome::Done;
}

// Builds the sentence for a lost claim by comparing the status the user saw with the status now. A
// missing order reads as deleted. An unchanged status, or a move between kEntered and kVoidedToo,
// reads as changed.
QString changedElsewhereText(Session& session, int oid, int statusSeen)
{
    const std::optional<int> now = orderStatus(session, oid);
    const auto told = [](const char* what) {
        return QStringLiteral("This purchase order was %1 on another workstation a moment ago; nothing was changed "
                              "here.")
            .arg(QLatin1String(what));
    };
    if (!now)
        return told("deleted");
    const auto entered = [](int status) { return status == kEntered || status == kVoidedToo; };
    if (*now == statusSeen || (entered(*now) && entered(statusSeen)))
        return told("changed");
    switch (*now) {
    case kReceived:
        return told("received");
    case kOrdered:
        // Ordered after Received means the receipt was reversed; from any other status it means
        // issued.
        return statusSeen == kReceived
                   ? QStringLiteral("The receipt of this purchase order was reversed on another workstation a moment "
                                    "ago; nothing was changed here.")
                   : told("issued");
    default: // back to Entered from Ordered, or marked voided
        return told("voided");
    }
}

// The reason a step cannot run on the order now, or Why::Nothing when it can. Edit, AddItems and
// Issue need Entered, Void and Receive need Ordered, Reverse needs Received, and Delete takes
// Entered or kVoidedToo.
Why whyNot(Session& session, int oid, OrderStep step)
{
    const std::optional<int> status = orderStatus(session, oid);
    if (!status)
        return Why::Gone;
    const Why why = whyOfStatus(status);
    switch (step) {
    case OrderStep::Edit:
    case OrderStep::AddItems:
    case OrderStep::Issue:
        return *status == kEntered ? Why::Nothing : why;
    case OrderStep::Void:
        return *status == kOrdered ? Why::Nothing : why;
    case OrderStep::Receive:
    case OrderStep::Print:
        // An order marked voided by 4 is otherwise an Entered one: not issued.
        if (*status == kVoidedToo)
            return Why::Entered;
        return *status == kOrdered ? Why::Nothing : why;
    case OrderStep::Reverse:
        return *status == kReceived ? Why::Nothing : why;
    case OrderStep::Delete:
        return *status == kEntered || *status == kVoidedToo ? Why::Nothing : why;
    }
    return why;
}

// The step that would take the order away: Reverse for a received order, Void for an ordered one,
// none for kVoided, Delete otherwise.
Removal removalOf(Session& session, int oid)
{
    const std::optional<int> status = orderStatus(session, oid);
    if (!status)
        return {std::nullopt, Why::Gone};
    switch (*status) {
    case kReceived:
        return {OrderStep::Reverse};
    case kOrdered:
        return {OrderStep::Void};
    case kVoided:
        return {std::nullopt, Why::Voided};
    default:
        return {OrderStep::Delete};
    }
}

// Example: items totalling 200 with DISCOUNT 10 give 180. TAX1 5 adds 9 and TAX2 0 adds nothing,
// and SHIPPINGCOST 15 makes the grand total 204. A DISCOUNT of −5 is subtracted as it stands, so
// the subtotal rises by 5.
OrderTotals computeTotals(Session& session, int oid)
{
    const db::QueryResult order =
        session.query(QStringLiteral("select DISCOUNT, TAX1, TAX2, SHIPPINGCOST from ORDERS where OID = ?"), {oid});
    // A missing order gives the default totals.
    if (order.isEmpty())
        return {};
    // The subtotal is the sum of each item's cost times its ordered quantity, whatever its
    // progress.
    Money subtotal;
    const db::QueryResult items =
        session.query(QStringLiteral("select ORDERED, COST from ORDERDETAILS where OID = ?"), {oid});
    for (const db::Row& item : items.rows)
        subtotal += Money::fromStored(item[1]).times(item[0].toInt());

    // A rate above zero is a percentage; a figure of 0 or less is taken as it stands, as an amount.
    const auto share = [](Money base, const QVariant& figure) {
        const double f = figure.toDouble();
        return f > 0 ? base.percent(f) : Money::fromStored(figure);
    };
    const Money discounted = subtotal - share(subtotal, order.value(0, QStringLiteral("DISCOUNT")));
    const Money taxes = share(discounted, order.value(0, QStringLiteral("TAX1"))) +
                        share(discounted, order.value(0, QStringLiteral("TAX2")));
    return {subtotal, discounted + Money::fromStored(order.value(0, QStringLiteral("SHIPPINGCOST"))) + taxes};
}

// Writes the totals of computeTotals to SUBTOTAL and GRANDTOTAL and returns them.
OrderTotals storeTotals(Session& session, int oid)
{
    TransactionGuard guard(session);
    const OrderTotals totals = computeTotals(session, oid);
    session.execute(QStringLiteral("update ORDERS set SUBTOTAL = ?, GRANDTOTAL = ? where OID = ?"),
                    {totals.subtotal.toVariant(), totals.grandTotal.toVariant(), oid});
    guard.commit();
    return totals;
}

} // namespace rz::purchasing
