#pragma once

#include "report/ReportLayout.h"
#include "report/ReportRenderer.h"
#include "report/ReportWriters.h"

#include <QDialog>
#include <memory>
#include <span>

class QLabel;
class QPrinter;
class QScrollArea;
class QSpinBox;
class QToolBar;

namespace rz::gui {

// "Report Preview": the report's pages as they print, one at a time, with Print and the copies a user saves:
// PDF, HTML, plain text and, where the layout fits a text document, ODT. RTF is not offered: no well-kept
// library writes it. A page is painted when it is shown, so a list of forty thousand pages opens as quickly
// as its pages can be counted and never sits in memory whole; counting, printing and saving a PDF show a
// progress window with Cancel when they take a while.
class ReportPreview : public QDialog
{
    Q_OBJECT
public:
    explicit ReportPreview(report::Report report, QWidget* parent = nullptr);
    ~ReportPreview() override;

    const report::Report& report() const { return m_report; }
    // Shows the first page at once and counts the pages while it is shown.
    void showFirstPage();
    // Counts the pages (once) with a progress window; false when the user cancelled the count.
    bool count();
    int pageCount();
    int currentPage() const { return m_current; }
    void showPage(int page);
    // Writes the report into file in the format its suffix names; false (after a message) when it failed or
    // was cancelled.
    bool save(const QString& file);
    // The save commands: a file chosen in a file window, then save().
    void saveAs(report::FileKind kind);
    void print();

private:
    void counted();
    void zoomBy(double factor);

    report::Report m_report;
    report::ReportRenderer m_renderer;
    std::unique_ptr<QPrinter> m_printer;
    QToolBar* m_bar = nullptr;
    QScrollArea* m_area = nullptr;
    QLabel* m_page = nullptr;
    QSpinBox* m_pageBox = nullptr;
    QLabel* m_ofLabel = nullptr;
    int m_current = 0;
    bool m_counting = false;
    double m_zoom = 0.9;
};

// The kinds of file a report is saved as, in the order the windows offer them: the command's caption, the
// file window's filter and the suffix; the object name of a command is its stem followed by "Action" or
// "PushButton".
struct ReportFileChoice
{
    report::FileKind kind;
    const char* caption;
    const char* filter;
    const char* suffix;
    const char* objectStem;
};
std::span<const ReportFileChoice> reportFileChoices();

// Asks in a file window where to save a report of that kind, proposing the report's name; empty when the user
// cancelled.
QString askReportFile(QWidget* parent, report::FileKind kind, const QString& reportName);

// Shows a report in the preview, as a modal window over parent, once its pages are counted.
void showReport(report::Report report, QWidget* parent);

} // namespace rz::gui
