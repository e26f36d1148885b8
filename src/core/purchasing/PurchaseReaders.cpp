/*
 * Reads purchase orders, their items, vendors and parts into plain structs for the purchasing
 * windows; each reader runs its query through the session and returns a value, keeping nothing
 * between calls. The order and item readers throw rz::Error when the row is gone, while the
 * vendor, stock and part readers return empty values instead. proposeOrder builds a new order's
 * defaults from the next OID and the options row. receiptFigures and the quantity helpers work
 * only on values already read or typed, and quantityRefusal relies on quantityFromText to decide
 * whether a warning is due.
 */
#include "core/purchasing/PurchaseReaders.h"

#include "core/base/Catalogue.h"
#include "core/base/Clock.h"
#include "core/base/Error.h"
#include "core/base/NumberInput.h"
#include "core/data/Numbering.h"
#include "core/data/Session.h"

namespace rz::purchasing {

namespace {

// The ship-to columns of ORDERS and the options columns a new order takes them from, in the order of ShipTo.
constexpr const char* kShipColumns[] = {"SHIPTO",  "SHIPADDRESS1", "SHIPADDRESS2", "SHIPCITY", "SHIPSTATE",
                                        "SHIPZIP", "SHIPTEL",      "SHIPFAX",      "SHIPEMAIL"};
// Entry i here fills the same ShipTo line as kShipColumns[i]; both arrays must keep nine entries,
// because the loops run to shipTo.size().
constexpr const char* kOptionColumns[] = {"COMPANYNAME", "ADDRESS", "ADDRESS2", "CITY", "STATE",
                                          "ZIP",         "PHONE",   "FAX",      "EMAIL"};

// The current worker's user name, shown as who made a new order.
QString userName(Session& s, int wid)
{
    return s.scalar(QStringLiteral("select USERNAME from WORKER where WID = ?"), {wid}).toString();
}

} // namespace

OrderHeader readOrder(Session& session, int oid)
{
    const db::QueryResult r = session.query(
        QStringLiteral("select o.ID, o.VENID, o.ORDERDATE, o.DATEEXPECTED, o.DATECOMPLETED, o.SHIPMETHOD, "
                       "o.SHIPPINGCOST, o.DISCOUNT, o.TAX1, o.TAX2, o.TERMS, o.NOTES, o.SHIPTO, o.SHIPADDRESS1, "
                       "o.SHIPADDRESS2, o.SHIPCITY, o.SHIPSTATE, o.SHIPZIP, o.SHIPTEL, o.SHIPFAX, o.SHIPEMAIL, "
                       "w.USERNAME from ORDERS o left join WORKER w on w.WID = o.USERID where o.OID = ?"),
        {oid});
    if (r.isEmpty())
        throw Error(QStringLiteral("This purchase order no longer exists."));
    // Reads row 0 by column name, so the order of the select list does not matter to the
    // assignments below.
    const auto v = [&r](const char* column) { return r.value(0, QLatin1String(column)); };
    OrderHeader h;
    h.fields.id = v("ID").toString();
    h.fields.venid = v("VENID").toInt();
    h.fields.orderDate = v("ORDERDATE").toDate();
    h.fields.dateExpected = v("DATEEXPECTED").toDate();
    h.fields.shipMethod = v("SHIPMETHOD").toString();
    h.fields.shippingCost = Money::fromStored(v("SHIPPINGCOST"));
    h.fields.discount = v("DISCOUNT").toDouble();
    h.fields.tax1 = v("TAX1").toDouble();
    h.fields.tax2 = v("TAX2").toDouble();
    h.fields.terms = v("TERMS").toString();
    h.fields.notes = v("NOTES").toString();
    h.orderedBy = v("USERNAME").toString();
    for (int i = 0; i < int(h.shipTo.size()); ++i)
        h.shipTo[i] = v(kShipColumns[i]).toString();
    // A null DATECOMPLETED gives an invalid QDate, which is how an order not yet received shows no
    // delivery day.
    h.deliveredOn = v("DATECOMPLETED").toDate();
    // The raw variants are kept beside fields.discount and the taxes (which turn null into 0), so
    // the window can tell a rate never set from a rate of 0.
    h.rates = {v("DISCOUNT"), v("TAX1"), v("TAX2")};
    return h;
}

OrderHeader proposeOrder(Session& session, int user)
{
    OrderHeader h;
    // One past the key synchronizeKey returns for ORDERS' OID, worded as a purchase order number;
    // createOrder still refuses it if another order took that number meanwhile.
    const int next = numbering::synchronizeKey(session, QStringLiteral("OID"), QStringLiteral("ORDERS")) + 1;
    h.fields.id = numbering::displayNumber(session, int(NumberKind::PurchaseOrder), QString::number(next));
    h.fields.orderDate = clock::today();
    h.fields.dateExpected = clock::today();
    // Zeros rather than nulls, so a new order shows no charges instead of blank rates.
    h.rates = {0.0, 0.0, 0.0};
    h.orderedBy = userName(session, user);
    const db::QueryResult options =
        session.query(QStringLiteral("select COMPANYNAME, ADDRESS, ADDRESS2, CITY, STATE, ZIP, PHONE, FAX, EMAIL "
                                     "from OPTIONS rows 1"));
    // Without an options row the ship-to block stays blank.
    if (!options.isEmpty())
        for (int i = 0; i < int(h.shipTo.size()); ++i)
            h.shipTo[i] = options.value(0, QLatin1String(kOptionColumns[i])).toString();
    return h;
}

VendorSummary readVendor(Session& session, int venid)
{
    // A venid of 0 or below means no vendor was chosen; the empty summary is returned without a
    // query.
    if (venid <= 0)
        return {};
    const db::QueryResult r = session.query(
        QStringLiteral("select NAME, ACCNUM, CONTACTNAME, TEL1, EMAIL, TAXID from VENDORS where VENID = ?"), {venid});
    if (r.isEmpty())
        return {};
    const db::Row& v = r.rows[0];
    return {v[0].toString(), v[1].toString(), v[2].toString(), v[3].toString(), v[4].toString(), v[5].toString()};
}

ItemOrder readItemOrder(Session& session, int oid)
{
    const db::QueryResult r = session.query(QStringLiteral("select o.ID, o.VENID, v.NAME from ORDERS o "
                                                           "left join VENDORS v on v.VENID = o.VENID where o.OID = ?"),
                                            {oid});
    if (r.isEmpty())
        throw Error(catalogue::text(Text::NoOrderSelected));
    // The left join keeps an order whose vendor is gone: vendorName comes back empty while venid
    // still holds the stored number.
    return {r.rows[0][0].toString(), r.rows[0][1].toInt(), r.rows[0][2].toString()};
}

OrderItem readOrderItem(Session& session, int odid)
{
    const db::QueryResult r = session.query(
        QStringLiteral("select PID, ORDERED, COST, RETAIL, ISNEW, NOTES, PARTNUMBER, DESCRIPTION, VENDOR, CATEGORY, "
                       "ORDERDATE, ORDERTIME, ISORDERED, ISRECEIVED, INVOICENUM, QTYREC, AORDERED, DATEREC "
                       "from ORDERDETAILS where ODID = ?"),
        {odid});
    if (r.isEmpty())
        throw Error(QStringLiteral("This item is no longer on the purchase order."));
    const auto v = [&r](const char* column) { return r.value(0, QLatin1String(column)); };
    OrderItem item;
    item.fields.pid = v("PID").toInt();
    item.fields.ordered = v("ORDERED").toInt();
    item.fields.cost = Money::fromStored(v("COST"));
    item.fields.retail = Money::fromStored(v("RETAIL"));
    item.fields.isNew = v("ISNEW").toInt();
    item.fields.notes = v("NOTES").toString();
    item.partNumber = v("PARTNUMBER").toString();
    item.description = v("DESCRIPTION").toString();
    item.vendor = v("VENDOR").toString();
    item.category = v("CATEGORY").toString();
    item.orderDate = v("ORDERDATE").toDate();
    item.orderTime = v("ORDERTIME").toTime();
    // Only a stored 1 counts as true; 0 or null reads as false.
    item.isOrdered = v("ISORDERED").toInt() == 1;
    item.isReceived = v("ISRECEIVED").toInt() == 1;
    item.invoiceNumber = v("INVOICENUM").toString();
    item.quantityReceived = v("QTYREC").toInt();
    // AORDERED is the vendor's price the item was received at, shown as vendorsPrice.
    item.vendorsPrice = Money::fromStored(v("AORDERED"));
    item.received = v("DATEREC").toDate();
    return item;
}

ItemStage itemStage(Session& session, int odid)
{
    // The coalesces make null flags, and an item whose order row is missing, read as 0, so such an
    // item falls through to Open.
    const db::QueryResult r = session.query(
        QStringLiteral("select coalesce(d.ISORDERED, 0), coalesce(d.ISRECEIVED, 0), coalesce(o.COMPLETED, 0) "
                       "from ORDERDETAILS d left join ORDERS o on o.OID = d.OID where d.ODID = ?"),
        {odid});
    if (r.isEmpty())
        return ItemStage::Gone;
    // Received outranks everything; otherwise an item counts as Issued when it is flagged ordered
    // or when its order is anything but Entered. Example: an unflagged item on an order with
    // COMPLETED 2 is Issued.
    if (r.rows[0][1].toInt() == 1)
        return ItemStage::Received;
    if (r.rows[0][0].toInt() == 1 || r.rows[0][2].toInt() != kEntered)
        return ItemStage::Issued;
    return ItemStage::Open;
}

PartStock readPartStock(Session& session, int pid)
{
    const db::QueryResult r = session.query(
        QStringLiteral("select QTY, ONORDER, BACKORDER, MINIMUM, MAXIMUM from PARTS where PID = ?"), {pid});
    // For a missing part all five stay null QVariants.
    PartStock stock;
    if (!r.isEmpty())
        for (int i = 0; i < int(stock.size()); ++i)
            stock[i] = r.rows[0][i];
    return stock;
}

std::optional<PartChoice> readPartChoice(Session& session, int pid)
{
    const db::QueryResult r = session.query(QStringLiteral("select p.ID, p.DESCRIPTION, p.COST, p.SELL, p.VENID, "
                                                           "c.NAME from PARTS p left join PARTSCATS c "
                                                           "on c.PCID = p.CATID where p.PID = ?"),
                                            {pid});
    if (r.isEmpty())
        return std::nullopt;
    const db::Row& p = r.rows[0];
    // The select yields ID, DESCRIPTION, COST, SELL, VENID, NAME, so p[5] is the category and p[4]
    // is kept as a QVariant, letting a null vendor survive.
    return PartChoice{
        pid, p[0].toString(), p[1].toString(), p[5].toString(), Money::fromStored(p[2]), Money::fromStored(p[3]), p[4]};
}

bool fromAnotherVendor(const PartChoice& part, int orderVendor)
{
    // A null venid counts as another vendor, so parts of no vendor prompt as well.
    return part.venid.isNull() || part.venid.toInt() != orderVendor;
}

ReceiptFigures receiptFigures(const OrderItem& item, bool receiving)
{
    // A first receipt proposes what was ordered: ordered 5 at 3.00 and not received yet gives {5,
    // 3.00, today}. Anything else shows the booked figures.
    if (receiving && !item.isReceived)
        return {item.fields.ordered, item.fields.cost, clock::today()};
    return {item.quantityReceived, item.vendorsPrice, item.received.isValid() ? item.received : clock::today()};
}

std::optional<int> quantityFromText(const QString& text)
{
    const std::optional<QVariant> n = numberFromText(text, true);
    if (!n)
        return std::nullopt;
    // A null value from numberFromText means the box was blank, which counts as 0.
    if (n->isNull())
        return 0;
    if (n->toInt() < 0)
        return std::nullopt;
    return n->toInt();
}

QString quantityRefusal(const QString& caption, const QString& text)
{
    // If numberFromText accepted the text but quantityFromText refused it, the number was below 0,
    // so that case gets its own wording; anything else goes to numberRefusal.
    if (quantityFromText(text))
        return {};
    if (numberFromText(text, true))
        return QStringLiteral("\"%1\" cannot be below 0.").arg(caption.trimmed());
    return numberRefusal(caption, text, true);
}

} // namespace rz::purchasing
