/*
 * Shows a report page by page and prints or saves it. The renderer paints only the page asked for,
 * at a resolution derived from the zoom and the screen's pixel ratio; counting pages is a separate
 * pass, run after the first page is shown (showFirstPage) or on demand with a progress window
 * (count). m_counting keeps two counts from nesting, since both counting callbacks process events.
 * Status wraps a progress dialog whose callback reports pages and tells the renderer whether to go
 * on. The toolbar, askReportFile and reportFileChoices share one table of file kinds.
 */
#include "gui/reports/ReportPreview.h"

#include "core/base/Error.h"
#include "core/base/MessageFunnel.h"
#include "gui/shell/DialogRunner.h"
#include "report/ReportWriters.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QScrollArea>
#include <QSpinBox>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace rz::gui {

namespace {

// The order here is the order of the toolbar's save commands; objectStem plus "Action" names each
// command.
const ReportFileChoice kFileChoices[] = {
    {report::FileKind::Pdf, "Save as PDF...", "Adobe Acrobat (PDF) (*.pdf)", "pdf", "savePdf"},
    {report::FileKind::Html, "Save as HTML...", "Web Page (HTML) (*.html *.htm)", "html", "saveHtml"},
    {report::FileKind::Text, "Save as Text...", "Plain Text (TXT) (*.txt)", "txt", "saveText"},
    {report::FileKind::Odt, "Save as ODT...", "OpenDocument Text (*.odt)", "odt", "saveOdt"},
};

// "Report Status": the page the work has reached, with Cancel. It shows only when the work takes longer than
// half a second.
class Status
{
public:
    Status(QWidget* parent, const QString& what) : m_dialog(parent)
    {
        m_dialog.setObjectName(QStringLiteral("reportStatusDialog"));
        m_dialog.setWindowTitle(QStringLiteral("Report Status"));
        m_dialog.setWindowModality(Qt::WindowModal);
        // Short work finishes before the dialog ever appears.
        m_dialog.setMinimumDuration(500);
        // A range of 0 to 0 shows a busy indicator until the renderer reports a page total.
        m_dialog.setRange(0, 0);
        m_dialog.setValue(0);
        m_what = what;
    }
    report::ReportRenderer::Progress callback()
    {
        // With pages 40 and page 3 the range becomes 0 to 40, the value 3 and the label
        // "Generating page 3"; a total of 0 or less leaves the busy indicator.
        return [this](int page, int pages) {
            if (pages > 0 && m_dialog.maximum() != pages)
                m_dialog.setRange(0, pages);
            m_dialog.setLabelText(m_what.arg(page));
            if (pages > 0)
                m_dialog.setValue(qMin(page, pages));
            // Processing events lets Cancel be clicked; returning false tells the renderer to
            // stop.
            QApplication::processEvents();
            return !m_dialog.wasCanceled();
        };
    }

private:
    QProgressDialog m_dialog;
    QString m_what;
};

} // namespace

ReportPreview::ReportPreview(report::Report report, QWidget* parent)
    : QDialog(parent), m_report(std::move(report)), m_renderer(m_report)
{
    setObjectName(QStringLiteral("reportPreviewDialog"));
    setWindowTitle(QStringLiteral("Report Preview - ") + m_report.layout.title);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    // One printer for the preview's whole life, so settings chosen in the print dialog carry over
    // to the next print.
    m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    m_printer->setPageSize(QPageSize(QPageSize::A4));
    m_printer->setDocName(QStringLiteral("Rave Report"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = m_bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("previewToolBar"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout->addWidget(bar);
    m_area = new QScrollArea(this);
    m_area->setObjectName(QStringLiteral("pageScrollArea"));
    m_area->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_area->setBackgroundRole(QPalette::Dark);
    m_page = new QLabel;
    m_page->setObjectName(QStringLiteral("pageLabel"));
    m_area->setWidget(m_page);
    layout->addWidget(m_area, 1);

    bar->addAction(QStringLiteral("Print..."), this, [this] { print(); })->setObjectName(QStringLiteral("printAction"));
    bar->addSeparator();
    for (const ReportFileChoice& k : kFileChoices) {
        // ODT is offered only when the layout fits a text document.
        if (k.kind == report::FileKind::Odt && !m_report.layout.fitsTextDocument)
            continue;
        const report::FileKind kind = k.kind;
        bar->addAction(QLatin1String(k.caption), this, [this, kind] { saveAs(kind); })
            ->setObjectName(QLatin1String(k.objectStem) + QStringLiteral("Action"));
    }
    bar->addSeparator();
    bar->addAction(QStringLiteral("|<"), this, [this] { showPage(1); })->setObjectName(QStringLiteral("firstAction"));
    bar->addAction(QStringLiteral("<"), this, [this] { showPage(m_current - 1); })
        ->setObjectName(QStringLiteral("previousAction"));
    m_pageBox = new QSpinBox;
    m_pageBox->setObjectName(QStringLiteral("pageSpinBox"));
    // The value is reported only on Enter or loss of focus, so typing "120" does not show pages 1
    // and 12 first.
    m_pageBox->setKeyboardTracking(false);
    m_pageBox->setRange(1, 1);
    bar->addWidget(m_pageBox);
    m_ofLabel = new QLabel;
    m_ofLabel->setObjectName(QStringLiteral("pageCountLabel"));
    bar->addWidget(m_ofLabel);
    bar->addAction(QStringLiteral(">"), this, [this] { showPage(m_current + 1); })
        ->setObjectName(QStringLiteral("nextAction"));
    bar->addAction(QStringLiteral(">|"), this, [this] { showPage(pageCount()); })
        ->setObjectName(QStringLiteral("lastAction"));
    // showPage() sets the box with its signals blocked, so this reacts only to the user's own
    // changes.
    connect(m_pageBox, &QSpinBox::valueChanged, this, [this](int page) {
        if (page != m_current)
            showPage(page);
    });
    bar->addSeparator();
    // 1.25 and 0.8 are reciprocal: one Zoom In then one Zoom Out returns to the same zoom unless a
    // bound clipped it.
    bar->addAction(QStringLiteral("Zoom In"), this, [this] { zoomBy(1.25); })
        ->setObjectName(QStringLiteral("zoomInAction"));
    bar->addAction(QStringLiteral("Zoom Out"), this, [this] { zoomBy(0.8); })
        ->setObjectName(QStringLiteral("zoomOutAction"));
    bar->addSeparator();
    bar->addAction(QStringLiteral("Close"), this, &QDialog::reject)->setObjectName(QStringLiteral("closeAction"));
    resize(1000, 800);
}

ReportPreview::~ReportPreview() = default;

bool ReportPreview::count()
{
    if (m_renderer.pagesCounted())
        return true;
    if (m_counting)
        return false; // asked from within the count itself: its source is being read
    // Lives on the stack for the whole count, so the callback's captured this stays valid.
    Status status(this, QStringLiteral("Generating page %1"));
    m_counting = true;
    bool ok = false;
    try {
        ok = m_renderer.countPages(status.callback());
    } catch (const rz::Error& e) {
        messages().warn(e.userMessage());
    }
    m_counting = false;
    // Only a successful count marks the pages counted; after a cancel, the next call counts again.
    if (ok)
        counted();
    return ok;
}

void ReportPreview::showFirstPage()
{
    // Before counting, showPage() clamps any page to 1, so this shows the first page at once.
    showPage(1);
    if (m_renderer.pagesCounted())
        return;
    // The pages are counted while the first one is shown; meanwhile nothing else reads the report.
    for (QAction* a : m_bar->actions())
        if (a->objectName() != QLatin1String("closeAction"))
            a->setEnabled(false);
    m_pageBox->setEnabled(false);
    m_ofLabel->setText(QStringLiteral(" counting pages... "));
    // A zero-delay timer starts the count once the event loop runs, which in showReport() is
    // inside exec, after the window is on screen.
    QTimer::singleShot(0, this, [this] {
        // Skipped when count() has already counted or is counting.
        if (m_renderer.pagesCounted() || m_counting)
            return;
        m_counting = true;
        bool ok = false;
        try {
            // The label changes every hundred pages, e.g. at page 300 it reads "counting pages...
            // 300"; the count goes on only while the preview is visible, so closing it stops the
            // count.
            ok = m_renderer.countPages([this](int page, int) {
                if (page % 100 == 0)
                    m_ofLabel->setText(QStringLiteral(" counting pages... %1 ").arg(page));
                QApplication::processEvents();
                return isVisible();
            });
        } catch (const rz::Error& e) {
            messages().warn(e.userMessage());
        }
        m_counting = false;
        // Only a successful count re-enables the commands; otherwise Close stays the only one
        // enabled.
        if (ok)
            counted();
    });
}

void ReportPreview::counted()
{
    for (QAction* a : m_bar->actions())
        a->setEnabled(true);
    m_pageBox->setEnabled(true);
    m_pageBox->setRange(1, m_renderer.pageCount());
    m_ofLabel->setText(QStringLiteral(" of %1 ").arg(m_renderer.pageCount()));
    // m_current is 0 until a page has been shown, hence at least page 1.
    showPage(qMax(1, m_current));
}

int ReportPreview::pageCount()
{
    // May start a count with its progress window; 0 when that count is cancelled or fails.
    return count() ? m_renderer.pageCount() : 0;
}

void ReportPreview::showPage(int page)
{
    // Before counting only page 1 is reachable: Next from page 1 clamps back to 1.
    const int pages = m_renderer.pagesCounted() ? m_renderer.pageCount() : 1;
    page = qBound(1, page, pages);
    const qreal ratio = devicePixelRatioF();
    QImage image;
    try {
        // The resolution is 96 dpi scaled by zoom and pixel ratio: zoom 0.9 at ratio 1 gives 86,
        // zoom 1.125 at ratio 2 gives 216.
        image = m_renderer.pageImage(page, qRound(96 * m_zoom * ratio));
    } catch (const rz::Error& e) {
        messages().warn(e.userMessage());
        // On failure the previous page and m_current stay as they were.
        return;
    }
    // The image is drawn at physical resolution but laid out at its logical size.
    image.setDevicePixelRatio(ratio);
    m_page->setPixmap(QPixmap::fromImage(image));
    m_page->resize(m_page->sizeHint());
    m_current = page;
    // Keeps the box's valueChanged from calling showPage() again.
    const QSignalBlocker quiet(m_pageBox);
    m_pageBox->setValue(page);
}

void ReportPreview::zoomBy(double factor)
{
    // Clamped to 0.3 to 4.0: from 0.9, five Zoom Outs give 0.72, 0.576, 0.461, 0.369 and then 0.3
    // instead of 0.295.
    m_zoom = qBound(0.3, m_zoom * factor, 4.0);
    showPage(m_current);
}

bool ReportPreview::save(const QString& file)
{
    try {
        // The kind comes from the file's suffix; a PDF is painted by the renderer with a progress
        // window and Cancel, every other kind is written from m_report in one call.
        if (report::fileKindOf(file) == report::FileKind::Pdf) {
            Status status(this, QStringLiteral("Generating page %1"));
            if (!m_renderer.writePdf(file, status.callback()))
                return false;
        } else {
            report::writeReportFile(m_report, file);
        }
        return true;
    } catch (const rz::Error& e) {
        messages().warn(e.userMessage());
        return false;
    }
}

void ReportPreview::saveAs(report::FileKind kind)
{
    const QString file = askReportFile(this, kind, m_report.layout.title);
    // An empty name means the user cancelled, and nothing is written.
    if (!file.isEmpty())
        save(file);
}

void ReportPreview::print()
{
    QPrintDialog dialog(m_printer.get(), this);
    dialog.setObjectName(QStringLiteral("printDialog"));
    if (execDialog(dialog) != QDialog::Accepted)
        return;
    Status status(this, QStringLiteral("Printing page %1"));
    try {
        m_renderer.print(*m_printer, status.callback());
    } catch (const rz::Error& e) {
        messages().warn(e.userMessage());
    }
}

std::span<const ReportFileChoice> reportFileChoices()
{
    return kFileChoices;
}

QString askReportFile(QWidget* parent, report::FileKind kind, const QString& reportName)
{
    for (const ReportFileChoice& k : kFileChoices) {
        if (k.kind != kind)
            continue;
        QFileDialog dialog(parent, QStringLiteral("Save Report"));
        dialog.setObjectName(QStringLiteral("saveReportDialog"));
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setNameFilter(QLatin1String(k.filter));
        dialog.setDefaultSuffix(QLatin1String(k.suffix));
        // Proposes the report's title plus the kind's suffix; the default suffix is added to a
        // name typed without one.
        dialog.selectFile(reportName + QLatin1Char('.') + QLatin1String(k.suffix));
        if (execDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return {};
        return dialog.selectedFiles().constFirst();
    }
    // A kind missing from the table gives an empty name, just as a cancel does.
    return {};
}

void showReport(report::Report report, QWidget* parent)
{
    ReportPreview preview(std::move(report), parent);
    // The count is only queued here; it runs once execDialog() starts the modal loop.
    preview.showFirstPage();
    preview.setWindowState(preview.windowState() | Qt::WindowMaximized);
    execDialog(preview);
}

} // namespace rz::gui
