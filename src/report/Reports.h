#pragma once

#include "core/reports/RevenueOverTime.h"
#include "report/ReportLayout.h"

#include <QString>
#include <QVector>
#include <optional>

namespace rz {
class Session;
namespace reports {
struct DateRange;
}
} // namespace rz

namespace rz::report {

// The reports a user runs from the report list (and the administration tool by name).
enum class ReportKind {
    WorkOrderRevenue,
    InventoryReport,
    Customers,
    CustomersDebt,
    VendorsReport,
    TechPerformance,
    TechReport,
    InventoryPerformance,
    BalanceSheet,
    RevenueChart,
};

struct ReportInfo
{
    ReportKind kind;
    const char* name;  // the name it is run by: "WorkOrderRevenue", "Customers", ...
    const char* entry; // its entry in the report list: "Workorder Revenue", "Customers List", ...
    bool usesRange;    // reads the completed work orders of a date range
};

const QVector<ReportInfo>& listedReports();
// By run name or report list entry, without regard to case.
std::optional<ReportInfo> findReport(const QString& name);

// A listed report with its data, read in one consistent view that it keeps while it is rendered. range is
// needed by the reports that use one.
Report makeReport(Session& session, ReportKind kind, const reports::DateRange* range = nullptr);

// "RevenueChart": the takings of the periods read for range, told by grain, as a table under the place of the
// picture "chart", which the program fills with the chart of the same figures (the administration tool
// writes the table alone).
Report revenueChartReport(const reports::DateRange& range, reports::Grain grain,
                          const QVector<reports::RevenuePeriod>& periods);

// "Orders" (Purchase Orders): one purchase order with its items, by OID. Throws rz::Error when there is none.
Report purchaseOrderReport(Session& session, int oid);

// "Workorders": a work order as the invoice the customer takes home, by WORKID. Read in the running command's
// transaction when there is one, so a work order printed from its window shows its lines as they are now.
// Throws rz::Error when there is none.
Report workOrderReport(Session& session, int workId);

} // namespace rz::report
