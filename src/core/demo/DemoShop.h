#pragma once

// The inside of the demonstration generator: what its parts share while they write one shop.

#include "core/base/Money.h"
#include "core/data/Numbering.h"
#include "core/data/Session.h"
#include "core/demo/DemoGenerator.h"

#include <QDate>
#include <QString>
#include <QVariantList>
#include <functional>
#include <optional>
#include <vector>

namespace rz::demo {

// An item on the shelves as a parts line takes it.
struct ShelfItem
{
    QString description;
    Money sell;
};

// What the history of the work orders needs to know of the shop; filled in as the shop is written.
struct Shop
{
    DemoSize size;
    QDate firstDay, lastDay;
    std::vector<qint64> openDays; // julian days on which the shop works
    // The display numbers' prefixes and widths, per NumberKind, as the options row holds them.
    QString prefix[6];
    int width[6] = {};
    // The tax rates as the program loads them at login.
    double tax1Rate = 0, tax2Rate = 0;
    std::vector<int> openUsers, completeUsers; // workers with the right to open, to complete work orders
    std::vector<ShelfItem> parts;
    std::vector<std::vector<int>> partsOfTemplate; // per kPartTemplates entry, its items
    std::vector<int> owner;                        // per vehicle, its customer's index
    std::vector<qint64> firstVisit;                // per vehicle, julian day; 0 before its first work order
    std::vector<qint64> lastService;               // per vehicle, julian day

    QString displayNumber(NumberKind kind, int key) const;
    QDate dayAt(int index) const { return QDate::fromJulianDay(openDays[static_cast<size_t>(index)]); }
};

// Writes the rows in long transactions and reports the progress. Every commit writes the changed pages to
// disk there and then (the database file has forced writes on), which costs more than the rows themselves; a
// demonstration file is thrown away when its run fails, so large transactions lose nothing.
class Writer
{
public:
    Writer(Session& session, const std::function<void(qint64, qint64)>& progress);

    Session& session() { return m_session; }
    void begin();
    void commit();
    void insert(const QString& sql, const QVariantList& values);
    // Keeps transactions to a size the engine handles well; called between whole records.
    void commitNowAndThen();
    void setTotal(qint64 total) { m_total = total; }
    void advance(qint64 units = 1);
    void finish();

private:
    Session& m_session;
    const std::function<void(qint64, qint64)>& m_progress;
    // A failure leaves the open transaction to its guard, which rolls it back.
    std::optional<TransactionGuard> m_transaction;
    qint64 m_rowsSinceCommit = 0;
    qint64 m_done = 0, m_total = 0;
};

QString text(const char* s);
// The value when it is present, else NULL.
QVariant orNull(bool present, const QVariant& value);
// "insert into TABLE (COLUMNS) values (?, ...)": one place for each column.
QString insertStatement(const char* table, const char* columns);

// The work orders of the shop's history, day by day, with their lines, payments, account changes and
// completions; then every customer's account stands where those changes left it, and every vehicle's first
// visit and last service are known. The customers must be written already.
void writeWorkOrders(Shop& shop, Writer& writer);

} // namespace rz::demo
