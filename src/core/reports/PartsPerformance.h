#pragma once

#include "core/base/Money.h"

#include <QString>
#include <QVector>

namespace rz {

class Session;

namespace reports {

struct DateRange;

// What the parts sold on the completed work orders of a range brought in against what they cost the shop.
struct PartPerformance
{
    int pid = 0;
    QString number;      // the part number; empty for a part no longer in the inventory
    QString description; // the part's, or the line's when the part is gone
    QString category;    // empty when the part has none
    int quantity = 0;
    Money revenue; // the lines' amounts as charged
    Money cost;    // quantity at the part's cost price
    Money margin() const { return revenue - cost; }
    // The margin as a percentage of the revenue; 0 when nothing was charged.
    double marginPercent() const { return margin().percentOf(revenue); }
};

struct CategoryPerformance
{
    QString category;
    int parts = 0; // different parts sold
    int quantity = 0;
    Money revenue;
    Money cost;
    Money margin() const { return revenue - cost; }
    double marginPercent() const { return margin().percentOf(revenue); }
};

struct InventoryPerformance
{
    QVector<PartPerformance> parts;          // highest margin first
    QVector<CategoryPerformance> categories; // highest margin first
    int quantity = 0;
    Money revenue;
    Money cost;
    Money margin() const { return revenue - cost; }
    double marginPercent() const { return margin().percentOf(revenue); }
};

// Only the lines of completed work orders whose completion falls in the range count; one consistent view.
InventoryPerformance inventoryPerformance(Session& session, const DateRange& range);

} // namespace reports
} // namespace rz
