#pragma once

#include "core/base/Money.h"

#include <QDate>
#include <QString>
#include <QVariant>

namespace rz {

class RecordDataset;
class RecordHelpers;
class Session;

namespace inventory {

// The part window's price rules. The two derive each other when the user leaves a box: a markup left gives
// the selling price, a selling price left gives the markup. A cost of 0 says nothing about either, so it
// leaves the other one as it was (a part whose cost is not known yet keeps the price it sells at).

// Leaving the markup: the cost plus markup percent of it, to the cent (halves away from zero). Cost 40,
// markup 25 gives 50. Throws rz::Error for a markup or a price beyond what the program holds.
Money sellingPriceFromMarkup(Money cost, double markup, Money sellingNow);

// Leaving the selling price: how many percent the price lies above the cost (below: negative). The figure
// keeps the fewest decimals that give the same selling price back when the markup is left again, so 40 to 60
// is 50, 3 to 4 is 33.3 and 3000 to 4000 is 33.3333. A markup that gives that selling price already is kept.
double markupFromSellingPrice(Money cost, Money selling, double markupNow);

// The markup the part's stored prices give: a receipt at a new cost changes the cost and leaves the selling
// price, so the stored markup no longer says how far the price lies above the cost. The stored markup is kept
// when it gives the selling price (or when there is no cost to measure against).
QVariant markupOfStoredPrices(const QVariant& cost, const QVariant& selling, const QVariant& storedMarkup);

// Opening the part window on the current row of the shared parts dataset (parts): the parts' key generator is brought
// up to the table (on every opening). A row without a part number is a new part: it is offered the part number after
// the highest key, the condition "New" and 0 for every quantity and price, and is bought today. True for a new part.
bool openPartRecord(Session& session, RecordDataset& parts, const QDate& today);

// The warning that refuses the part window's "&Ok", or an empty text. Checked in this order: a blank part
// number, then a part number that another part carries (compared without its surrounding blanks). pid is the
// key of the row being edited (null or 0 for a new part), so a part keeps its own number.
QString partNumberRefusal(RecordHelpers& helpers, const QString& typedNumber, const QVariant& pid);

// The warning that refuses a part whose boxes are stored in the row but whose lead time is empty, or an empty
// text: a part needs the days its vendor takes to deliver (0 when they are not known), and one without them
// could not be kept.
QString leadTimeRefusal(const RecordDataset& parts);

// After the checks: a new part draws its key, and a stock figure left empty (in stock, minimum, maximum,
// re-order point) is 0, as a new part starts: an empty one would drop the part from the suggested order list.
void settlePart(Session& session, RecordDataset& parts);

} // namespace inventory
} // namespace rz
