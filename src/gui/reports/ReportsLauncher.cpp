/*
 * Builds the Reports page: five date-range radio buttons with From and To pickers beside a list of
 * report names, and opens the report the user presses. A radio click goes to chosen, which enables
 * the pickers only for the custom range and otherwise fills them from reports::rangeDates. A mouse
 * press on the list or Return/Enter reaches press, which checks the view-reports right and the
 * row. Then run turns the choice and the pickers into a range and opens that row's report or the
 * revenue chart.
 */
#include "gui/reports/ReportsLauncher.h"

#include "core/base/Catalogue.h"
#include "core/base/CatalogueText.h"
#include "core/base/Clock.h"
#include "core/base/Error.h"
#include "core/base/MessageFunnel.h"
#include "core/app/ShellState.h"
#include "gui/reports/ReportPreview.h"
#include "gui/reports/RevenueChartWindow.h"
#include "gui/shell/MainWindow.h"
#include "gui/widgets/BusyCursor.h"
#include "gui/widgets/ChoiceGroup.h"
#include "gui/widgets/DateTyping.h"
#include "report/Reports.h"

#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QRadioButton>

#include <optional>

namespace rz::gui {

namespace {

// Rows of the report list: each value must sit at the same position as its name in entries(),
// since run switches on the row pressed.
enum Entry {
    kRevenue,
    kInventory,
    kInventoryPerformance,
    kCustomers,
    kCustomersInDebt,
    kVendors,
    kTechPerformance,
    kTechnicians,
    kBalanceSheet,
    kRevenueChart,
};

} // namespace

// The order here is the order of the Entry values, so a new report needs its name and its
// enumerator at the same place.
QStringList ReportsLauncher::entries()
{
    return {QStringLiteral("Workorder Revenue"),
            QStringLiteral("Inventory Report"),
            QStringLiteral("Inventory Performance Report"),
            QStringLiteral("Customers List"),
            QStringLiteral("Customers In Debt"),
            QStringLiteral("Vendors List"),
            QStringLiteral("Technician Performance Report"),
            QStringLiteral("Technicians List"),
            QStringLiteral("Truncated Balance Sheet"),
            QStringLiteral("Workorder Revenue Over Time Chart")};
}

ReportsLauncher::ReportsLauncher(MainWindow& main, QWidget* parent) : QWidget(parent), m_main(main)
{
    setObjectName(QStringLiteral("reportsLauncher"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* range = new QGroupBox;
    range->setObjectName(QStringLiteral("dateRangeGroupBox"));
    auto* grid = new QGridLayout(range);
    QStringList ranges;
    QStringList names;
    // Each name takes the caption count before its caption is appended, giving range0RadioButton
    // to range4RadioButton.
    for (const Text entry :
         {Text::TodayRange, Text::YesterdayRange, Text::MonthToDateRange, Text::YearToDateRange, Text::CustomRange}) {
        names << QStringLiteral("range%1RadioButton").arg(ranges.size());
        ranges << catalogue::text(entry);
    }
    // chosen casts a button's index to reports::RangeChoice, so these captions must follow that
    // enumeration's order.
    m_choice = new ChoiceGroup(QString(), ranges, range);
    m_choice->setObjectName(QStringLiteral("dateRangeChoiceGroup"));
    m_choice->setButtonNames(names);
    m_choice->setFlat(true);
    // Selects the first range without calling chosen, so both pickers keep today's date and stay
    // disabled until a button is clicked or setChoice runs.
    m_choice->setCurrentIndex(0);
    // The choice group spans rows 0 to 4 over both columns, the pickers take rows 5 and 6, and the
    // stretch on row 7 keeps them at the top.
    grid->addWidget(m_choice, 0, 0, 5, 2);
    m_from = new QDateEdit(clock::today());
    m_from->setObjectName(QStringLiteral("fromDateEdit"));
    m_from->setCalendarPopup(true);
    m_to = new QDateEdit(clock::today());
    m_to->setObjectName(QStringLiteral("toDateEdit"));
    m_to->setCalendarPopup(true);
    typeFromFirstClick(m_from);
    typeFromFirstClick(m_to);
    m_from->setEnabled(false);
    m_to->setEnabled(false);
    grid->addWidget(new QLabel(catalogue::text(Text::FromCaption)), 5, 0);
    grid->addWidget(m_from, 5, 1);
    grid->addWidget(new QLabel(catalogue::text(Text::ToCaption)), 6, 0);
    grid->addWidget(m_to, 6, 1);
    grid->setRowStretch(7, 1);
    for (int i = 0; i < m_choice->count(); ++i)
        connect(m_choice->button(i), &QRadioButton::clicked, this, [this, i] { chosen(i); });

    auto* reportsPage = new QGroupBox(QStringLiteral("Main Reports"));
    reportsPage->setObjectName(QStringLiteral("mainReportsGroupBox"));
    auto* pageLayout = new QVBoxLayout(reportsPage);
    m_list = new QListWidget;
    m_list->setObjectName(QStringLiteral("reportsListWidget"));
    QFont large = m_list->font();
    // One and a half times the list's own size: 10 points become 15.
    large.setPointSizeF(large.pointSizeF() * 1.5);
    m_list->setFont(large);
    m_list->setSpacing(3);
    m_list->addItems(entries());
    // Mouse presses arrive at the viewport and key presses at the list itself, so both carry this
    // filter.
    m_list->viewport()->installEventFilter(this);
    m_list->installEventFilter(this);
    pageLayout->addWidget(m_list);

    layout->addWidget(range, 1);
    layout->addWidget(reportsPage, 2);
}

reports::RangeChoice ReportsLauncher::choice() const
{
    // A current index of -1, with no button checked, is read as the first choice.
    return static_cast<reports::RangeChoice>(qMax(0, m_choice->currentIndex()));
}

void ReportsLauncher::setChoice(reports::RangeChoice choice)
{
    const int index = static_cast<int>(choice);
    m_choice->setCurrentIndex(index);
    // Calls chosen itself, so the pickers follow the new choice as they do after a click.
    chosen(index);
}

void ReportsLauncher::chosen(int index)
{
    const auto choice = static_cast<reports::RangeChoice>(index);
    const bool custom = choice == reports::RangeChoice::Custom;
    m_from->setEnabled(custom);
    m_to->setEnabled(custom);
    if (custom)
        return;
    // The current picker dates are passed along with today, and the result replaces both pickers.
    // The pickers stay disabled, so a computed range cannot be edited.
    const reports::RangeDates dates = reports::rangeDates(choice, clock::today(), m_from->date(), m_to->date());
    m_from->setDate(dates.from);
    m_to->setDate(dates.to);
}

bool ReportsLauncher::eventFilter(QObject* watched, QEvent* event)
{
    // Every press on the viewport is consumed, including one beside the items. The item under the
    // point becomes current and press gets its row, or -1, so the rights check still runs.
    if (watched == m_list->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        QListWidgetItem* item = m_list->itemAt(mouse->position().toPoint());
        if (item)
            m_list->setCurrentItem(item);
        press(item ? m_list->row(item) : -1);
        return true;
    }
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Return and Enter open the current row (-1 when none is current). Other keys go on to the
        // list's own handling.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            press(m_list->currentRow());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ReportsLauncher::press(int index)
{
    ShellState& shell = m_main.shell();
    // The right is checked before the index, on every press.
    if (!shell.allowed(Right::ViewReports))
        return;
    if (index < 0 || index >= m_list->count())
        return;
    try {
        // Errors from building or showing a report become a warning here. Errors in the range
        // itself are handled inside run.
        run(index);
    } catch (const rz::Error& e) {
        shell.messages->warn(e.userMessage());
    }
}

void ReportsLauncher::run(int index)
{
    ShellState& shell = m_main.shell();
    reports::DateRange range;
    try {
        // When the reports layer rejects the range, a message says so, the To picker takes focus
        // and nothing opens.
        range = reports::dateRange(choice(), m_from->date(), m_to->date());
    } catch (const rz::Error& e) {
        shell.messages->inform(e.userMessage());
        m_to->setFocus();
        return;
    }
    auto open = [this, &shell, &range](report::ReportKind kind) {
        // Without an open session no report is made, as for the chart below.
        if (!shell.session)
            return;
        std::optional<report::Report> printed;
        {
            // The busy cursor ends with makeReport, so the normal cursor is back before showReport
            // opens its window.
            BusyCursor busy; // a long range's figures take a moment to read
            printed = report::makeReport(*shell.session, kind, &range);
        }
        showReport(std::move(*printed), &m_main);
    };
    switch (index) {
    case kRevenue:
        open(report::ReportKind::WorkOrderRevenue);
        break;
    case kInventory:
        open(report::ReportKind::InventoryReport);
        break;
    case kInventoryPerformance:
        open(report::ReportKind::InventoryPerformance);
        break;
    case kCustomers:
        open(report::ReportKind::Customers);
        break;
    case kCustomersInDebt:
        open(report::ReportKind::CustomersDebt);
        break;
    case kVendors:
        open(report::ReportKind::VendorsReport);
        break;
    case kTechPerformance:
        open(report::ReportKind::TechPerformance);
        break;
    case kTechnicians:
        open(report::ReportKind::TechReport);
        break;
    case kBalanceSheet:
        open(report::ReportKind::BalanceSheet);
        break;
    case kRevenueChart:
        // A window of its own: the chart is drawn on the screen, and printed from there.
        if (shell.session)
            showRevenueChart(*shell.session, range, &m_main);
        break;
    default:
        break;
    }
}

} // namespace rz::gui
