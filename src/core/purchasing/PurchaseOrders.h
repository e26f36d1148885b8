#pragma once

#include "core/base/Money.h"
#include "core/purchasing/PurchaseLists.h"

#include <QDate>
#include <QString>
#include <optional>

namespace rz {

class Session;

namespace purchasing {

// ORDERS.COMPLETED. 3 and 4 are shown as "Voided" but never written; 4 is otherwise treated like Entered.
enum OrderStatus { kEntered = 0, kOrdered = 1, kReceived = 2, kVoided = 3, kVoidedToo = 4 };

// PORDERLOG.ACTION.
enum LogAction {
    kLogDeleted = 1,
    kLogVoidedOrItemEdited = 2,
    kLogReceiptReversed = 3,
    kLogCreated = 5,
    kLogIssued = 6,
    kLogItemReceived = 7,
    kLogOrderEdited = 8,
    kLogItemReceiptReversed = 9,
};

// What the purchase order window fills in an order's header. The ship-to block of a new order comes from the
// outlet's options; the status, totals and invoice columns belong to the lifecycle commands below.
struct OrderFields
{
    QString id; // the order number users see; not blank, unique among orders
    int venid = 0;
    QDate orderDate;
    QDate dateExpected;
    QString shipMethod;
    Money shippingCost;
    double discount = 0; // percent of the item subtotal
    double tax1 = 0;     // percent of the discounted subtotal
    double tax2 = 0;
    QString terms;
    QString notes;
};

// What the item window fills in an item. Part number, description and category are copied from the part;
// the vendor is the order's vendor name.
struct ItemFields
{
    int pid = 0;
    int ordered = 0;
    Money cost;
    Money retail;
    int isNew = 1; // the condition, a key of PARTSSTATUS
    QString notes;
};

// The vendor's invoice a whole order is received against.
struct Invoice
{
    QString number; // not blank
    QString memo;
    QDate invoiceDate;
    QDate deliveredOn;
};

struct OrderTotals
{
    Money subtotal;
    Money grandTotal;
};

// Every command below works in one transaction of its own (or inside the caller's) and is all or nothing: a
// refused step or a database error leaves orders, items, receipts, log and stock as they were. A state-changing
// command first claims the order row with a conditional update on its status, so that a second workstation
// issuing, voiding or receiving the same order at the same moment is refused (WrongStatus, nothing changed)
// instead of counting the goods twice; only while the other workstation still holds the order is the second
// one's claim refused with the update conflict (rz::Error, "try again"). A refusal says why, read from the order
// while the command holds it: the status it found, or ChangedElsewhere when the second workstation waited for the
// first and lost. The windows word the reason; they do not read the status themselves. user is the current
// worker (WORKER.WID), written to the log and the receipts.

// A new Entered order with the ship-to block of the options and a "created" log row; returns its OID. Throws
// rz::Error for a blank or taken order number, or no vendor.
int createOrder(Session& session, const OrderFields& fields, int user);

// "Create Purchase Order..." of the suggested order list: a new Entered order to fields.venid (as createOrder)
// holding one item per part of that vendor that the list shows under its searches (fallen to its reorder point
// with nothing on order, and matching every search in use). Each item orders the list's TOORDER quantity (up to
// the part's maximum, or one more than the reorder point when the maximum is already reached); its cost and
// retail are the part's. The order and each item are logged as created. Returns the OID.
int createSuggestedOrder(Session& session, const OrderFields& fields, int user,
                         const QList<SuggestedSearch>& searches = {});

enum class OrderOutcome {
    Done,
    NotFound,
    WrongStatus, // the order is not in the status the command needs: nothing changed
    Refused,     // deleting or voiding an order with goods received against it
};

// Why a step changed nothing (or, for a receipt, what the counter is to hear): the reason the step found
// while it held the order, for the workspace to put into words.
enum class Why {
    Nothing,          // done, nothing to say
    Gone,             // the order or the item is no longer there
    Entered,          // the order is not issued yet
    Ordered,          // the order is issued already
    Received,         // the order is received already
    Voided,           // the order is marked voided
    GoodsReceived,    // goods received against the order stand: it cannot be deleted
    ItemsReceived,    // items of the order are still received: it cannot be voided
    ChangedElsewhere, // the order was as the step needs it, but another workstation held it and changed it first
    // Single items:
    CutToOrdered, // more received than ordered: the ordered quantity was booked
    NotInvoiced,  // issued, but not received against the vendor's invoice yet
    ItemNotOrdered,
    ItemNotReceived,
    ItemReceived,
    ItemOrdered,
};

// What a step of an order did: its outcome, and why it changed nothing. Compares as its outcome.
struct OrderResult
{
    OrderOutcome outcome = OrderOutcome::Done;
    Why why = Why::Nothing;
    operator OrderOutcome() const { return outcome; }
};

// The steps a user can take on a whole order, as far as the order's status decides them.
enum class OrderStep { Edit, AddItems, Issue, Void, Receive, Reverse, Delete, Print };

// Whether the step can be taken on the order as it stands now, and why not: asked before the question or the
// window that comes first, so that neither opens for nothing. Reads only; the step itself claims the order and
// decides again when it runs, and a refusal then means that another workstation changed the order meanwhile.
Why whyNot(Session& session, int oid, OrderStep step);

// What "Delete" does to an order as it stands: reverses the receipt of a Received order, voids an Ordered one,
// deletes an Entered one (also one marked voided by 4). Nothing for an order marked voided by 3 (why: Voided) or
// one that is gone. Reads only.
struct Removal
{
    std::optional<OrderStep> step;
    Why why = Why::Nothing;
};
Removal removalOf(Session& session, int oid);

// Changes the header of an Entered order, logs "order edited" and recomputes the totals. An order that has
// been processed cannot be changed (WrongStatus). Throws rz::Error as createOrder does.
OrderResult editOrder(Session& session, int oid, const OrderFields& fields, int user);

// Deletes an Entered order (status 0, empty or 4) with all its items and logs "deleted". Refused when
// anything of it was ever received and the receipt stands.
OrderResult deleteOrder(Session& session, int oid, int user);

// Adds an item to an Entered order, logs "item added" and recomputes the totals; returns the ODID, or 0 when
// the order is not Entered. Throws rz::Error when the part does not exist or the quantity is below 0.
int addItem(Session& session, int oid, const ItemFields& fields, int user);

// Changes an item of an Entered order, logs "item edited" and recomputes the totals. Throws rz::Error as addItem
// does.
OrderResult editItem(Session& session, int odid, const ItemFields& fields, int user);

// The little that can change on an item of a processed order: its memo, and for a received item its condition
// (isNew; ignored for an item that is only ordered). Logs "item edited". Quantities, part and prices stay.
OrderOutcome annotateItem(Session& session, int odid, int isNew, const QString& notes, int user);

// Deletes an item that has not been received: an issued item's quantity leaves ONORDER first. Logs 2 for an
// issued item, 1 otherwise, and recomputes the totals. A received item is Refused.
OrderResult deleteItem(Session& session, int odid, int user);

// "Order": Entered → Ordered. The order date becomes today, every item is marked ordered with today's date
// and time, and its quantity goes on order. Logs "issued".
OrderResult issueOrder(Session& session, int oid, int user);

// Void of an Ordered order: back to Entered with today's order date; the items' quantities leave ONORDER and
// the items are no longer ordered. Logs "voided". Refused while any item of it is still received (an order
// Ordered again after one of its items was un-received).
OrderResult voidOrder(Session& session, int oid, int user);

// Receives an Ordered order against the vendor's invoice: each ordered item not received yet has its quantity
// moved from ONORDER into QTY, the part's cost becomes the item's cost (the cost before kept in the item's
// PREVCOST), and a receipt row is written per item. Items still received (the order went back to Ordered when
// another item was un-received) keep their receipt. Throws rz::Error for a blank invoice number. No log row.
OrderResult receiveOrder(Session& session, int oid, const Invoice& invoice, int user);

// Reverses the receipt of a Received order: back to Ordered, each received item's QTYREC leaves QTY and what
// the receipt took off order (its ORDERED, also after a correction of the received quantity) goes back on
// order, the part's cost returns to PREVCOST, the item's receipts are marked voided. The order keeps its
// invoice; the items lose their invoice number, received quantity and vendor's price. Logs "receipt reversed".
OrderResult reverseReceipt(Session& session, int oid, int user);

enum class ItemOutcome {
    Done,
    CutToOrdered, // more received than ordered: the ordered quantity was booked
    NotFound,
    NotIssued,   // the order is not issued (Entered or voided)
    NotInvoiced, // issued, but not received against the vendor's invoice yet: single items are booked only after
    NotOrdered,  // the item was never issued to the vendor
    NotReceived, // un-receiving an item that is not received
    Received,    // issuing an item that has been received
    AlreadyOrdered,
    OrderReceived, // issuing an item of an order received (or marked voided) as a whole
};

// The reason an item's outcome carries, as the workspace words it.
Why whyOf(ItemOutcome outcome);

// Whether one item can be received or corrected now: Done, or the refusal receiveItem would give (the order
// not issued, issued but not received against the vendor's invoice yet, the item never issued). Reads only.
ItemOutcome receivable(Session& session, int odid);

// Books or corrects one item of a Received order (or a still received item of one Ordered again after another
// item was un-received): its received quantity (at most the ordered one), the
// vendor's price and the day. The first receipt of the item moves it from ONORDER into QTY; a correction moves
// only the difference into QTY. The part's cost becomes the vendor's price; a receipt row is written and the
// item receipt logged. notes, when given, become the item's memo. Throws rz::Error for a negative quantity.
ItemOutcome receiveItem(Session& session, int odid, int quantity, Money price, const QDate& received, int user,
                        const std::optional<QString>& notes = std::nullopt);

// Reverses one received item of a Received order (or of one Ordered again after another item was
// un-received): its received quantity leaves QTY, the ordered one goes back on order, the part's cost returns
// to PREVCOST and the item's receipts are marked voided; the item shows nothing received at no price and no
// invoice, and the order is Ordered again, waiting for that item. Logged.
ItemOutcome unreceiveItem(Session& session, int odid, int user);

// Issues one item of an Ordered order that is not yet ordered: its quantity goes on order. Logged. Refused
// with NotIssued while the order is Entered, with OrderReceived once it is received or marked voided.
ItemOutcome issueItem(Session& session, int odid, int user);

// What the user is told when a command found the order no longer in the status the user saw (statusSeen) when
// choosing it: the command returned WrongStatus or NotFound because another workstation got there first. Read
// from the order as it stands now, it says what that workstation did: "This purchase order was received on
// another workstation a moment ago; nothing was changed here." (issued, received, voided, deleted; the receipt
// reversed).
QString changedElsewhereText(Session& session, int oid, int statusSeen);

// The order's totals from its items: the subtotal of ORDERED × COST, less the discount, plus both taxes on the
// discounted subtotal and the shipping. A discount or tax rate of 0 or less counts as an amount, not a rate.
OrderTotals computeTotals(Session& session, int oid);
// Stores computeTotals in SUBTOTAL and GRANDTOTAL.
OrderTotals storeTotals(Session& session, int oid);

} // namespace purchasing
} // namespace rz
