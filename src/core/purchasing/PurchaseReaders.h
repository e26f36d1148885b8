#pragma once

#include "core/base/Money.h"
#include "core/purchasing/PurchaseOrders.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <QVariant>
#include <array>
#include <optional>

namespace rz {

class Session;

namespace purchasing {

// What the purchasing windows show, read for them here. Each reader reads once and holds nothing.

// The ship-to block of an order, in the order of the window's "Ship To" lines: company name, two address lines,
// city, state, zip, telephone, fax, email.
using ShipTo = std::array<QString, 9>;

// An order's header as the purchase order window shows it.
struct OrderHeader
{
    OrderFields fields;
    QString orderedBy; // the user name of the worker who made the order
    ShipTo shipTo;
    QDate deliveredOn; // empty until the order is received
    // The discount and the two tax rates as stored, null when never set: shown as they are.
    std::array<QVariant, 3> rates;
};

// The order's header; throws rz::Error when the order no longer exists.
OrderHeader readOrder(Session& session, int oid);

// What a new order proposes: the next number of the purchase orders (the user may type another), the current
// worker's user name, the outlet's own address from the options as the ship-to block, today as order and
// expected date, no charges.
OrderHeader proposeOrder(Session& session, int user);

// The vendor lines of the purchase order window; all empty for no vendor or one that is gone.
struct VendorSummary
{
    QString name, account, contact, phone, email, taxId;
};
VendorSummary readVendor(Session& session, int venid);

// The order an item belongs to, as the item window shows it: its number and its vendor.
struct ItemOrder
{
    QString id;
    int venid = 0;
    QString vendorName;
};
// Throws rz::Error ("No purchase order has been selected!") when the order no longer exists.
ItemOrder readItemOrder(Session& session, int oid);

// An item as the item window shows it.
struct OrderItem
{
    ItemFields fields;
    QString partNumber, description, vendor, category;
    QDate orderDate;
    QTime orderTime;
    bool isOrdered = false;
    bool isReceived = false;
    QString invoiceNumber;
    int quantityReceived = 0;
    Money vendorsPrice;
    QDate received;
};
// Throws rz::Error when the item is no longer on the order.
OrderItem readOrderItem(Session& session, int odid);

// How far an item has come, which decides what its window lets change: Open on an Entered order; Issued once it
// or its order is issued (only the memo); Received (the memo and the condition).
enum class ItemStage { Gone, Open, Issued, Received };
ItemStage itemStage(Session& session, int odid);

// A part's stock figures, as stored (empty for a part that is gone): on hand, on order, backorder, minimum,
// maximum.
using PartStock = std::array<QVariant, 5>;
PartStock readPartStock(Session& session, int pid);

// A part chosen for an item: what the item copies from it.
struct PartChoice
{
    int pid = 0;
    QString id, description, category;
    Money cost, sell;
    QVariant venid; // null: a part of no vendor
};
std::optional<PartChoice> readPartChoice(Session& session, int pid);

// Whether the user is asked before the part goes on an order to orderVendor: a part of another vendor, or of
// none.
bool fromAnotherVendor(const PartChoice& part, int orderVendor);

// What the item window's invoice page shows. Receiving an item for the first time proposes what was ordered, at
// the expected cost, today; otherwise (a correction, or only looking) it shows what was booked, at the vendor's
// price, on the day it was booked (today when that day is not known).
struct ReceiptFigures
{
    int quantity = 0;
    Money price;
    QDate on;
};
ReceiptFigures receiptFigures(const OrderItem& item, bool receiving);

// A quantity typed into an item's box: blank is 0; nothing when the text is not a whole number, or is one below
// 0 (an order asks for goods and a receipt books them: neither can take any off the shelf).
std::optional<int> quantityFromText(const QString& text);
// The warning for a quantity box that quantityFromText refuses, naming the box by its caption; empty when the
// text is taken.
QString quantityRefusal(const QString& caption, const QString& text);

} // namespace purchasing
} // namespace rz
