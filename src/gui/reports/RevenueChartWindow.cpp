/*
 * Draws the takings of a date range per day, week or month as a bar chart above a table of the
 * same periods, and prints or saves that view as a report. Each time setGrain changes the grain,
 * read rebuilds m_periods, the chart, the table and the totals. makeRevenueChart builds the chart
 * for the screen. paintRevenueChart lays the same chart out in an off-screen scene and paints it
 * into a page rectangle. printable hands that painting to the report as its "chart" picture, so
 * printing, previewing and saving all draw from the periods last read.
 */
#include "gui/reports/RevenueChartWindow.h"

#include "core/base/Error.h"
#include "core/base/MessageFunnel.h"
#include "gui/reports/ReportPreview.h"
#include "gui/shell/DialogRunner.h"
#include "gui/widgets/BusyCursor.h"
#include "report/ReportRenderer.h"
#include "report/Reports.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QCoreApplication>
#include <QGraphicsScene>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QValueAxis>
#include <cmath>
#include <memory>

namespace rz::gui {

namespace {

// One colour for both the fill and the border of every bar.
const QColor kBarColour(0x2f, 0x6f, 0xb0);

// The top of the takings' axis: a round figure above the highest bar, 100.00 when there is none.
double axisTop(double highest)
{
    // No positive takings (an empty range, or only zero or negative amounts) give a top of 100.
    if (highest <= 0)
        return 100;
    // Rounds up to 1, 2, 2.5, 5 or 10 times the power of ten at or below highest. For 3400 the
    // step is 1000; 1000, 2000 and 2500 fall short, so the top is 5000. For 0.5 the step is 0.1
    // and the top is 0.5.
    const double step = std::pow(10.0, std::floor(std::log10(highest)));
    for (double m : {1.0, 2.0, 2.5, 5.0, 10.0})
        if (m * step >= highest)
            return m * step;
    return 10 * step;
}

} // namespace

QChart* makeRevenueChart(const QVector<reports::RevenuePeriod>& periods, reports::Grain grain)
{
    auto* chart = new QChart;
    chart->setTitle(QStringLiteral("Takings by ") + reports::grainName(grain).toLower());
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->hide();
    chart->setBackgroundRoundness(0);

    auto* takings = new QBarSet(QStringLiteral("Takings"));
    QStringList labels;
    // Both start at zero, so the value axis always reaches zero even when every period lies above
    // or below it.
    double highest = 0, lowest = 0;
    for (const reports::RevenuePeriod& p : periods) {
        const double amount = p.takings.toDouble();
        *takings << amount;
        labels << p.shortLabel;
        highest = qMax(highest, amount);
        lowest = qMin(lowest, amount);
    }
    auto* series = new QBarSeries;
    series->append(takings);
    // Each bar takes 0.8 of its period's width, leaving a gap between periods.
    series->setBarWidth(0.8);
    chart->addSeries(series);
    // After the chart's theme has dressed the series: one plain colour, the same on the screen and on paper.
    takings->setColor(kBarColour);
    takings->setBorderColor(kBarColour);

    auto* periodsAxis = new QBarCategoryAxis;
    periodsAxis->append(labels);
    // Past twelve periods the labels stand upright so that they do not overlap.
    if (labels.size() > 12)
        periodsAxis->setLabelsAngle(-90);
    chart->addAxis(periodsAxis, Qt::AlignBottom);
    series->attachAxis(periodsAxis);

    auto* amounts = new QValueAxis;
    // A negative lowest gets a round bottom by the same rule: -120 gives a step of 100, 100 falls
    // short, 200 does not, so the axis starts at -200.
    amounts->setRange(lowest < 0 ? -axisTop(-lowest) : 0, axisTop(highest));
    amounts->setLabelFormat(QStringLiteral("%.2f"));
    // Six ticks make five intervals, for example 0 to 5000 in steps of 1000.
    amounts->setTickCount(6);
    amounts->setTitleText(QStringLiteral("Takings"));
    chart->addAxis(amounts, Qt::AlignLeft);
    series->attachAxis(amounts);
    return chart;
}

void paintRevenueChart(QPainter& painter, const QRectF& place, const QVector<reports::RevenuePeriod>& periods,
                       reports::Grain grain)
{
    if (place.isEmpty())
        return;
    // Laid out 900 wide, as a screen shows it, so that its texts keep their sizes against the bars, and then
    // scaled into the place.
    const QSizeF size(900, 900 * place.height() / place.width());
    QGraphicsScene scene;
    QChart* chart = makeRevenueChart(periods, grain);
    scene.addItem(chart); // the scene owns it now
    chart->setGeometry(QRectF(QPointF(0, 0), size));
    scene.setSceneRect(QRectF(QPointF(0, 0), size));
    // The chart lays itself out on the layout request its new size posted: run it before painting.
    QCoreApplication::sendPostedEvents(chart, QEvent::LayoutRequest);
    // Saved and restored so that the antialiasing hint does not stay on the caller's painter.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    scene.render(&painter, place, scene.sceneRect(), Qt::KeepAspectRatio);
    painter.restore();
}

RevenueChartWindow::RevenueChartWindow(Session& session, reports::DateRange range, QWidget* parent)
    : QDialog(parent), m_session(session), m_range(std::move(range))
{
    setObjectName(QStringLiteral("revenueChartDialog"));
    setWindowTitle(QStringLiteral("Workorder Revenue Over Time Chart"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    auto* layout = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    auto* rangeLabel = new QLabel(m_range.text);
    rangeLabel->setObjectName(QStringLiteral("rangeLabel"));
    QFont bold = rangeLabel->font();
    bold.setBold(true);
    rangeLabel->setFont(bold);
    top->addWidget(rangeLabel, 1);
    top->addWidget(new QLabel(QStringLiteral("Show by:")));
    m_grainBox = new QComboBox;
    m_grainBox->setObjectName(QStringLiteral("grainComboBox"));
    // Combo index 0 is the automatic grain, named after what grainFor gives for this range.
    // Indexes 1 to 3 list Day, Week and Month, which the handler below and setGrain map to and
    // from the grain by one, so they must follow the Grain enumeration's order.
    const reports::Grain automatic = reports::grainFor(m_range.from, m_range.to);
    m_grainBox->addItem(QStringLiteral("Automatic (%1)").arg(reports::grainName(automatic)));
    for (reports::Grain g : {reports::Grain::Day, reports::Grain::Week, reports::Grain::Month})
        m_grainBox->addItem(reports::grainName(g));
    top->addWidget(m_grainBox);
    layout->addLayout(top);

    m_view = new QChartView;
    m_view->setObjectName(QStringLiteral("revenueChartView"));
    m_view->setRenderHint(QPainter::Antialiasing);
    m_view->setMinimumSize(640, 320);
    layout->addWidget(m_view, 3);

    m_table = new QTableWidget(0, 5);
    m_table->setObjectName(QStringLiteral("periodsTableWidget"));
    m_table->setHorizontalHeaderLabels({QStringLiteral("Period"), QStringLiteral("From"), QStringLiteral("To"),
                                        QStringLiteral("Work Orders"), QStringLiteral("Takings")});
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(m_table, 2);
    m_total = new QLabel;
    m_total->setObjectName(QStringLiteral("totalLabel"));
    m_total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(m_total);

    auto* buttons = new QHBoxLayout;
    auto* printButton = new QPushButton(QStringLiteral("Print..."));
    printButton->setObjectName(QStringLiteral("printPushButton"));
    connect(printButton, &QPushButton::clicked, this, [this] { print(); });
    buttons->addWidget(printButton);
    auto* previewButton = new QPushButton(QStringLiteral("Print Preview..."));
    previewButton->setObjectName(QStringLiteral("previewPushButton"));
    connect(previewButton, &QPushButton::clicked, this, [this] { preview(); });
    buttons->addWidget(previewButton);
    for (const ReportFileChoice& k : reportFileChoices()) {
        if (k.kind == report::FileKind::Odt) // a chart does not go into a text document
            continue;
        auto* b = new QPushButton(QLatin1String(k.caption));
        b->setObjectName(QLatin1String(k.objectStem) + QStringLiteral("PushButton"));
        const report::FileKind kind = k.kind;
        connect(b, &QPushButton::clicked, this, [this, kind] { saveAs(kind); });
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    auto* close = new QPushButton(QStringLiteral("Close"));
    close->setObjectName(QStringLiteral("closePushButton"));
    // Close rejects the dialog; no accepted result is used.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(close);
    layout->addLayout(buttons);

    connect(m_grainBox, &QComboBox::currentIndexChanged, this, [this](int index) {
        setGrain(index <= 0 ? std::nullopt : std::optional(static_cast<reports::Grain>(index - 1)));
    });
    // The first read happens here, after the view, the table and the total label exist, since read
    // fills all three.
    setGrain(std::nullopt);
    resize(1000, 760);
}

RevenueChartWindow::~RevenueChartWindow() = default;

QChart* RevenueChartWindow::chart() const
{
    return m_view->chart();
}

void RevenueChartWindow::setGrain(std::optional<reports::Grain> grain)
{
    // No grain means the one grainFor gives from the range, shown at combo index 0. A chosen grain
    // sits at its value plus one.
    m_grain = grain ? *grain : reports::grainFor(m_range.from, m_range.to);
    const int index = grain ? static_cast<int>(*grain) + 1 : 0;
    if (m_grainBox->currentIndex() != index) {
        // Blocks the combo's signals, so that setting its index here does not run setGrain again
        // through the handler.
        const QSignalBlocker quiet(m_grainBox);
        m_grainBox->setCurrentIndex(index);
    }
    read();
}

void RevenueChartWindow::read()
{
    // The takings are read again on every grain change, and the chart, the table and the totals
    // below are all rebuilt from this result.
    m_periods = reports::revenueOverTime(m_session, m_range, m_grain);
    QChart* old = m_view->chart();
    m_view->setChart(makeRevenueChart(m_periods, m_grain));
    delete old; // the view gives up the chart it showed, and its own first chart, without deleting them

    // An empty result leaves no rows and totals of zero.
    m_table->setRowCount(static_cast<int>(m_periods.size()));
    m_table->horizontalHeaderItem(0)->setText(reports::grainName(m_grain));
    const QLocale locale;
    int workOrders = 0;
    Money total;
    for (int row = 0; row < m_periods.size(); ++row) {
        const reports::RevenuePeriod& p = m_periods[row];
        const QStringList cells = {p.label, locale.toString(p.from, QLocale::ShortFormat),
                                   locale.toString(p.to, QLocale::ShortFormat), QString::number(p.workOrders),
                                   p.takings.toString()};
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            // Columns 3 and 4, the work orders and the takings, are right-aligned.
            if (c >= 3)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_table->setItem(row, c, item);
        }
        workOrders += p.workOrders;
        // The total is summed in Money from each period, not from the doubles the bars use.
        total += p.takings;
    }
    m_table->resizeColumnsToContents();
    m_total->setText(QStringLiteral("Work orders: %1    Takings: %2").arg(workOrders).arg(total.toString()));
}

report::Report RevenueChartWindow::printable() const
{
    report::Report printed = report::revenueChartReport(m_range, m_grain, m_periods);
    // The picture gets its own copies of the periods and the grain, so it paints what was read at
    // this moment even after the window changes grain or closes.
    const QVector<reports::RevenuePeriod> periods = m_periods;
    const reports::Grain grain = m_grain;
    printed.data.pictures.insert(QStringLiteral("chart"), [periods, grain](QPainter& painter, const QRectF& place) {
        paintRevenueChart(painter, place, periods, grain);
    });
    return printed;
}

bool RevenueChartWindow::save(const QString& file)
{
    try {
        report::Report printed = printable();
        // Returns what writeReportFile reports. An rz::Error from building or writing becomes a
        // warning and false.
        return report::writeReportFile(printed, file);
    } catch (const rz::Error& e) {
        messages().warn(e.userMessage());
        return false;
    }
}

void RevenueChartWindow::saveAs(report::FileKind kind)
{
    const QString file = askReportFile(this, kind, QStringLiteral("Workorder Revenue Over Time"));
    // An empty name from askReportFile writes nothing.
    if (!file.isEmpty())
        save(file);
}

void RevenueChartWindow::print()
{
    // Prints through a ReportPreview built for this call alone and destroyed when print returns.
    ReportPreview printing(printable(), this);
    printing.print();
}

void RevenueChartWindow::preview()
{
    showReport(printable(), this);
}

void showRevenueChart(Session& session, const reports::DateRange& range, QWidget* parent)
{
    std::unique_ptr<RevenueChartWindow> window;
    {
        // The constructor already reads the takings through setGrain, so the busy cursor covers
        // construction and is gone before execDialog runs the window.
        BusyCursor busy; // the takings of a long range take a moment to read
        window = std::make_unique<RevenueChartWindow>(session, range, parent);
    }
    execDialog(*window);
}

} // namespace rz::gui
