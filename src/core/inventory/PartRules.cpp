#include "core/inventory/PartRules.h"

#include "core/base/Catalogue.h"
#include "core/base/Error.h"
#include "core/data/Numbering.h"
#include "core/data/RecordDataset.h"
#include "core/data/RecordHelpers.h"
#include "core/data/Schema.h"
#include "core/app/SharedDatasets.h"

#include <cmath>

namespace rz::inventory {

namespace {

constexpr int kPartNumbering = static_cast<int>(NumberKind::Part);
// More decimals than this say nothing a shop can see in a price.
constexpr int kMostMarkupDecimals = 10;

// Every quantity and price a new part starts from: nothing is in stock, nothing is priced yet.
const char* const kStartsAtZero[] = {"QTY",       "TAX",    "MINIMUM", "MAXIMUM", "MARKUP", "COST",    "SELL",
                                     "WHOLESALE", "ONHOLD", "ONORDER", "REORDER", "SOLD",   "LEADTIME"};

// The stock figures the suggested order list reads: empty means none.
const char* const kStockFigures[] = {"QTY", "MINIMUM", "MAXIMUM", "REORDER"};

double roundedTo(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    return std::round(value * scale) / scale;
}

} // namespace

Money sellingPriceFromMarkup(Money cost, double markup, Money sellingNow)
{
    if (cost.isZero())
        return sellingNow;
    return cost.percent(100.0 + markup);
}

double markupFromSellingPrice(Money cost, Money selling, double markupNow)
{
    if (cost.isZero())
        return markupNow;
    // Passing through the selling price changes nothing that agrees with it already: 12.345 % on 19.99 is 22.46,
    // and stays 12.345 rather than becoming the 12.36 that 22.46 would give on its own.
    try {
        if (cost.percent(100.0 + markupNow) == selling)
            return markupNow;
    } catch (const rz::Error&) {
        // A markup beyond any price agrees with none.
    }
    const double exact = selling.percentOf(cost) - 100.0;
    for (int decimals = 0; decimals <= kMostMarkupDecimals; ++decimals) {
        const double shown = roundedTo(exact, decimals);
        try {
            if (cost.percent(100.0 + shown) == selling)
                return shown;
        } catch (const rz::Error&) {
            break; // a markup beyond what a price can take: the figure itself is all there is
        }
    }
    return exact;
}

QVariant markupOfStoredPrices(const QVariant& cost, const QVariant& selling, const QVariant& storedMarkup)
{
    if (cost.isNull() || selling.isNull())
        return storedMarkup;
    try {
        const Money costMoney = Money::fromStored(cost);
        if (costMoney.isZero())
            return storedMarkup;
        const double markup = markupFromSellingPrice(costMoney, Money::fromStored(selling), storedMarkup.toDouble());
        if (!storedMarkup.isNull() && markup == storedMarkup.toDouble())
            return storedMarkup;
        return markup;
    } catch (const rz::Error&) {
        return storedMarkup; // a stored price that is no amount: nothing to measure
    }
}

bool openPartRecord(Session& session, RecordDataset& parts, const QDate& today)
{
    const int highest = numbering::synchronizeKey(session, QStringLiteral("PID"), QStringLiteral("PARTS"));
    if (!parts.value(QStringLiteral("ID")).toString().trimmed().isEmpty())
        return false;
    parts.setValue(QStringLiteral("ID"),
                   numbering::displayNumber(session, kPartNumbering, QString::number(highest + 1)));
    parts.setValue(QStringLiteral("DATEBOUGHT"), today);
    parts.setValue(QStringLiteral("ISNEW"), 1);
    for (const char* column : kStartsAtZero) {
        const schema::Column* c = parts.table().column(QLatin1String(column));
        parts.setValue(QLatin1String(column), c->type == schema::ColumnType::Double ? QVariant(0.0) : QVariant(0));
    }
    return true;
}

QString partNumberRefusal(RecordHelpers& helpers, const QString& typedNumber, const QVariant& pid)
{
    const QString number = typedNumber.trimmed();
    if (number.isEmpty())
        return catalogue::text(Text::IdLeftBlank);
    // Keys start at 1, so 0 means that no part carries the number.
    const int owner =
        helpers.lookUpInteger(QStringLiteral("id"), QStringLiteral("Parts"), number, QStringLiteral("pid"));
    if (owner != 0 && owner != pid.toInt())
        return catalogue::text(Text::CodeExists);
    return {};
}

QString leadTimeRefusal(const RecordDataset& parts)
{
    if (!parts.value(QStringLiteral("LEADTIME")).isNull())
        return {};
    return QStringLiteral("\"Lead Time(days)\" cannot be left empty: please type the days the vendor needs to "
                          "deliver, 0 when they are not known.");
}

void settlePart(Session& session, RecordDataset& parts)
{
    for (const char* column : kStockFigures)
        if (parts.value(QLatin1String(column)).isNull())
            parts.setValue(QLatin1String(column), 0);
    if (parts.value(QStringLiteral("PID")).toInt() == 0)
        parts.setValue(QStringLiteral("PID"),
                       numbering::nextKey(session, schema::generatorBaseFor(QStringLiteral("PARTS"))));
}

} // namespace rz::inventory
