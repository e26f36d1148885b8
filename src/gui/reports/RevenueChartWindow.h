#pragma once

#include "core/reports/DateRange.h"
#include "core/reports/RevenueOverTime.h"
#include "report/ReportLayout.h"
#include "report/ReportWriters.h"

#include <QDialog>
#include <optional>

class QChart;
class QChartView;
class QComboBox;
class QLabel;
class QPainter;
class QRectF;
class QTableWidget;

namespace rz {
class Session;
}

namespace rz::gui {

// The takings of the periods as a bar chart: one bar a period, the takings' axis from zero (or the lowest
// takings when some period gave back more than it took), an empty range showing its axes with no bars above
// zero. The caller owns the chart.
QChart* makeRevenueChart(const QVector<reports::RevenuePeriod>& periods, reports::Grain grain);
// The same chart painted into place with painter (a printed page, a PDF), laid out as on a screen of the
// place's proportions and scaled into it.
void paintRevenueChart(QPainter& painter, const QRectF& place, const QVector<reports::RevenuePeriod>& periods,
                       reports::Grain grain);

// "Workorder Revenue Over Time Chart": the takings of the completed work orders of a range by day, week or
// month, drawn as a chart over the table of its figures. The grain follows the range's length unless the user
// chooses one. Printing and the saved copies go through the printed report, the chart on its page (PDF) and
// its figures in the copies without pages (HTML, text).
class RevenueChartWindow : public QDialog
{
    Q_OBJECT
public:
    RevenueChartWindow(Session& session, reports::DateRange range, QWidget* parent = nullptr);
    ~RevenueChartWindow() override;

    // No choice: the grain the range's length gives.
    void setGrain(std::optional<reports::Grain> grain);
    reports::Grain grain() const { return m_grain; }
    const QVector<reports::RevenuePeriod>& periods() const { return m_periods; }
    QChart* chart() const;
    QTableWidget* table() const { return m_table; }

    // The printed report of what the window shows, its chart painted in its place.
    report::Report printable() const;
    // Writes the printed report into file in the format its suffix names; false (after a message) when it
    // failed.
    bool save(const QString& file);
    void saveAs(report::FileKind kind);
    void print();
    void preview();

private:
    void read();

    Session& m_session;
    reports::DateRange m_range;
    reports::Grain m_grain = reports::Grain::Day;
    QVector<reports::RevenuePeriod> m_periods;
    QComboBox* m_grainBox = nullptr;
    QChartView* m_view = nullptr;
    QTableWidget* m_table = nullptr;
    QLabel* m_total = nullptr;
};

// Opens the window over parent for the range, modal, until the user closes it.
void showRevenueChart(Session& session, const reports::DateRange& range, QWidget* parent);

} // namespace rz::gui
