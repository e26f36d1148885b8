#pragma once

#include "report/ReportLayout.h"

#include <QImage>
#include <QString>
#include <functional>

class QPagedPaintDevice;

namespace rz::report {

// Paints a report page by page with QPainter onto a printer, a PDF writer or an image. Rows are read from the
// report's sources as the pages fill, never gathered first; to print "Page N of M" the pages are first counted
// by laying the report out without painting, then painted, so memory stays flat whatever the length. Band
// captions are repeated at the top of every page their rows run onto; text that does not fit its place is
// shortened with an ellipsis.
class ReportRenderer
{
public:
    // Told after each finished page (1-based) and the page count (0 while counting); false stops the work.
    using Progress = std::function<bool(int page, int pageCount)>;

    explicit ReportRenderer(Report& report) : m_report(report) {}

    // The number of pages on an A4 page with the renderer's margins (or device's page, after print()).
    int pageCount();
    // Counts the pages, telling progress after each; false when progress stopped it (nothing is kept).
    bool countPages(const Progress& progress);
    // Paints every page onto device (a QPrinter or a QPdfWriter); false when the progress stopped it.
    bool print(QPagedPaintDevice& device, const Progress& progress = {});
    // A PDF file of the whole report; false when stopped (the unfinished file is removed). Throws rz::Error
    // when the file cannot be written.
    bool writePdf(const QString& file, const Progress& progress = {});
    bool pagesCounted() const { return m_pageCount >= 0; }
    // One page (1-based) as an image at dpi dots per inch on A4. The first page is painted before the pages are
    // counted, with "Page 1 of ..." at its foot.
    QImage pageImage(int page, int dpi = 96);

    static constexpr double kMargin = 36; // points, on every side

private:
    Report& m_report;
    int m_pageCount = -1;
    double m_pageWidth = 0; // the page's printable size in points the count was made for
    double m_pageHeight = 0;
};

} // namespace rz::report
