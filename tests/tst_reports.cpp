// The printed reports: the layouts over a fresh database, painted into PDF files and read back as text, the
// plain text and HTML copies, and the administration tool's report command.
#include "TestDatabase.h"

#include "core/base/Clock.h"
#include "core/data/RecordDataset.h"
#include "core/reports/DateRange.h"
#include "core/app/SharedDatasets.h"
#include "report/ReportRenderer.h"
#include "report/ReportValues.h"
#include "report/ReportWriters.h"
#include "report/Reports.h"
#include "report/RowSource.h"

#include <QBuffer>
#include <QColor>
#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <limits>

using namespace rz;
using namespace rz::report;

namespace {

// init fixes the clock to this date, and the purchase and work orders below are dated from it.
const QDate kToday(2026, 3, 10);

// The text of each page of a PDF file, through pdftotext.
QStringList pdfPages(const QString& file)
{
    QProcess p;
    // -layout keeps each printed row on one line with its columns spaced out, which lets the tests
    // match table rows with \s+ between cells. The '-' sends the text to standard output.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    // A run that times out after 60 seconds or exits non-zero yields no pages, so callers checking
    // page counts or text fail.
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    // pdftotext ends each page with a form feed, so splitting on it leaves an empty piece after
    // the last page, which is dropped next.
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

QString plainText(Report& r)
{
    // The report is written into an in-memory buffer and decoded as UTF-8; html below does the
    // same with writeHtml.
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    writeText(r, b);
    return QString::fromUtf8(b.data());
}

QString html(Report& r)
{
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    writeHtml(r, b);
    return QString::fromUtf8(b.data());
}

void options(Session& s)
{
    // The work order tests look for 'Sales Tax' and 'City Tax', set here, as the printed tax
    // labels.
    s.execute(QStringLiteral("update OPTIONS set COMPANYNAME = 'Bolt & Nut Garage', ADDRESS = '1 Main Street', "
                             "CITY = 'Springfield', STATE = 'IL', ZIP = '62701', PHONE = '555-0100', "
                             "EMAIL = 'shop@example.com', TAX1NAME = 'Sales Tax', TAX2NAME = 'City Tax', "
                             "THEBIZTYPE = 'Vehicles'"));
}

// A vendor and an issued purchase order with n items, 1.50 each, n of item i.
void purchaseOrder(Session& s, int items)
{
    s.execute(QStringLiteral("insert into VENDORS (VENID, ID, NAME, ADDRESS1, CITY, STATE, ZIP, TEL1, ACCNUM) values "
                             "(1, 'V-1', 'Parts Wholesale Ltd', '9 Depot Road', 'Shelbyville', 'IL', '62565', "
                             "'555-0199', 'ACC-77')"));
    // The header figures are stored as given, not derived from the lines. The report prints
    // discount 5 and tax 8.25 as percentages and shipping 3.5 as 3.50.
    s.execute(QStringLiteral("insert into ORDERS (OID, VENID, USERID, ID, ORDERDATE, COMPLETED, SUBTOTAL, "
                             "GRANDTOTAL, DISCOUNT, TAX1, TAX2, SHIPPINGCOST, SHIPTO, TERMS) values (1, 1, 1, "
                             "'PO-9', ?, 1, 10, 12, 5, 8.25, 0, 3.5, 'Bolt & Nut Garage', 'Net 30')"),
              {kToday});
    // Item i orders i units at 1.50, so its line total is 1.5 × i; item 130 comes to 195.00.
    for (int i = 1; i <= items; ++i)
        s.execute(QStringLiteral("insert into ORDERDETAILS (ODID, OID, PID, RECEIVED, ORDERED, COST, DESCRIPTION, "
                                 "PARTNUMBER) values (?, 1, 1, 0, ?, 1.5, ?, ?)"),
                  {i, i, QStringLiteral("Brake pad set %1").arg(i), QStringLiteral("BP-%1").arg(i)});
}

// Pages count from 1, and 0 means no page holds the text.
int pageOf(const QStringList& pages, const QString& text)
{
    for (int i = 0; i < pages.size(); ++i)
        if (pages[i].contains(text))
            return i + 1;
    return 0;
}

// Every page reads "Page i of n".
bool numbered(const QStringList& pages)
{
    // Both numbers must match: i+1 for the page and the list's size for the total, so a wrong
    // total fails as well.
    for (int i = 0; i < pages.size(); ++i)
        if (!pages[i].contains(QStringLiteral("Page %1 of %2").arg(i + 1).arg(pages.size())))
            return false;
    return true;
}

} // namespace

class TestReports : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // US English fixes the date and number formats in the expected text, such as 'March 10,
        // 2026' and 2,010.00.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        test::prepareEngine();
    }
    // The report dates, the Today range and the 'Generated on' line are all checked against this
    // fixed clock.
    void init() { clock::setFixed(QDateTime(kToday, QTime(18, 0))); }
    void cleanup() { clock::setFixed({}); }

    void longPurchaseOrderRepeatsItsCaptions();
    void longWorkOrderInvoice();
    void cancelledWorkKeepsNothing();
    void emptyRangeGivesZeros();
    void longNamesAreShortenedNotCut_data();
    void longNamesAreShortenedNotCut();
    void emojiInNamesPrintAsTheirGlyphs();
    void listReportsReadEveryRowAndLeaveTheDatasets();
    void textAndHtmlCopies();
    void administrationToolWritesReports_data();
    void administrationToolWritesReports();
    void anEstimatePrintsAsAnEstimate_data();
    void anEstimatePrintsAsAnEstimate();
    void workOrderTaxesAndTotalsColumn_data();
    void workOrderTaxesAndTotalsColumn();
    void summarySumsAddTheSameRows_data();
    void summarySumsAddTheSameRows();
};

void TestReports::longPurchaseOrderRepeatsItsCaptions()
{
    test::TestDatabase db;
    options(db.session());
    // 130 item lines run past two pages, giving at least three pages to check the repeated
    // captions on.
    purchaseOrder(db.session(), 130);
    Report r = purchaseOrderReport(db.session(), 1);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("order.pdf"));
    ReportRenderer renderer(r);
    QVERIFY(renderer.writePdf(file));
    const QStringList pages = pdfPages(file);
    QVERIFY2(pages.size() >= 3, qPrintable(QString::number(pages.size())));
    // The renderer's own page count must agree with the pages pdftotext finds in the written file.
    QCOMPARE(renderer.pageCount(), pages.size());
    QVERIFY(numbered(pages));
    // The band's caption and column captions head every page the items run onto.
    for (const QString& page : pages) {
        QVERIFY(page.contains(QStringLiteral("ORDER DETAILS")));
        QVERIFY(page.contains(
            QRegularExpression(QStringLiteral("Description\\s+Item ID\\s+Qty\\s+Unit Price\\s+Line Total"))));
    }
    // The outlet, vendor and order once, at the top of the first page.
    QVERIFY(pages[0].contains(QStringLiteral("PURCHASE ORDER")));
    QVERIFY(pages[0].contains(QStringLiteral("Bolt & Nut Garage")));
    QVERIFY(pages[0].contains(QStringLiteral("Parts Wholesale Ltd")));
    QVERIFY(pages[0].contains(QStringLiteral("PO-9")));
    QCOMPARE(pageOf(pages, QStringLiteral("PURCHASE ORDER")), 1);
    // Every item once, in order, money right-aligned to the cent; the summary after the last one.
    QVERIFY(pages[0].contains(QRegularExpression(QStringLiteral("Brake pad set 1\\s+BP-1\\s+1\\s+1.50\\s+1.50"))));
    QVERIFY(pages.last().contains(
        QRegularExpression(QStringLiteral("Brake pad set 130\\s+BP-130\\s+130\\s+1.50\\s+195.00"))));
    // With its trailing space this text matches item 77 alone, so a single hit shows no row was
    // printed twice across a page break.
    QCOMPARE(pages.join(QString()).count(QStringLiteral("Brake pad set 77 ")), 1);
    // Grand Total on the last page, and below the last item, shows the summary follows every item.
    QCOMPARE(pageOf(pages, QStringLiteral("Grand Total")), pages.size());
    QVERIFY(pages.last().indexOf(QStringLiteral("Grand Total")) > pages.last().indexOf(QStringLiteral("BP-130")));
    QVERIFY(pages.last().contains(QRegularExpression(QStringLiteral("Discount\\s+5%"))));
    QVERIFY(pages.last().contains(QRegularExpression(QStringLiteral("Tax 1\\s+8.25%"))));
    QVERIFY(pages.last().contains(QRegularExpression(QStringLiteral("Shipping Cost\\s+3.50"))));
}

void TestReports::longWorkOrderInvoice()
{
    test::TestDatabase db;
    Session& s = db.session();
    options(s);
    s.execute(QStringLiteral("insert into CUSTOMERS (CID, ID, FIRSTNAME, LASTNAME, ADDRESS1, CITY, ACCBAL) values "
                             "(1, 'C-7', 'Ada', 'Lovelace', '12 Engine Row', 'London', -20)"));
    s.execute(QStringLiteral("insert into VEHICLES (VID, CID, REG, MAKE, MODEL, TYEAR, VIN) values (1, 1, 'AB-123', "
                             "'Morris', 'Minor', '1962', 'VIN0001')"));
    s.execute(QStringLiteral("insert into TECH (TID, ID, FIRSTNAME, LASTNAME) values (1, 'T-1', 'Sam', 'Spanner')"));
    // Status 6 prints as Completed and payment method 2 as Credit/Debit Card. The stored totals
    // print as they stand: sub total 2,010+90+15=2,115 and grand total 2,115-15+105+21=2,226.
    s.execute(QStringLiteral("insert into WORKORDERS (WORKID, ID, CID, VID, STATUS, THEDATE, DATECOMP, PARTSTOTAL, "
                             "LABORTOTAL, SPECIAL, SUBTOTAL, DISCOUNT, TAX1, TAX2, GRANDTOTAL, PAID, CHANGE, "
                             "CUSTBALANCE, ACCDEDUCTION, PAYMENTMETHOD, ADDBALANCE, DESCRIBEDPROBLEM) values (1, "
                             "'WO-42', 1, 1, 6, ?, ?, 2010, 90, 15, 2115, 15, 105, 21, 2226, 2230, 4, -4, 0, 2, 0, "
                             "'Rattles at speed.\nBrakes squeal.')"),
              {kToday.addDays(-2), kToday});
    // There are 200 part lines, all at 10.00 except the last at 10.05, which push the parts across
    // at least four pages. The odd last amount makes its row easy to find.
    for (int i = 1; i <= 200; ++i)
        s.execute(QStringLiteral("insert into USEDPARTS (UPID, WORKID, PID, QTY, COST, TOTALCOST, DESCRIPTION, STATUS) "
                                 "values (?, 1, null, 1, ?, ?, ?, 1)"),
                  {i, i == 200 ? 10.05 : 10.0, i == 200 ? 10.05 : 10.0, QStringLiteral("Part line %1").arg(i)});
    s.execute(QStringLiteral("insert into USEDLABOR (ULID, WORKID, TECHID, RATE, HOURS, TOTALCOST, DESCRIPTIONX) "
                             "values (1, 1, 1, 60, 1.5, 90, 'Road test')"));
    s.execute(QStringLiteral("insert into VOZAVORAV (MISID, WORKID, DESCRIPTION, COST) values (1, 1, 'Disposal', 15)"));

    Report r = workOrderReport(s, 1);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("invoice.pdf"));
    QVERIFY(ReportRenderer(r).writePdf(file));
    const QStringList pages = pdfPages(file);
    QVERIFY2(pages.size() >= 4, qPrintable(QString::number(pages.size())));
    QVERIFY(numbered(pages));
    // Each page the parts lines run onto starts with the parts captions.
    const int lastParts = pageOf(pages, QStringLiteral("Part line 200 "));
    QVERIFY(lastParts > 1);
    for (int p = 1; p <= lastParts; ++p)
        QVERIFY2(
            pages[p - 1].contains(QRegularExpression(QStringLiteral("PARTS\\s*\\n\\s*Part #\\s+Description\\s+Qty"))),
            qPrintable(QString::number(p)));
    QVERIFY(pages.last().contains(QRegularExpression(QStringLiteral("Part line 200\\s+1\\s+10.05\\s+10.05"))) ||
            pages[lastParts - 1].contains(QRegularExpression(QStringLiteral("Part line 200\\s+1\\s+10.05\\s+10.05"))));
    const QString all = pages.join(QString());
    for (int i : {1, 57, 128, 199})
        QCOMPARE(all.count(QStringLiteral("Part line %1 ").arg(i)), 1);
    // The outlet, customer, vehicle and problem on the first page; the lines and totals after the parts.
    for (const char* text : {"Bolt & Nut Garage", "WORK ORDER", "WO-42", "Ada Lovelace", "AB-123", "Morris Minor 1962",
                             "Rattles at speed.", "Brakes squeal.", "Completed", "Credit/Debit Card"})
        QVERIFY2(pages[0].contains(QLatin1String(text)), text);
    // Labor, the VOZAVORAV line and the totals come after the parts, so they are looked for on the
    // last page.
    const QString end = pages.last();
    // 1.5 hours at 60.00 gives the labor line's 90.00.
    QVERIFY(end.contains(QRegularExpression(QStringLiteral("Sam Spanner\\s+Road test\\s+1.50\\s+60.00\\s+90.00"))));
    QVERIFY(end.contains(QRegularExpression(QStringLiteral("Disposal\\s+15.00"))));
    for (const char* figure :
         {"Parts Total\\s+2,010.00", "Sub Total\\s+2,115.00", "Discount\\s+15.00", "Sales Tax\\s+105.00",
          "City Tax\\s+21.00", "Grand Total\\s+2,226.00", "Paid\\s+2,230.00", "Change\\s+4.00", "Balance\\s+-4.00",
          "Deducted From Account\\s+0.00"})
        QVERIFY2(end.contains(QRegularExpression(QLatin1String(figure))), figure);
}

void TestReports::cancelledWorkKeepsNothing()
{
    test::TestDatabase db;
    options(db.session());
    purchaseOrder(db.session(), 130);
    Report r = purchaseOrderReport(db.session(), 1);
    ReportRenderer renderer(r);
    QList<QPair<int, int>> told;
    // The callback gets the page in hand and the total known so far, and returning false cancels.
    // page < 2 lets page 1 through and stops at page 2.
    const auto stopAtTwo = [&told](int page, int pages) {
        told.append({page, pages});
        return page < 2;
    };
    // Counting, told page by page without a total, stops where it is told to.
    QVERIFY(!renderer.countPages(stopAtTwo));
    QCOMPARE(told, (QList<QPair<int, int>>{{1, 0}, {2, 0}}));
    QVERIFY(!renderer.pagesCounted());
    // A cancelled PDF leaves no file behind.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("order.pdf"));
    // A full count without a callback fixes the total at 3, so the cancelled write that follows
    // passes 3 with each page.
    QVERIFY(renderer.countPages({}));
    told.clear();
    QVERIFY(!renderer.writePdf(file, stopAtTwo));
    QCOMPARE(told, (QList<QPair<int, int>>{{1, 3}, {2, 3}}));
    QVERIFY(!QFile::exists(file));
    // After a cancelled write, a second write still completes with all three pages.
    QVERIFY(renderer.writePdf(file));
    QCOMPARE(pdfPages(file).size(), 3);
}

void TestReports::emptyRangeGivesZeros()
{
    test::TestDatabase db;
    options(db.session());
    // Work orders that are not completed never count, whatever their dates.
    db.session().execute(QStringLiteral("insert into WORKORDERS (WORKID, ID, STATUS, DATECOMP, PARTSTOTAL, PAID) "
                                        "values (1, 'WO1', 2, ?, 100, 100)"),
                         {kToday});
    // Today reads the fixed clock, so the range is 10 March 2026, and that date appears in the
    // header.
    const reports::DateRange range = reports::dateRange(reports::RangeChoice::Today);

    Report revenue = makeReport(db.session(), ReportKind::WorkOrderRevenue, &range);
    const QString text = plainText(revenue);
    QVERIFY(text.contains(QStringLiteral("WORKORDER REVENUE")));
    QVERIFY(text.contains(QStringLiteral("March 10, 2026")));
    // 21 figures, each 0.00 and nothing else.
    QCOMPARE(text.count(QRegularExpression(QStringLiteral("\\s0\\.00\\n"))), 21);
    // No '100' anywhere confirms the order's amounts slipped into no figure.
    QVERIFY(!text.contains(QStringLiteral("100")));
    QVERIFY(text.contains(QRegularExpression(QStringLiteral("Sales Tax\\s+0.00"))));
    // A sheet of zeros fits on one page.
    QCOMPARE(ReportRenderer(revenue).pageCount(), 1);

    Report technicians = makeReport(db.session(), ReportKind::TechPerformance, &range);
    const QString list = plainText(technicians);
    // The band is the text between the last caption, Revenue, and the SUMMARY heading.
    const QString band = list.section(QStringLiteral("Revenue\n"), 1).section(QStringLiteral("SUMMARY"), 0, 0);
    QCOMPARE(band.count(QLatin1Char('\n')), 2); // the captions' rule and nothing under it
    // The summary still prints its totals, as zeros, when no technician counts.
    QVERIFY(list.contains(QRegularExpression(QStringLiteral("Total Number:\\s+0\\n"))));
    QVERIFY(list.contains(QRegularExpression(QStringLiteral("Total Hours:\\s+0\\n"))));
    QVERIFY(list.contains(QRegularExpression(QStringLiteral("Total Labor Revenue:\\s+0.00\\n"))));
}

void TestReports::longNamesAreShortenedNotCut_data()
{
    QTest::addColumn<QString>("character");
    QTest::newRow("letters") << QStringLiteral("W");
    // This character lies outside the Basic Multilingual Plane: a surrogate pair in QString and
    // four bytes in UTF-8. The test later checks the PDF text for U+FFFD to catch a split one.
    QTest::newRow("4-byte characters") << QString::fromUcs4(U"\U0002070E");
    QTest::newRow("emoji") << QString::fromUcs4(U"\U0001F697");
}

void TestReports::longNamesAreShortenedNotCut()
{
    QFETCH(QString, character);
    test::TestDatabase db;
    Session& s = db.session();
    options(s);
    // Names as long as their columns hold.
    const QString name = character.repeated(100);
    const QString address = character.repeated(200);
    // The same long value fills the first, last and company names, and the vehicle's make and VIN.
    // Every list column that shows them must shorten it.
    s.execute(QStringLiteral("insert into CUSTOMERS (CID, ID, FIRSTNAME, LASTNAME, COMPANYNAME, ADDRESS1, ACCBAL) "
                             "values (1, 'C-1', ?, ?, ?, ?, -12.5)"),
              {name, name, name, address});
    s.execute(QStringLiteral("insert into VEHICLES (VID, CID, REG, MAKE, VIN) values (1, 1, ?, ?, ?)"),
              {character.repeated(50), name, name});
    s.execute(
        QStringLiteral(
            "insert into PARTS (PID, ID, DESCRIPTION, QTY, COST, SELL, LEADTIME) values (1, 'P-1', ?, 1, 2, 3, 0)"),
        {name});

    // Each of the three lists is rendered on its own and must still fit on one page despite the
    // long values.
    for (ReportKind kind : {ReportKind::Customers, ReportKind::InventoryReport, ReportKind::CustomersDebt}) {
        Report r = makeReport(s, kind);
        ReportRenderer renderer(r);
        QCOMPARE(renderer.pageCount(), 1);
        // Nothing reaches into the page's margins: the text is shortened inside its place.
        const QImage page = renderer.pageImage(1, 72);
        const int margin = int(ReportRenderer::kMargin) - 4;
        for (int y = 0; y < page.height(); ++y)
            for (int x : {page.width() - margin, page.width() - 2})
                QVERIFY2(page.pixel(x, y) == qRgb(255, 255, 255), qPrintable(r.layout.name));
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("list.pdf"));
        QVERIFY(renderer.writePdf(file));
        const QString text = pdfPages(file).join(QString());
        // U+2026, the ellipsis, marks a shortened text, and the full name must not appear.
        QVERIFY2(text.contains(QChar(0x2026)), qPrintable(r.layout.name));
        QVERIFY(!text.contains(name));
        // Shortened whole characters: never half a 4-byte one.
        QVERIFY(!text.contains(QChar(0xFFFD)));
        // The plain text copy keeps to its line width, counted in characters.
        for (const QString& l : plainText(r).split(QLatin1Char('\n')))
            QVERIFY2(l.toUcs4().size() <= 80, qPrintable(l));
    }
}

// Whether a page shows colour anywhere: the reports print black on white, so colour is the emoji's own.
static bool showsColour(const QImage& page)
{
    // The thresholds pass over greys: black, white and antialiased edges have little saturation,
    // and dark pixels fall below the value limit.
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            if (c.hsvSaturation() > 120 && c.value() > 80)
                return true;
        }
    return false;
}

// A character the text font lacks, an emoji in a part's name, prints as the emoji, in its colours, on the page
// shown and in the PDF file: not as an empty box.
void TestReports::emojiInNamesPrintAsTheirGlyphs()
{
    test::TestDatabase db;
    Session& s = db.session();
    options(s);
    s.execute(QStringLiteral("insert into PARTS (PID, ID, DESCRIPTION, QTY, COST, SELL, LEADTIME) values (1, 'P-1', "
                             "?, 1, 2, 3, 0)"),
              {QStringLiteral("Wiper ") + QString::fromUcs4(U"\U0001F697")});
    Report r = makeReport(s, ReportKind::InventoryReport);
    ReportRenderer renderer(r);
    // 150 dots per inch gives the emoji enough pixels to show its colours.
    QVERIFY(showsColour(renderer.pageImage(1, 150)));

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("parts.pdf"));
    QVERIFY(renderer.writePdf(file));
    QProcess p;
    // With -singlefile, pdftoppm writes the first page alone to the prefix plus .png, at 100 dots
    // per inch, and that file is read back next.
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("100"),
                                         QStringLiteral("-singlefile"), file, dir.filePath(QStringLiteral("page"))});
    QVERIFY(p.waitForFinished(60000) && p.exitCode() == 0);
    const QImage printed(dir.filePath(QStringLiteral("page.png")));
    QVERIFY(!printed.isNull());
    QVERIFY(showsColour(printed));
}

void TestReports::listReportsReadEveryRowAndLeaveTheDatasets()
{
    test::TestDatabase db;
    Session& s = db.session();
    options(s);
    // Customer i gets the last name Name(6-i), so sorting by last name reverses the IDs: C-5
    // first, C-1 last.
    for (int i = 1; i <= 5; ++i)
        s.execute(QStringLiteral("insert into CUSTOMERS (CID, ID, FIRSTNAME, LASTNAME) values (?, ?, 'F', ?)"),
                  {i, QStringLiteral("C-%1").arg(i), QStringLiteral("Name%1").arg(6 - i)});
    // Both vehicles belong to customer 2, so they must print between C-2 and C-1.
    s.execute(QStringLiteral("insert into VEHICLES (VID, CID, REG) values (1, 2, 'REG-A')"));
    s.execute(QStringLiteral("insert into VEHICLES (VID, CID, REG) values (2, 2, 'REG-B')"));
    // 'E' minus i gives Part D for PID 1 down to Part A for PID 4, so sorting by description
    // reverses the IDs.
    for (int i = 1; i <= 4; ++i)
        s.execute(QStringLiteral("insert into PARTS (PID, ID, DESCRIPTION, QTY, LEADTIME) values (?, ?, ?, 1, 0)"),
                  {i, QStringLiteral("P-%1").arg(i), QStringLiteral("Part %1").arg(QChar('E' - i))});

    // These are open datasets with their own order and filter, and the reports must leave both as
    // they are.
    RecordDataset customers(s, QStringLiteral("CUSTOMERS"));
    customers.setOrder(QStringLiteral("FIRSTNAME"), true);
    customers.setFilter(QStringLiteral("CID = ?"), {3});
    customers.open();
    RecordDataset parts(s, QStringLiteral("PARTS"));
    parts.setFilter(QStringLiteral("PID > ?"), {3});
    parts.open();

    // The report counts 5 customers although the open dataset shows one, so it reads every row for
    // itself.
    Report list = makeReport(s, ReportKind::Customers);
    const QString text = plainText(list);
    // Every customer, sorted by last name, each with its vehicles; the count of all of them.
    QStringList order;
    // On each line starting 'Customer#:', the first word after the label is the customer's ID.
    for (const QString& l : text.split(QLatin1Char('\n')))
        if (l.startsWith(QStringLiteral("Customer#:")))
            order << l.section(QLatin1Char(' '), 1).trimmed().section(QLatin1Char(' '), 0, 0);
    QCOMPARE(order, (QStringList{"C-5", "C-4", "C-3", "C-2", "C-1"}));
    QVERIFY(text.contains(QStringLiteral("Customer  Vehicles")));
    QCOMPARE(text.count(QStringLiteral("REG-")), 2);
    QVERIFY(text.indexOf(QStringLiteral("REG-A")) > text.indexOf(QStringLiteral("C-2")));
    QVERIFY(text.indexOf(QStringLiteral("REG-A")) < text.indexOf(QStringLiteral("C-1")));
    QVERIFY(text.contains(QRegularExpression(QStringLiteral("Total Number:\\s+5\\n"))));
    QVERIFY(text.contains(QStringLiteral("Generated on: Tuesday, March 10, 2026")));

    Report inventory = makeReport(s, ReportKind::InventoryReport);
    const QString partsText = plainText(inventory);
    QVERIFY(partsText.indexOf(QStringLiteral("Part A")) < partsText.indexOf(QStringLiteral("Part D")));
    QVERIFY(partsText.contains(QRegularExpression(QStringLiteral("Total Number:\\s+4\\n"))));
    QVERIFY(partsText.contains(QRegularExpression(QStringLiteral("Status:\\s+New"))));

    // The windows' datasets keep their filter and order.
    QCOMPARE(customers.filter(), QStringLiteral("CID = ?"));
    // Only customer 3 passes CID = ? and only part 4 passes PID > 3, so these keys show each
    // dataset still stands on its row.
    QCOMPARE(customers.key().toInt(), 3);
    QCOMPARE(parts.filter(), QStringLiteral("PID > ?"));
    QCOMPARE(parts.key().toInt(), 4);
}

void TestReports::textAndHtmlCopies()
{
    test::TestDatabase db;
    options(db.session());
    purchaseOrder(db.session(), 3);
    // Item 2 gets angle brackets, an ampersand and double quotes, and the HTML copy must escape
    // each of them.
    db.session().execute(QStringLiteral("update ORDERDETAILS set DESCRIPTION = '<b>Pads & \"shoes\"' where ODID = 2"));
    Report r = purchaseOrderReport(db.session(), 1);
    const QString page = html(r);
    QVERIFY(page.contains(QStringLiteral("&lt;b&gt;Pads &amp; &quot;shoes&quot;")));
    // Item 3's 3 units at 1.50 come to 4.50, printed in a right-aligned cell.
    QVERIFY(page.contains(QStringLiteral("<td class=\"r\">4.50</td>")));
    // One table row per item, each opening with an l0 cell, makes three.
    QCOMPARE(page.count(QStringLiteral("<tr><td class=\"l0\">")), 3);
    const QString text = plainText(r);
    QVERIFY(text.contains(QRegularExpression(QStringLiteral("Brake pad set 3\\s+BP-3\\s+3\\s+1.50\\s+4.50\\n"))));
    // Money right-aligned: the amounts end in one column.
    const QRegularExpression amount(QStringLiteral("(\\d+\\.\\d\\d)\\n"));
    QSet<int> ends;
    // Every item line ends in its amount, so equal lengths mean all the amounts end in one column.
    for (const QString& l : text.split(QLatin1Char('\n')))
        if (l.contains(QStringLiteral("BP-")))
            ends << l.size();
    QCOMPARE(ends.size(), 1);

    QTemporaryDir dir;
    const QString odt = dir.filePath(QStringLiteral("order.odt"));
    // The file's suffix chooses the writer, and an unknown suffix such as .rtf throws rz::Error.
    QVERIFY(writeReportFile(r, odt));
    QFile f(odt);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.read(2) == "PK"); // an OpenDocument package
    QVERIFY_THROWS_EXCEPTION(rz::Error, writeReportFile(r, dir.filePath(QStringLiteral("order.rtf"))));
}

void TestReports::anEstimatePrintsAsAnEstimate_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");
    // kToday plus 30 days is 9 April 2026, printed in US short form as 4/9/26.
    QTest::newRow("an estimate") << 8
                                 << QStringList{"ESTIMATE", "Valid Until:", "4/9/26", "VALIDITY", "valid for 30 days"}
                                 << QStringList{"WORK ORDER", "Payment Method", "Paid On:"};
    // Status 2 keeps the work order wording and payment lines and shows none of the estimate's.
    QTest::newRow("a work order in progress") << 2 << QStringList{"WORK ORDER", "Payment Method", "Paid On:"}
                                              << QStringList{"ESTIMATE", "Valid Until:", "valid for 30 days"};
}

void TestReports::anEstimatePrintsAsAnEstimate()
{
    QFETCH(int, status);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);
    test::TestDatabase db;
    options(db.session());
    db.session().execute(QStringLiteral("insert into CUSTOMERS (CID, ID, FIRSTNAME, LASTNAME) values (1, 'C1', 'Ada', "
                                        "'Byron')"));
    db.session().execute(QStringLiteral("insert into WORKORDERS (WORKID, ID, CID, STATUS, THEDATE, GRANDTOTAL, "
                                        "PAID, PAYMENTMETHOD) values (1, 'WO-1', 1, ?, ?, 120, 0, 1)"),
                         {status, kToday});
    Report r = workOrderReport(db.session(), 1);
    const QString text = plainText(r);
    // On failure the message shows the text looked for and the whole report.
    for (const QString& p : present)
        QVERIFY2(text.contains(p, Qt::CaseSensitive), qPrintable(p + QLatin1Char('\n') + text));
    for (const QString& a : absent)
        QVERIFY2(!text.contains(a), qPrintable(a + QLatin1Char('\n') + text));
}

void TestReports::workOrderTaxesAndTotalsColumn_data()
{
    // The work order's status and the options' rates now; the work order's taxes were worked out at 8.25 and
    // 1.5 per cent. Then the tax labels printed.
    QTest::addColumn<int>("status");
    QTest::addColumn<double>("rate1");
    QTest::addColumn<QString>("tax1");
    QTest::addColumn<QString>("tax2");
    QTest::newRow("in progress: the names and rates of the options") << 2 << 8.25 << "Sales Tax (8.25%)"
                                                                     << "City Tax (1.5%)";
    // Here the status is completed and the first rate in the options is now 10, so only the name
    // prints for tax 1. The second rate is unchanged and keeps its percentage.
    QTest::newRow("completed before the first rate changed: its name alone") << 6 << 10.0 << "Sales Tax"
                                                                             << "City Tax (1.5%)";
    // An estimate shows the current rates, as a work order in progress does.
    QTest::newRow("an estimate") << 8 << 8.25 << "Sales Tax (8.25%)"
                                 << "City Tax (1.5%)";
}

void TestReports::workOrderTaxesAndTotalsColumn()
{
    QFETCH(int, status);
    QFETCH(double, rate1);
    QFETCH(QString, tax1);
    QFETCH(QString, tax2);
    test::TestDatabase db;
    Session& s = db.session();
    options(s);
    s.execute(QStringLiteral("update OPTIONS set TAX1VALUE = ?, TAX2VALUE = 1.5"), {rate1});
    s.execute(QStringLiteral("insert into CUSTOMERS (CID, ID, FIRSTNAME, LASTNAME) values (1, 'C1', 'Ada', 'Byron')"));
    // 120 × 8.25% = 9.90 and 120 × 1.5% = 1.80 are the TAX1 and TAX2 stored here. The grand total
    // is 120+9.90+1.80=131.70.
    s.execute(QStringLiteral("insert into WORKORDERS (WORKID, ID, CID, STATUS, THEDATE, PARTSTOTAL, LABORTOTAL, "
                             "SPECIAL, SUBTOTAL, DISCOUNT, TAX1, TAX2, GRANDTOTAL, PAID, CUSTBALANCE, CHANGE, "
                             "PAYMENTMETHOD) values (1, 'WO-1', 1, ?, ?, 120, 0, 0, 120, 0, 9.9, 1.8, 131.7, 131.7, "
                             "0, 0, 1)"),
              {status, kToday});
    s.execute(QStringLiteral("insert into USEDPARTS (UPID, WORKID, QTY, COST, TOTALCOST, DESCRIPTION, STATUS) values "
                             "(1, 1, 2, 60, 120, 'Brake disc', 1)"));
    Report r = workOrderReport(s, 1);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("wo.pdf"));
    QVERIFY(ReportRenderer(r).writePdf(file));
    const QStringList pages = pdfPages(file);
    QCOMPARE(pages.size(), 1);
    const QStringList lines = pages.first().split(QLatin1Char('\n'));
    // Where the amount of the first line that holds the text ends.
    const auto amountEnd = [&lines](const QString& text) {
        for (const QString& l : lines) {
            if (!l.contains(text))
                continue;
            qsizetype end = l.size();
            while (end > 0 && l.at(end - 1).isSpace())
                --end;
            return int(end);
        }
        return -1;
    };
    // The label is escaped because it can hold parentheses and a percent sign. Requiring the
    // amount right after it means 'Sales Tax' with no rate must be followed directly by 9.90.
    QVERIFY2(pages.first().contains(QRegularExpression(QStringLiteral("\\b") + QRegularExpression::escape(tax1) +
                                                       QStringLiteral("\\s+9\\.90"))),
             qPrintable(pages.first()));
    QVERIFY2(
        pages.first().contains(QRegularExpression(QRegularExpression::escape(tax2) + QStringLiteral("\\s+1\\.80"))),
        qPrintable(pages.first()));
    // The totals stand in the column of the line totals.
    const int lineTotal = amountEnd(QStringLiteral("Brake disc"));
    QVERIFY(lineTotal > 0);
    for (const char* total : {"Sub Total", "Grand Total"})
        QVERIFY2(amountEnd(QLatin1String(total)) == lineTotal, qPrintable(pages.first()));
}

void TestReports::administrationToolWritesReports_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("expected"); // in the file written; empty when none is
    // The dates print in the long format with weekdays, which the en_US locale handed to the tool
    // fixes.
    QTest::newRow("revenue of a range") << QStringList{"report", "WorkOrderRevenue", "--from",   "2026-03-01",
                                                       "--to",   "2026-03-10",       "--output", "out.pdf"}
                                        << 0 << QStringLiteral("Sunday, March 1, 2026 to Tuesday, March 10, 2026");
    QTest::newRow("technicians as text") << QStringList{"report", "TechReport", "--output", "out.txt"} << 0
                                         << QStringLiteral("LIST OF TECHNICIANS");
    // A report can be named by its kind or, as here, by an entry containing spaces.
    QTest::newRow("vendors by their entry")
        << QStringList{"report", "Vendors List", "--output", "out.html"} << 0 << QStringLiteral("Parts Wholesale Ltd");
    QTest::newRow("parts performance as HTML")
        << QStringList{"report", "InvPerformance", "--from", "2026-03-01", "--to", "2026-03-10", "--output", "out.html"}
        << 0 << QStringLiteral("INVENTORY PERFORMANCE REPORT");
    // --to comes before --from here, so the options' order must not matter.
    QTest::newRow("balance sheet by its entry")
        << QStringList{"report", "Truncated Balance Sheet", "--to", "2026-03-10", "--from", "2026-03-01", "--output",
                       "out.txt"}
        << 0 << QStringLiteral("TRUNCATED BALANCE SHEET");
    QTest::newRow("the chart's figures") << QStringList{"report", "RevenueChart", "--from",   "2026-03-01",
                                                        "--to",   "2026-03-10",   "--output", "out.txt"}
                                         << 0 << QStringLiteral("WORKORDER REVENUE OVER TIME");
    // An inverted range, an unknown report, an unsupported suffix and a --from without --to all
    // end with exit code 64 and no file.
    QTest::newRow("inverted range") << QStringList{"report", "WorkOrderRevenue", "--from",   "2026-05-10",
                                                   "--to",   "2026-05-09",       "--output", "out.pdf"}
                                    << 64 << QString();
    QTest::newRow("no such report") << QStringList{"report", "Balance", "--output", "out.pdf"} << 64 << QString();
    QTest::newRow("unknown format") << QStringList{"report", "Customers", "--output", "out.rtf"} << 64 << QString();
    QTest::newRow("half a range") << QStringList{"report", "Customers", "--from", "2026-03-01", "--output", "out.pdf"}
                                  << 64 << QString();
}

void TestReports::administrationToolWritesReports()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, expected);
    test::TestDataFolder folder;
    // dataFile names the database file that the tool is later given through --database.
    const QString file = folder.dataFile();
    {
        // Closed before the tool opens the database: the embedded engine lets one program at a time in.
        const auto s = folder.open(file);
        options(*s);
        purchaseOrder(*s, 1);
        // One cash work order, completed on 9 March with 120 paid, lies inside the 1 to 10 March
        // range, so the revenue PDF shows Cash 120.00.
        s->execute(QStringLiteral("insert into WORKORDERS (WORKID, ID, STATUS, DATECOMP, PARTSTOTAL, PAID, "
                                  "PAYMENTMETHOD) values (1, 'WO1', 6, ?, 120, 120, 1)"),
                   {QDate(2026, 3, 9)});
    }
    QTemporaryDir dir;
    // The output goes into a temporary folder: the last argument keeps its file name and gains the
    // folder's path.
    const QString output = dir.filePath(arguments.last());
    arguments.last() = output;
    arguments << QStringLiteral("--database") << file;
    QProcess admin;
    // The range is printed in the user's long date format.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("en_US.UTF-8"));
    admin.setProcessEnvironment(environment);
    // The tool is looked for in the same folder as this test program.
    admin.start(QCoreApplication::applicationDirPath() + QStringLiteral("/rozizoda-admin"), arguments);
    QVERIFY(admin.waitForFinished(120000));
    QCOMPARE(admin.exitCode(), exitCode);
    // A row with no expected text is a failure case: no output file may exist and standard error
    // must carry a message.
    if (expected.isEmpty()) {
        QVERIFY(!QFile::exists(output));
        QVERIFY(!admin.readAllStandardError().isEmpty());
        return;
    }
    QString text;
    if (output.endsWith(QStringLiteral(".pdf"))) {
        text = pdfPages(output).join(QString());
        // Every PDF row asks for a range covering 9 March, so the cash work order stored above
        // shows as 120.00.
        QVERIFY(text.contains(QRegularExpression(QStringLiteral("Cash:\\s+120.00"))));
    } else {
        QFile f(output);
        QVERIFY(f.open(QIODevice::ReadOnly));
        text = QString::fromUtf8(f.readAll());
    }
    QVERIFY2(text.contains(expected), qPrintable(text.left(400)));
}

void TestReports::summarySumsAddTheSameRows_data()
{
    // The values of one column in the rows a band printed, and what both its sums come to.
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<double>("sum");
    // NaN is only ever a value here, never an expected sum, since it compares unequal even to
    // itself.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("every value an amount") << QVariantList{12.5, 0.25, 7.25} << 20.0;
    QTest::newRow("a whole number among them") << QVariantList{12.5, 3, 7.25} << 22.75;
    // This row and the next two leave the middle value out of both sums, giving 12.5+7.25=19.75.
    // The whole number 3 in the row above is added: 12.5+3+7.25=22.75.
    QTest::newRow("an amount beyond what the program holds") << QVariantList{12.5, 1e20, 7.25} << 19.75;
    QTest::newRow("a whole number beyond it") << QVariantList{12.5, qint64(4e18), 7.25} << 19.75;
    QTest::newRow("not a number") << QVariantList{12.5, nan, 7.25} << 19.75;
}

void TestReports::summarySumsAddTheSameRows()
{
    QFETCH(QVariantList, values);
    QFETCH(double, sum);
    Totals totals;
    for (const QVariant& v : values) {
        Record row;
        // Each row has an ID and the column A2 that the #sum and #money keys name.
        row.setColumns({QStringLiteral("ID"), QStringLiteral("A2")});
        row.values() = db::Row{QStringLiteral("WO-1"), v};
        totals.add(row);
    }
    const ReportData data;
    // The Scope reads over empty report data and these totals, and its keys starting with # return
    // the accumulated values.
    const Scope scope(data, nullptr, &totals);
    // #count counts every row added, including those whose value the sums leave out.
    QCOMPARE(scope.raw(QStringLiteral("#count")).toLongLong(), qint64(values.size()));
    QCOMPARE(scope.raw(QStringLiteral("#sum:A2")).toDouble(), sum);
    QCOMPARE(scope.raw(QStringLiteral("#money:A2")).toDouble(), sum);
    // Filled as numbers, both placeholders must give the same text, not only the same raw double.
    QCOMPARE(scope.fill(QStringLiteral("{#sum:A2}"), Format::Number),
             scope.fill(QStringLiteral("{#money:A2}"), Format::Number));
}

QTEST_MAIN(TestReports)
#include "tst_reports.moc"
