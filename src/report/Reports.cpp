/*
 * Builds every report the application prints: a layout of elements (titles, lines, pairs, bands,
 * records, blocks, pictures, summaries) and the ReportData they are filled from, as named
 * parameters and named row sources. The figure reports (revenue, performances, balance sheet,
 * chart) get their numbers first from the core reports functions and hand band rows over as
 * ListRowSource lists. The list reports and the line items of a work order or purchase order get
 * SqlRowSource queries, which receive the one shared ReadView. makeReport picks a builder by
 * ReportKind and insists on a date range only where the builder uses one. The document builders
 * read the options row and the record's row before adjusting labels, because those adjustments
 * read the parameters just set.
 */
#include "report/Reports.h"

#include "core/base/Clock.h"
#include "core/base/Error.h"
#include "core/data/Session.h"
#include "core/reports/BalanceSheet.h"
#include "core/reports/DateRange.h"
#include "core/reports/PartsPerformance.h"
#include "core/reports/ReportFigures.h"
#include "core/app/SharedDatasets.h"
#include "core/workorders/Estimates.h"
#include "core/workorders/WorkOrderTotals.h"
#include "report/ReportValues.h"
#include "report/RowSource.h"

#include <QLocale>
#include <cmath>

namespace rz::report {

namespace {

// Short names for the two formats that the pair and column tables below repeat most.
constexpr Format M = Format::Money;
constexpr Format N = Format::Number;

// A column's value is either a bare column name of the band's row source ("QTY") or a template
// with {NAME} placeholders ("{FIRSTNAME} {LASTNAME}"). Left alignment and text format are the
// defaults, so only figure columns pass the last two arguments.
Column col(const QString& caption, const QString& value, double width, Align align = Align::Left,
           Format format = Format::Text)
{
    return {caption, value, width, align, format};
}

// The outlet's options row as parameters named O_ + the column ("O_COMPANYNAME", "O_TAX1NAME"), apart from
// the names of the printed record.
void readOptions(ReadView& view, ReportData& data)
{
    // "first 1" reads at most one options row. When the table has none, each column the result
    // still reports is set to a null value, so every O_ name stays defined for the templates.
    const db::QueryResult options = view.query(QStringLiteral("select first 1 * from OPTIONS"));
    // The prefix is what turns TAX1NAME into O_TAX1NAME, the name revenueReport's labels and
    // taxLabel look up.
    for (int c = 0; c < options.columns.size(); ++c)
        data.set(QStringLiteral("O_") + options.columns[c], options.isEmpty() ? QVariant() : options.rows[0][c]);
}

// One row's columns as parameters.
void readRow(ReadView& view, ReportData& data, const QString& sql, const QVariantList& values, const QString& missing)
{
    // Only the first row is used. A missing record throws the caller's message, so the report
    // stops before any of its layout is written.
    const db::QueryResult row = view.query(sql, values);
    if (row.isEmpty())
        throw rz::Error(missing);
    for (int c = 0; c < row.columns.size(); ++c)
        data.set(row.columns[c], row.rows[0][c]);
}

// The outlet's address block for the header of a purchase order or work order. The first three
// entries are bare parameter names and the rest are templates, so the city line comes out as
// "{O_CITY}, {O_STATE} {O_ZIP}" filled.
const QStringList kOutletLines = {QStringLiteral("O_COMPANYNAME"), QStringLiteral("O_ADDRESS"),
                                  QStringLiteral("O_ADDRESS2"),    QStringLiteral("{O_CITY}, {O_STATE} {O_ZIP}"),
                                  QStringLiteral("{O_PHONE}"),     QStringLiteral("{O_EMAIL}")};

// Builds a report of fixed figures only: five pairs sections whose values are parameter names,
// with no band and no row source.
Report revenueReport(Session& session, ReadView& view, const reports::DateRange& range)
{
    Report r;
    r.layout.name = QStringLiteral("WorkOrderRevenue");
    r.layout.title = QStringLiteral("Workorder Revenue");
    r.layout.elements = {
        title(QStringLiteral("Workorder Revenue")),
        line(QStringLiteral("{DateRange}")),
        pairs(QStringLiteral("Collections"), {{"Cash:", "Cash", M},
                                              {"Change Paid Out:", "Change", M},
                                              {"Net Cash:", "NetCash", M},
                                              {"Credit/Debit Cards", "Cards", M},
                                              {"Check/E-Check:", "Checks", M},
                                              {"Coupons:", "Coupons", M},
                                              {"Paypal:", "Paypal", M},
                                              {"Total Collected:", "subtotalcollections", M},
                                              {"Account Credits:", "NetPayable", M},
                                              {"Total Revenue:", "TotalCollections", M}}),
        pairs(QStringLiteral("Revenue Summary"), {{"Parts Total:", "PartsTotal", M},
                                                  {"Labor Total", "LaborTotal", M},
                                                  {"Miscellaneous", "MiscTotal", M},
                                                  {"Sub Total:", "RevTotal", M}}),
        pairs(QStringLiteral("Expenditure Summary"), {{"Discounts:", "Discounts", M},
                                                      {"{O_TAX1NAME}", "Tax1", M},
                                                      {"{O_TAX2NAME}", "Tax2", M},
                                                      {"Expenditure Total", "TotalExpenditure", M}}),
        pairs(QStringLiteral("Net Revenue"), {{"Net Revenue:", "NetRevenue", M}}),
        pairs(QStringLiteral("Customer Account Activity Summary"),
              {{"Total Account Receivables (Account Debits):", "AccReceivables", M},
               {"Total Account Payables (Account Credits):", "AccPayables", M}}),
    };
    // The options have to be read before the label loop below, which fills {O_TAX1NAME} and
    // {O_TAX2NAME} from them. Pairs built from one list keep it in e.left, which is why only the
    // left lists are searched.
    readOptions(view, r.data);
    // The tax names are labels: filled from the options when the layout is read.
    for (Element& e : r.layout.elements)
        for (Pair& p : e.left)
            if (p.label.startsWith(QLatin1Char('{')))
                p.label = Scope(r.data).fill(p.label);
    // Fills the "{DateRange}" line of the layout with the range's own text.
    r.data.set(QStringLiteral("DateRange"), range.text);
    // revenueParameters yields name and amount pairs whose names are the values of the pairs above
    // ("Cash", "NetCash", ...), so renaming one side means renaming the other. Each Money amount
    // goes in as a double for the Money format.
    for (const auto& [name, amount] : reports::revenueParameters(reports::revenueFigures(session, range)))
        r.data.set(name, amount.toDouble());
    return r;
}

// Builds a band over rows computed up front by technicianPerformance. The summary counts and
// totals that band through the {#count}, {#sum:A1} and {#money:A2} aggregates.
Report techPerformanceReport(Session& session, const reports::DateRange& range)
{
    Report r;
    r.layout.name = QStringLiteral("TechPerformance");
    r.layout.title = QStringLiteral("Technician Performance Report");
    r.layout.elements = {
        title(QStringLiteral("Technician Performance Report")),
        line(QStringLiteral("{DateRange}")),
        band(QStringLiteral("Technicians"), QStringLiteral("techperf"),
             {col("Tech ID", "ID", 1.2), col("Name", "{FIRSTNAME} {LASTNAME}", 2.6), col("Title", "TITLE", 1.6),
              col("Department", "NAME", 1.8), col("Hours", "A1", 1, Align::Right, N),
              col("Revenue", "A2", 1.3, Align::Right, M)}),
        summary(QStringLiteral("Summary"), {{"Total Number:", "{#count}"},
                                            {"Total Hours:", "{#sum:A1}", N},
                                            {"Total Labor Revenue:", "{#money:A2}", M}}),
    };
    r.data.set(QStringLiteral("DateRange"), range.text);
    // Each row's values follow the order of the column list given to the source below: TECHID, ID,
    // names, title, department, then A1 (hours) and A2 (labor value). TECHID is carried in the row
    // though no column prints it.
    QVector<db::Row> rows;
    for (const reports::TechnicianFigures& t : reports::technicianPerformance(session, range))
        rows.append(
            {t.techid, t.number, t.firstName, t.lastName, t.title, t.department, t.hours, t.laborValue.toDouble()});
    r.data.sources.insert(QStringLiteral("techperf"),
                          std::make_shared<ListRowSource>(
                              QStringList{"TECHID", "ID", "FIRSTNAME", "LASTNAME", "TITLE", "NAME", "A1", "A2"}, rows));
    return r;
}

// A margin percentage as printed: always two decimals, so that the column's figures line up.
QString percentFigure(double percent)
{
    // Rounds to hundredths, then prints exactly two decimals: 33.333 becomes round(3333.3) / 100 =
    // 33.33, printed "33.33", and 7.5 prints as "7.50". The result is a string, which is why the
    // Margin % columns use the text format and a "{MARGINPCT}%" template.
    return QString::number(std::round(percent * 100) / 100, 'f', 2);
}

// Builds two bands over lists computed by inventoryPerformance, one row per part and one per
// category, and a totals section filled from the computation itself rather than by summing a band.
Report inventoryPerformanceReport(Session& session, const reports::DateRange& range)
{
    Report r;
    r.layout.name = QStringLiteral("InvPerformance");
    r.layout.title = QStringLiteral("Inventory Performance Report");
    // The five figure columns are appended to both bands' leading columns, so the part and
    // category bands print the same figures under the same captions.
    const QVector<Column> figures = {
        col("Qty", "QTY", 0.7, Align::Right, N), col("Revenue", "REVENUE", 1.2, Align::Right, M),
        col("Cost", "COST", 1.2, Align::Right, M), col("Margin", "MARGIN", 1.2, Align::Right, M),
        col("Margin %", "{MARGINPCT}%", 1.3, Align::Right)};
    r.layout.elements = {
        title(QStringLiteral("Inventory Performance Report")),
        line(QStringLiteral("{DateRange}")),
        line(QStringLiteral("Parts on the completed work orders, best margin first; cost at each part's cost price"),
             Align::Left),
        band(QStringLiteral("Parts"), QStringLiteral("parts"),
             QVector<Column>{col("Part #", "ID", 1.1), col("Description", "DESCRIPTION", 2.3),
                             col("Category", "CATEGORY", 1.4)} +
                 figures),
        band(QStringLiteral("Categories"), QStringLiteral("categories"),
             QVector<Column>{col("Category", "CATEGORY", 4.4), col("Parts", "PARTS", 0.7, Align::Right, N)} + figures),
        summary(QStringLiteral("Totals"), {{"Parts Sold:", "PARTCOUNT", N},
                                           {"Quantity:", "QUANTITY", N},
                                           {"Revenue:", "REVENUE", M},
                                           {"Cost:", "COST", M},
                                           {"Margin:", "MARGIN", M},
                                           {"Margin %:", "{MARGINPCT}%", Format::Text}}),
    };
    const reports::InventoryPerformance p = reports::inventoryPerformance(session, range);
    // An empty category prints as this text in both bands, so a part's row and its category's row
    // show the same name.
    const QString noCategory = QStringLiteral("(no category)");
    // Each row's values follow the column list given to the "parts" source below. PID is carried
    // but not printed, and MARGINPCT is already the two-decimal string.
    QVector<db::Row> parts;
    for (const reports::PartPerformance& part : p.parts)
        parts.append({part.pid, part.number, part.description, part.category.isEmpty() ? noCategory : part.category,
                      part.quantity, part.revenue.toDouble(), part.cost.toDouble(), part.margin().toDouble(),
                      percentFigure(part.marginPercent())});
    // Each category row has one value fewer than a part row: no PID, ID or description, but a
    // PARTS count after the category.
    QVector<db::Row> categories;
    for (const reports::CategoryPerformance& c : p.categories)
        categories.append({c.category.isEmpty() ? noCategory : c.category, c.parts, c.quantity, c.revenue.toDouble(),
                           c.cost.toDouble(), c.margin().toDouble(), percentFigure(c.marginPercent())});
    r.data.sources.insert(QStringLiteral("parts"),
                          std::make_shared<ListRowSource>(QStringList{"PID", "ID", "DESCRIPTION", "CATEGORY", "QTY",
                                                                      "REVENUE", "COST", "MARGIN", "MARGINPCT"},
                                                          parts));
    r.data.sources.insert(
        QStringLiteral("categories"),
        std::make_shared<ListRowSource>(
            QStringList{"CATEGORY", "PARTS", "QTY", "REVENUE", "COST", "MARGIN", "MARGINPCT"}, categories));
    r.data.set(QStringLiteral("DateRange"), range.text);
    // The totals section reads these parameters by name. PARTCOUNT is the number of part rows,
    // converted from a size to an int.
    r.data.set(QStringLiteral("PARTCOUNT"), static_cast<int>(p.parts.size()));
    r.data.set(QStringLiteral("QUANTITY"), p.quantity);
    r.data.set(QStringLiteral("REVENUE"), p.revenue.toDouble());
    r.data.set(QStringLiteral("COST"), p.cost.toDouble());
    r.data.set(QStringLiteral("MARGIN"), p.margin().toDouble());
    r.data.set(QStringLiteral("MARGINPCT"), percentFigure(p.marginPercent()));
    return r;
}

// Builds a pairs-only report. The range is used only for its end date in the "For" line, while
// every figure comes from balanceSheet(session), which takes no date, as the layout's note says.
Report balanceSheetReport(Session& session, const reports::DateRange& range)
{
    Report r;
    r.layout.name = QStringLiteral("BalanceSheet");
    r.layout.title = QStringLiteral("Truncated Balance Sheet");
    r.layout.elements = {
        title(QStringLiteral("Truncated Balance Sheet")),
        line(QStringLiteral("For {SheetDate}")),
        line(QStringLiteral("Balances as at {PrintedOn}")),
        line(QStringLiteral("The database keeps no history of account balances or stock: every figure below is "
                            "as it stands on the day printed."),
             Align::Left),
        pairs(QStringLiteral("Assets"), {{"Owed by customers:", "OWEDBYCUSTOMERS", M},
                                         {"Customers owing:", "CUSTOMERSOWING", N},
                                         {"Stock at cost:", "STOCKATCOST", M},
                                         {"Parts in stock:", "PARTSINSTOCK", N},
                                         {"Units in stock:", "UNITSINSTOCK", N},
                                         {"Total assets:", "ASSETS", M}}),
        pairs(QStringLiteral("Liabilities"), {{"Owed to customers (account credits):", "OWEDTOCUSTOMERS", M},
                                              {"Customers in credit:", "CUSTOMERSINCREDIT", N},
                                              {"Total liabilities:", "LIABILITIES", M}}),
        pairs(QStringLiteral("Net"), {{"Assets less liabilities:", "NET", M}}),
        pairs(QStringLiteral("On order (not yet received, not in the totals)"),
              {{"Stock on order at cost:", "ONORDERATCOST", M},
               {"Purchase items on order:", "ITEMSONORDER", N},
               {"Units on order:", "UNITSONORDER", N}}),
        pairs(QStringLiteral("Stock below zero (not valued)"),
              {{"Parts below zero:", "PARTSBELOWZERO", N}, {"Units short:", "UNITSBELOWZERO", N}}),
    };
    const reports::BalanceSheet b = reports::balanceSheet(session);
    // A default-constructed QLocale, so both dates are printed in the long date format of the
    // application's default locale.
    const QLocale locale;
    r.data.set(QStringLiteral("SheetDate"), locale.toString(range.to, QLocale::LongFormat));
    r.data.set(QStringLiteral("PrintedOn"), locale.toString(clock::today(), QLocale::LongFormat));
    // The totals (assets, liabilities, net) come from the BalanceSheet's own methods, so the
    // report prints the same sums the core computes.
    r.data.set(QStringLiteral("OWEDBYCUSTOMERS"), b.owedByCustomers.toDouble());
    r.data.set(QStringLiteral("CUSTOMERSOWING"), b.customersOwing);
    r.data.set(QStringLiteral("STOCKATCOST"), b.stockAtCost.toDouble());
    r.data.set(QStringLiteral("PARTSINSTOCK"), b.partsInStock);
    r.data.set(QStringLiteral("UNITSINSTOCK"), b.unitsInStock);
    r.data.set(QStringLiteral("ASSETS"), b.assets().toDouble());
    r.data.set(QStringLiteral("OWEDTOCUSTOMERS"), b.owedToCustomers.toDouble());
    r.data.set(QStringLiteral("CUSTOMERSINCREDIT"), b.customersInCredit);
    r.data.set(QStringLiteral("LIABILITIES"), b.liabilities().toDouble());
    r.data.set(QStringLiteral("NET"), b.net().toDouble());
    r.data.set(QStringLiteral("ONORDERATCOST"), b.onOrderAtCost.toDouble());
    r.data.set(QStringLiteral("ITEMSONORDER"), b.itemsOnOrder);
    r.data.set(QStringLiteral("UNITSONORDER"), b.unitsOnOrder);
    r.data.set(QStringLiteral("PARTSBELOWZERO"), b.partsBelowZero);
    r.data.set(QStringLiteral("UNITSBELOWZERO"), b.unitsBelowZero);
    return r;
}

// Builds a records element keyed by CID, with VID as the detail key and the vehicle columns as a
// detail table under each customer. The left join gives a customer with no vehicle one row whose
// vehicle fields are null.
Report customersReport(const std::shared_ptr<ReadView>& view)
{
    Report r;
    r.layout.name = QStringLiteral("Customers");
    r.layout.title = QStringLiteral("Customers List");
    // Set false so that this layout is not saved as an OpenDocument text.
    r.layout.fitsTextDocument = false;
    Element list = records(QStringLiteral("Customer  Details"), QStringLiteral("customers"), QStringLiteral("CID"),
                           {{"Customer#:", "ID"},
                            {"Company Name:", "COMPANYNAME"},
                            {"First Name", "FIRSTNAME"},
                            {"Last Name:", "LASTNAME"},
                            {"Email", "EMAIL"}},
                           {{"Address 1:", "ADDRESS1"},
                            {"Address 2:", "ADDRESS2"},
                            {"City:", "CITY"},
                            {"State, Zip:", "{STATE}, {ZIP}"},
                            {"Tel:", "WORKTEL"},
                            {"Fax:", "FAXTEL"}});
    list.detailKey = QStringLiteral("VID");
    // The detail caption takes the outlet's business type from the options, which is why
    // readOptions runs below before the report is used.
    list.detailCaption = QStringLiteral("Customer  {O_THEBIZTYPE}");
    list.columns = {col("Registration#", "REG", 1.3), col("Make", "MAKE", 1.2),  col("Model", "MODEL", 1.2),
                    col("Color", "COLOR", 0.9),       col("Year", "TYEAR", 0.6), col("VIN/Serial Number", "VIN", 2)};
    r.layout.elements = {title(QStringLiteral("Customers")), line(generatedOnLine(), Align::Left), list,
                         summary(QStringLiteral("Summary"), {{"Total Number:", "{#count}"}})};
    readOptions(*view, r.data);
    // Sorted by the last name alone, the engine walks the last name index and brings each customer's vehicles
    // right after the customer: the first page of a long list is read at once, without sorting the whole list
    // first.
    r.data.sources.insert(
        QStringLiteral("customers"),
        std::make_shared<SqlRowSource>(
            view, QStringLiteral("select c.CID, c.ID, c.COMPANYNAME, c.FIRSTNAME, c.LASTNAME, c.EMAIL, c.ADDRESS1, "
                                 "c.ADDRESS2, c.CITY, c.STATE, c.ZIP, c.WORKTEL, c.FAXTEL, v.VID, v.REG, v.MAKE, "
                                 "v.MODEL, v.COLOR, v.TYEAR, v.VIN from CUSTOMERS c left join VEHICLES v on "
                                 "v.CID = c.CID order by c.LASTNAME")));
    return r;
}

// Builds a records report over every part, with its vendor, category, manufacturer and location
// names joined in; the left joins keep a part whose reference is empty.
Report inventoryReport(const std::shared_ptr<ReadView>& view)
{
    Report r;
    r.layout.name = QStringLiteral("InventoryReport");
    r.layout.title = QStringLiteral("Inventory Report");
    r.layout.fitsTextDocument = false;
    r.layout.elements = {
        title(QStringLiteral("Inventory Report")),
        line(generatedOnLine(), Align::Left),
        records(QStringLiteral("Part Details"), QStringLiteral("parts"), QStringLiteral("PID"),
                {{"Part #:", "ID"},
                 {"Name:", "DESCRIPTION"},
                 {"Vendor:", "THEVENDOR"},
                 {"Category:", "THECATEGORY"},
                 {"Manufacturer:", "THEMANUFACTURER"},
                 {"Location:", "THELOCATION"}},
                {{"Status:", "STATUSSTR"},
                 {"In Stock:", "QTY", N},
                 {"On Order:", "ONORDER", N},
                 {"Reorder Point:", "REORDER", N},
                 {"Cost:", "COST", M},
                 {"Selling Price::", "SELL", M}}),
        summary(QStringLiteral("Summary"), {{"Total Number:", "{#count}"}}),
    };
    // The four bound values are the texts for ISNEW values 1 to 4. QStringList::value gives an
    // empty string for an index past the list's end. Any other ISNEW yields a null STATUSSTR,
    // since the case has no else.
    const QStringList conditions = partConditions();
    // The casts give the bound parameters a type inside the select list. Ordering by PID after
    // DESCRIPTION gives parts with the same description a fixed order.
    r.data.sources.insert(
        QStringLiteral("parts"),
        std::make_shared<SqlRowSource>(
            view,
            QStringLiteral("select p.PID, p.ID, p.DESCRIPTION, ve.NAME as THEVENDOR, pc.NAME as THECATEGORY, "
                           "m.NAME as THEMANUFACTURER, l.NAME as THELOCATION, case p.ISNEW when 1 then "
                           "cast(? as varchar(20)) when 2 then cast(? as varchar(20)) when 3 then "
                           "cast(? as varchar(20)) when 4 then cast(? as varchar(20)) end as STATUSSTR, p.QTY, "
                           "p.ONORDER, p.REORDER, p.COST, p.SELL from PARTS p left join VENDORS ve on "
                           "ve.VENID = p.VENID left join PARTSCATS pc on pc.PCID = p.CATID left join MANUFACTURERS m "
                           "on m.MID = p.MANID left join LOCATIONS l on l.LOCID = p.LOCID order by p.DESCRIPTION, "
                           "p.PID"),
            QVariantList{conditions.value(0), conditions.value(1), conditions.value(2), conditions.value(3)}));
    return r;
}

// Builds a records report over the TECH table with the department name joined in. SEX 0 prints
// "Male", 1 prints "Female", and any other value prints null.
Report techListReport(const std::shared_ptr<ReadView>& view)
{
    Report r;
    r.layout.name = QStringLiteral("TechReport");
    r.layout.title = QStringLiteral("Technicians List");
    r.layout.elements = {
        title(QStringLiteral("List of Technicians")),
        line(generatedOnLine(), Align::Left),
        records(QStringLiteral("Technician Details"), QStringLiteral("techs"), QStringLiteral("TID"),
                {{"Tech #:", "ID"},
                 {"Name:", "{FIRSTNAME} {LASTNAME}"},
                 {"Address 1:", "ADDRESS1"},
                 {"Address 2:", "ADDRESS2"},
                 {"City", "CITY"},
                 {"State, Zip", "{STATE}, {ZIP}"}},
                {{"Tel:", "TEL"},
                 {"Gender:", "SEXSTR"},
                 {"Department:", "DEPARTMENT"},
                 {"Title:", "TITLE"},
                 {"Hourly Rate:", "HOURLY", M},
                 {"SSN:", "SSN"}}),
        summary(QStringLiteral("Summary"), {{"Total Number:", "{#count}"}}),
    };
    r.data.sources.insert(
        QStringLiteral("techs"),
        std::make_shared<SqlRowSource>(
            view,
            QStringLiteral("select t.TID, t.ID, t.FIRSTNAME, t.LASTNAME, t.ADDRESS1, t.ADDRESS2, t.CITY, t.STATE, "
                           "t.ZIP, t.TEL, case t.SEX when 0 then cast(? as varchar(10)) when 1 then "
                           "cast(? as varchar(10)) end as SEXSTR, d.NAME as DEPARTMENT, t.TITLE, t.HOURLY, t.SSN "
                           "from TECH t left join DEPT d on d.DID = t.DID order by t.LASTNAME, t.TID"),
            QVariantList{QStringLiteral("Male"), QStringLiteral("Female")}));
    return r;
}

// Builds a band of customers whose balance is negative, with the amount owed shown as a positive
// OWED figure that the summary totals with {#money:OWED}.
Report debtReport(const std::shared_ptr<ReadView>& view)
{
    Report r;
    r.layout.name = QStringLiteral("CustomersDebt");
    r.layout.title = QStringLiteral("Customers In Debt");
    // Set false so that this layout is not saved as an OpenDocument text.
    r.layout.fitsTextDocument = false;
    r.layout.elements = {
        title(QStringLiteral("Customers In Debt")),
        line(generatedOnLine(), Align::Left),
        band(QStringLiteral("Customers"), QStringLiteral("debtors"),
             {col("Customer#", "ID", 1.1), col("Name", "{FIRSTNAME} {LASTNAME}", 2.2),
              col("Company", "COMPANYNAME", 1.8), col("Tel", "WORKTEL", 1.3), col("Last Work Order", "LASTWO", 1.2),
              col("Date", "LASTDATE", 1, Align::Left, Format::Date), col("Owed", "OWED", 1.2, Align::Right, M)}),
        summary(QStringLiteral("Summary"), {{"Total Number:", "{#count}"}, {"Total Owed:", "{#money:OWED}", M}}),
    };
    // Owing is a negative account balance; a hair below zero left by an old unrounded figure is no debt.
    r.data.sources.insert(
        QStringLiteral("debtors"),
        std::make_shared<SqlRowSource>(
            view,
            QStringLiteral("select c.CID, c.ID, c.FIRSTNAME, c.LASTNAME, c.COMPANYNAME, "
                           "coalesce(c.WORKTEL, c.CELLTEL, c.HOMETEL) as WORKTEL, -c.ACCBAL as OWED, "
                           "(select first 1 w.ID from WORKORDERS w where w.CID = c.CID order by w.THEDATE "
                           "desc, w.WORKID desc) as LASTWO, (select max(w.THEDATE) from WORKORDERS w where "
                           "w.CID = c.CID) as LASTDATE from CUSTOMERS c where c.ACCBAL <= ? order by "
                           "c.ACCBAL, c.LASTNAME, c.CID"),
            QVariantList{-0.005}));
    return r;
}

Report vendorsReport(const std::shared_ptr<ReadView>& view)
{
    Report r;
    r.layout.name = QStringLiteral("VendorsReport");
    r.layout.title = QStringLiteral("Vendors List");
    r.layout.elements = {
        title(QStringLiteral("Vendors List")),
        line(generatedOnLine(), Align::Left),
        records(QStringLiteral("Vendor Details"), QStringLiteral("vendors"), QStringLiteral("VENID"),
                {{"Vendor #:", "ID"},
                 {"Name:", "NAME"},
                 {"Contact:", "CONTACTNAME"},
                 {"Account #:", "ACCNUM"},
                 {"Email:", "EMAIL"},
                 {"Website:", "WEBSITE"}},
                {{"Address 1:", "ADDRESS1"},
                 {"Address 2:", "ADDRESS2"},
                 {"City:", "CITY"},
                 {"State, Zip:", "{STATE}, {ZIP}"},
                 {"Tel:", "TEL1"},
                 {"Tel 2:", "TEL2"},
                 {"Fax:", "FAX"}}),
        summary(QStringLiteral("Summary"), {{"Total Number:", "{#count}"}}),
    };
    r.data.sources.insert(
        QStringLiteral("vendors"),
        std::make_shared<SqlRowSource>(
            view, QStringLiteral("select VENID, ID, NAME, CONTACTNAME, ACCNUM, EMAIL, WEBSITE, ADDRESS1, ADDRESS2, "
                                 "CITY, STATE, ZIP, TEL1, TEL2, FAX from VENDORS order by NAME, VENID")));
    return r;
}

} // namespace

// A static list built on first use. Each name matches the layout name that kind's builder sets.
// The last field is true for exactly the kinds for which makeReport calls needRange.
const QVector<ReportInfo>& listedReports()
{
    static const QVector<ReportInfo> reports = {
        {ReportKind::WorkOrderRevenue, "WorkOrderRevenue", "Workorder Revenue", true},
        {ReportKind::InventoryReport, "InventoryReport", "Inventory Report", false},
        {ReportKind::Customers, "Customers", "Customers List", false},
        {ReportKind::CustomersDebt, "CustomersDebt", "Customers In Debt", false},
        {ReportKind::VendorsReport, "VendorsReport", "Vendors List", false},
        {ReportKind::TechPerformance, "TechPerformance", "Technician Performance Report", true},
        {ReportKind::TechReport, "TechReport", "Technicians List", false},
        {ReportKind::InventoryPerformance, "InvPerformance", "Inventory Performance Report", true},
        {ReportKind::BalanceSheet, "BalanceSheet", "Truncated Balance Sheet", true},
        {ReportKind::RevenueChart, "RevenueChart", "Workorder Revenue Over Time Chart", true},
    };
    return reports;
}

// Compares the given name case-insensitively against both string fields of each entry in list
// order, so "revenuechart" finds RevenueChart. The first match wins, and an unknown name yields
// nullopt.
std::optional<ReportInfo> findReport(const QString& name)
{
    for (const ReportInfo& info : listedReports())
        if (name.compare(QLatin1String(info.name), Qt::CaseInsensitive) == 0 ||
            name.compare(QLatin1String(info.entry), Qt::CaseInsensitive) == 0)
            return info;
    return std::nullopt;
}

// range may be null. Only the builders that use a range call needRange, so a null range throws
// "This report needs a date range." for those kinds alone. The range is copied out of the pointer.
Report makeReport(Session& session, ReportKind kind, const reports::DateRange* range)
{
    const auto needRange = [range] {
        if (!range)
            throw rz::Error(QStringLiteral("This report needs a date range."));
        return *range;
    };
    // One ReadView serves the whole report. The list builders hand the shared_ptr to their
    // SqlRowSources, while the figure builders use the session directly.
    auto view = std::make_shared<ReadView>(session);
    switch (kind) {
    case ReportKind::WorkOrderRevenue:
        return revenueReport(session, *view, needRange());
    case ReportKind::TechPerformance:
        return techPerformanceReport(session, needRange());
    case ReportKind::InventoryReport:
        return inventoryReport(view);
    case ReportKind::Customers:
        return customersReport(view);
    case ReportKind::CustomersDebt:
        return debtReport(view);
    case ReportKind::VendorsReport:
        return vendorsReport(view);
    case ReportKind::TechReport:
        return techListReport(view);
    case ReportKind::InventoryPerformance:
        return inventoryPerformanceReport(session, needRange());
    case ReportKind::BalanceSheet:
        return balanceSheetReport(session, needRange());
    // grainFor chooses the period length from the range's span. The same grain drives both the
    // computed periods and the layout's captions, so the two always agree.
    case ReportKind::RevenueChart: {
        const reports::DateRange r = needRange();
        const reports::Grain grain = reports::grainFor(r.from, r.to);
        return revenueChartReport(r, grain, reports::revenueOverTime(session, r, grain));
    }
    }
    // Reached only by a ReportKind value that none of the cases above names.
    throw rz::Error(QStringLiteral("Unknown report."));
}

// Takes periods already computed, so a caller holding them builds the report without querying
// again. The grain's name becomes the first column's caption and ends the subtitle in lower case.
Report revenueChartReport(const reports::DateRange& range, reports::Grain grain,
                          const QVector<reports::RevenuePeriod>& periods)
{
    const QString by = reports::grainName(grain);
    Report r;
    r.layout.name = QStringLiteral("RevenueChart");
    r.layout.title = QStringLiteral("Workorder Revenue Over Time");
    r.layout.elements = {
        title(QStringLiteral("Workorder Revenue Over Time")),
        line(QStringLiteral("{DateRange}")),
        line(QStringLiteral("Takings of the completed work orders (collections less change) by ") + by.toLower()),
        picture(QStringLiteral("Takings"), QStringLiteral("chart"), 300),
        band(QStringLiteral("Takings by ") + by, QStringLiteral("periods"),
             {col(by, "LABEL", 2.2), col("From", "DATEFROM", 1.2, Align::Left, Format::Date),
              col("To", "DATETO", 1.2, Align::Left, Format::Date), col("Work Orders", "WORKORDERS", 1, Align::Right, N),
              col("Takings", "TAKINGS", 1.4, Align::Right, M)}),
        summary(QStringLiteral("Totals"),
                {{"Work Orders:", "{#sum:WORKORDERS}", N}, {"Takings:", "{#money:TAKINGS}", M}}),
    };
    // Saved as PDF with its chart, or its figures alone as HTML and text; not as a text document.
    r.layout.fitsTextDocument = false;
    r.data.set(QStringLiteral("DateRange"), range.text);
    r.data.set(QStringLiteral("Grain"), by);
    QVector<db::Row> rows;
    // Rows keep the order of periods. Each row follows the LABEL, DATEFROM, DATETO, WORKORDERS,
    // TAKINGS list below, with takings converted to double for the Money format.
    for (const reports::RevenuePeriod& p : periods)
        rows.append({p.label, p.from, p.to, p.workOrders, p.takings.toDouble()});
    r.data.sources.insert(
        QStringLiteral("periods"),
        std::make_shared<ListRowSource>(QStringList{"LABEL", "DATEFROM", "DATETO", "WORKORDERS", "TAKINGS"}, rows));
    return r;
}

// Builds a printed order: the header, vendor and ship-to blocks and summary read parameters from
// the order's row, and the item band reads its own query.
Report purchaseOrderReport(Session& session, int oid)
{
    auto view = std::make_shared<ReadView>(session);
    Report r;
    r.layout.name = QStringLiteral("Orders");
    r.layout.title = QStringLiteral("Purchase Orders");
    r.layout.elements = {
        header(kOutletLines, {{"Order #:", "ID"},
                              {"Order Date", "ORDERDATE", Format::Date},
                              {"Expected Date", "DATEEXPECTED", Format::Date},
                              {"Customer#", "ACCNUM"},
                              {"Terms", "TERMS"},
                              {"Shipping", "SHIPMETHOD"}}),
        title(QStringLiteral("Purchase Order")),
        blocks(QStringLiteral("Vendor"),
               {"VENDORS", "VENADDR1", "VENADDR2", "{VENCITY}, {VENSTATE} {VENZIP}", "VENTEL", "VENEMAIL"},
               QStringLiteral("Ship To"),
               {"SHIPTO", "SHIPADDRESS1", "SHIPADDRESS2", "{SHIPCITY}, {SHIPSTATE} {SHIPZIP}", "SHIPTEL", "SHIPEMAIL"}),
        band(QStringLiteral("Order Details"), QStringLiteral("items"),
             {col("Description", "DESCRIPTION", 3.2), col("Item ID", "PARTNUMBER", 1.5),
              col("Qty", "ORDERED", 0.7, Align::Right, N), col("Unit Price", "COST", 1.2, Align::Right, M),
              col("Line Total", "TOTALCOST", 1.3, Align::Right, M)}),
        summary(QStringLiteral("Summary"), {{"Processed by:", "USERS"},
                                            {"Sub Total", "SUBTOTAL", M},
                                            {"Shipping Cost", "SHIPPINGCOST", M},
                                            {"Discount", "{DISCOUNT}%", N},
                                            {"Tax 1", "{TAX1}%", N},
                                            {"Tax 2", "{TAX2}%", N},
                                            {"Grand Total", "GRANDTOTAL", M}}),
    };
    // Options come first so that the O_ address lines exist. readRow then adds the order's own
    // columns (o.*) and the vendor's columns under the VEN aliases.
    readOptions(*view, r.data);
    // trim on the joined names turns an order with no matching worker into an empty USERS: null, '
    // ', null becomes ' ', trimmed to ''. The vendor's ACCNUM is what prints under "Customer#".
    readRow(*view, r.data,
            QStringLiteral("select o.*, v.NAME as VENDORS, v.ADDRESS1 as VENADDR1, v.ADDRESS2 as VENADDR2, v.CITY as "
                           "VENCITY, v.STATE as VENSTATE, v.ZIP as VENZIP, v.TEL1 as VENTEL, v.EMAIL as VENEMAIL, "
                           "v.ACCNUM, trim(coalesce(w.FIRSTNAME, '') || ' ' || coalesce(w.LASTNAME, '')) as USERS "
                           "from ORDERS o left join VENDORS v on v.VENID = o.VENID left join WORKER w on w.WID = "
                           "o.USERID where o.OID = ?"),
            {oid}, QStringLiteral("The purchase order to print no longer exists."));
    // The line total is worked out in the query: 3 ordered at 4.50 gives a TOTALCOST of 13.50.
    // Rows come in ODID order, the order in which the lines were stored.
    r.data.sources.insert(QStringLiteral("items"),
                          std::make_shared<SqlRowSource>(
                              view,
                              QStringLiteral("select ODID, DESCRIPTION, PARTNUMBER, ORDERED, COST, ORDERED * COST as "
                                             "TOTALCOST from ORDERDETAILS where OID = ? order by ODID"),
                              QVariantList{oid}));
    return r;
}

namespace {

// A tax of the printed work order: the outlet's name for it ("Tax 1" while it has none) and the rate the options
// give, "Sales Tax (8.25%)". The rate is printed only where the amount printed is that rate of the discounted
// subtotal: a work order completed before the rate changed keeps the tax it was completed with, under its name.
QString taxLabel(const ReportData& data, int which)
{
    // Example: O_TAX1NAME "Sales Tax", O_TAX1VALUE 8.25, SUBTOTAL 100.00 and DISCOUNT 10.00 tax
    // 90.00. If 90.00's percent at 8.25 equals the stored TAX1, the label is "Sales Tax (8.25%)";
    // otherwise it is "Sales Tax".
    const QString n = QString::number(which);
    QString name = data.parameter(QStringLiteral("O_TAX%1NAME").arg(n)).toString().trimmed();
    // A blank or missing name falls back to "Tax 1" or "Tax 2".
    if (name.isEmpty())
        name = QStringLiteral("Tax %1").arg(n);
    const QVariant rate = data.parameter(QStringLiteral("O_TAX%1VALUE").arg(n));
    const Money taxed = Money::fromStored(data.parameter(QStringLiteral("SUBTOTAL"))) -
                        Money::fromStored(data.parameter(QStringLiteral("DISCOUNT")));
    if (rate.isNull() || taxed.percent(rate.toDouble()) != Money::fromStored(data.parameter(QStringLiteral("TAX") + n)))
        return name;
    // The 'g' format with 15 digits drops trailing zeros, so a rate of 8.25 prints "8.25" and 10
    // prints "10".
    return QStringLiteral("%1 (%2%)").arg(name, QString::number(rate.toDouble(), 'g', 15));
}

} // namespace

// Builds a printed work order from one WORKORDERS row joined to its customer and vehicle, plus
// three line-item sources. The layout is then edited in place: first for an estimate, then the tax
// labels.
Report workOrderReport(Session& session, int workId)
{
    auto view = std::make_shared<ReadView>(session);
    Report r;
    r.layout.name = QStringLiteral("Workorders");
    r.layout.title = QStringLiteral("Work Order");
    r.layout.elements = {
        header(kOutletLines, {{"Work Order #:", "ID"},
                              {"Date:", "THEDATE", Format::Date},
                              {"Completed:", "DATECOMP", Format::Date},
                              {"Paid On:", "DATEPAID", Format::Date},
                              {"Status:", "STATUSTEXT"},
                              {"Payment:", "PAYMENTTEXT"}}),
        title(QStringLiteral("Work Order")),
        blocks(QStringLiteral("Customer"),
               {"{FIRSTNAME} {LASTNAME}", "CUSTCOMPANY", "ADDRESS1", "ADDRESS2", "{CITY}, {STATE} {ZIP}", "{CUSTTEL}",
                "EMAIL", "Customer# {CUSTNO}"},
               QStringLiteral("{O_THEBIZTYPE}"),
               {"Reg#: {REG}", "{MAKE} {MODEL} {TYEAR}", "Color: {COLOR}", "VIN/Serial: {VIN}", "Mileage: {MILEAGE}"}),
        paragraph(QStringLiteral("Customer's description of the problem"), QStringLiteral("DESCRIBEDPROBLEM")),
        band(QStringLiteral("Parts"), QStringLiteral("parts"),
             {col("Part #", "PARTNO", 1.3), col("Description", "DESCRIPTION", 3.4),
              col("Qty", "QTY", 0.7, Align::Right, N), col("Unit Price", "COST", 1.2, Align::Right, M),
              col("Total", "TOTALCOST", 1.3, Align::Right, M)}),
        band(QStringLiteral("Labor"), QStringLiteral("labor"),
             {col("Technician", "{TECHFIRST} {TECHLAST}", 1.8), col("Work", "WORKTYPE", 1.5),
              col("Description", "DESCRIPTIONX", 2.2), col("Hours", "HOURS", 0.8, Align::Right, N),
              col("Rate", "RATE", 1, Align::Right, M), col("Total", "TOTALCOST", 1.2, Align::Right, M)}),
        band(QStringLiteral("Miscellaneous"), QStringLiteral("misc"),
             {col("Description", "DESCRIPTION", 6), col("Amount", "COST", 1.3, Align::Right, M)}),
        // The payment at the left, the totals at the right under the totals of the lines.
        pairs(QStringLiteral("Totals"),
              {{"Payment Method", "PAYMENTTEXT"},
               {"Deducted From Account", "ACCDEDUCTION", M},
               {"Paid", "PAID", M},
               {"Change", "CHANGE", M},
               {"Balance", "CUSTBALANCE", M},
               {"Balance Credited/Debited", "ADDBALANCE", M}},
              {{"Parts Total", "PARTSTOTAL", M},
               {"Labor Total", "LABORTOTAL", M},
               {"Miscellaneous", "SPECIAL", M},
               {"Sub Total", "SUBTOTAL", M},
               {"Discount", "DISCOUNT", M},
               {"TAX1LABEL", "TAX1", M},
               {"TAX2LABEL", "TAX2", M},
               {"Grand Total", "GRANDTOTAL", M}}),
    };
    // Options first, then the work order's row: the header, the business-type caption and taxLabel
    // all read parameters set by these two calls.
    readOptions(*view, r.data);
    readRow(
        *view, r.data,
        QStringLiteral("select w.*, c.ID as CUSTNO, c.FIRSTNAME, c.LASTNAME, c.COMPANYNAME as CUSTCOMPANY, "
                       "c.ADDRESS1, c.ADDRESS2, c.CITY, c.STATE, c.ZIP, coalesce(c.WORKTEL, c.CELLTEL, "
                       "c.HOMETEL) as CUSTTEL, c.EMAIL, v.REG, v.MAKE, v.MODEL, v.TYEAR, v.COLOR, v.VIN, "
                       "v.MILEAGE from WORKORDERS w left join CUSTOMERS c on c.CID = w.CID left join VEHICLES v "
                       "on v.VID = w.VID where w.WORKID = ?"),
        {workId},
        QStringLiteral("The work order to print is not in the database: a new work order prints once it is saved."));
    // STATUS and PAYMENTMETHOD come from w.*; their texts are derived here because the header
    // prints STATUSTEXT and PAYMENTTEXT.
    r.data.set(QStringLiteral("STATUSTEXT"),
               workorders::statusText(r.data.parameter(QStringLiteral("STATUS")).toInt()));
    r.data.set(QStringLiteral("PAYMENTTEXT"),
               workorders::paymentText(r.data.parameter(QStringLiteral("PAYMENTMETHOD")).toInt()));
    // An estimate is what the work would cost, not a bill: titled so, without the payment block, with the day
    // it holds until.
    if (r.data.parameter(QStringLiteral("STATUS")).toInt() == workorders::kEstimate) {
        r.layout.name = QStringLiteral("Estimate");
        r.layout.title = QStringLiteral("Estimate");
        // The element loop swaps the title text, replaces the header's right-hand list with the
        // estimate's number, date and validity date, and clears the left-hand payment list of the
        // Totals pairs, leaving the right-hand totals.
        for (Element& e : r.layout.elements) {
            if (e.kind == Element::Kind::Title)
                e.text = QStringLiteral("Estimate");
            else if (e.kind == Element::Kind::Header)
                e.right = {{"Estimate #:", "ID"},
                           {"Date:", "THEDATE", Format::Date},
                           {"Valid Until:", "VALIDUNTIL", Format::Date}};
            else if (e.kind == Element::Kind::Pairs)
                e.left.clear(); // no payment: the totals alone
        }
        // A missing or invalid THEDATE leaves VALIDUNTIL null rather than adding days to an
        // invalid date.
        const QDate issued = r.data.parameter(QStringLiteral("THEDATE")).toDate();
        r.data.set(QStringLiteral("VALIDUNTIL"),
                   issued.isValid() ? QVariant(issued.addDays(workorders::kEstimateValidDays)) : QVariant());
        r.data.set(QStringLiteral("VALIDITY"),
                   QStringLiteral("This estimate is valid for %1 days from its date. It is not a bill: the work "
                                  "order that follows it is.")
                       .arg(workorders::kEstimateValidDays));
        // Appended last, so the validity paragraph prints after the totals.
        r.layout.elements.push_back(paragraph(QStringLiteral("Validity"), QStringLiteral("VALIDITY")));
    }
    // The tax labels are the outlet's tax names with their rates.
    for (Element& e : r.layout.elements)
        for (Pair& p : e.right) {
            // TAX1LABEL and TAX2LABEL are labels kept in the layout only to be replaced here. This
            // runs after the estimate edits, which keep the right-hand totals, and after readRow,
            // since taxLabel reads SUBTOTAL, DISCOUNT and TAX1/TAX2 from the row.
            if (p.label == QLatin1String("TAX1LABEL"))
                p.label = taxLabel(r.data, 1);
            if (p.label == QLatin1String("TAX2LABEL"))
                p.label = taxLabel(r.data, 2);
        }
    // The same single parameter is bound by all three line queries, each of which filters on
    // WORKID.
    const QVariantList id{workId};
    // Each line query orders by its table's own id, so lines print in the order they were stored.
    // A part no longer in PARTS keeps its line with a null part number.
    r.data.sources.insert(QStringLiteral("parts"),
                          std::make_shared<SqlRowSource>(
                              view,
                              QStringLiteral("select u.UPID, p.ID as PARTNO, u.DESCRIPTION, u.QTY, u.COST, "
                                             "u.TOTALCOST from USEDPARTS u left join PARTS p on p.PID = u.PID where "
                                             "u.WORKID = ? order by u.UPID"),
                              id));
    // A technician or work type missing from its table leaves those names null on the labor line
    // instead of dropping the line.
    r.data.sources.insert(QStringLiteral("labor"),
                          std::make_shared<SqlRowSource>(
                              view,
                              QStringLiteral("select u.ULID, t.FIRSTNAME as TECHFIRST, t.LASTNAME as TECHLAST, "
                                             "l.NAME as WORKTYPE, u.DESCRIPTIONX, u.HOURS, u.RATE, u.TOTALCOST from "
                                             "USEDLABOR u left join TECH t on t.TID = u.TECHID left join LABORCATS l "
                                             "on l.LID = u.WORKTYPE where u.WORKID = ? order by u.ULID"),
                              id));
    r.data.sources.insert(QStringLiteral("misc"),
                          std::make_shared<SqlRowSource>(
                              view,
                              QStringLiteral("select MISID, DESCRIPTION, COST from VOZAVORAV where WORKID = ? order "
                                             "by MISID"),
                              id));
    return r;
}

} // namespace rz::report
