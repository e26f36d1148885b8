#pragma once

#include "report/ReportLayout.h"
#include "report/ReportRenderer.h"
#include "report/ReportWriters.h"

#include <QDialog>
#include <memory>

class QPrinter;
class QPrintPreviewWidget;
class QToolBar;

namespace rz::gui {

// "Report Preview": the report's pages as they print, with Print and the copies a user saves: PDF, HTML,
// plain text and, where the layout fits a text document, ODT. RTF is not offered: no well-kept library
// writes it.
class ReportPreview : public QDialog
{
    Q_OBJECT
public:
    explicit ReportPreview(report::Report report, QWidget* parent = nullptr);
    ~ReportPreview() override;

    const report::Report& report() const { return m_report; }
    int pageCount();
    // Writes the report into file in the format its suffix names; false (after a message) when it failed.
    bool save(const QString& file);
    // The save commands: a file chosen in a file window, then save().
    void saveAs(report::FileKind kind);
    void print();

private:
    report::Report m_report;
    report::ReportRenderer m_renderer;
    std::unique_ptr<QPrinter> m_printer;
    QPrintPreviewWidget* m_view = nullptr;
};

// Shows a report in the preview, as a modal window over parent.
void showReport(report::Report report, QWidget* parent);

} // namespace rz::gui
