#include "gui/reports/ReportPreview.h"

#include "core/base/Error.h"
#include "core/base/MessageFunnel.h"
#include "gui/shell/DialogRunner.h"
#include "report/ReportWriters.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QToolBar>
#include <QVBoxLayout>

namespace rz::gui {

namespace {

struct SaveKind
{
    report::FileKind kind;
    const char* caption;
    const char* filter;
    const char* suffix;
    const char* name;
};

const SaveKind kSaveKinds[] = {
    {report::FileKind::Pdf, "Save as PDF...", "Adobe Acrobat (PDF) (*.pdf)", "pdf", "savePdfAction"},
    {report::FileKind::Html, "Save as HTML...", "Web Page (HTML) (*.html *.htm)", "html", "saveHtmlAction"},
    {report::FileKind::Text, "Save as Text...", "Plain Text (TXT) (*.txt)", "txt", "saveTextAction"},
    {report::FileKind::Odt, "Save as ODT...", "OpenDocument Text (*.odt)", "odt", "saveOdtAction"},
};

} // namespace

ReportPreview::ReportPreview(report::Report report, QWidget* parent)
    : QDialog(parent), m_report(std::move(report)), m_renderer(m_report)
{
    setObjectName(QStringLiteral("reportPreviewDialog"));
    setWindowTitle(QStringLiteral("Report Preview - ") + m_report.layout.title);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    m_printer->setPageSize(QPageSize(QPageSize::A4));
    m_printer->setDocName(m_report.layout.title);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("previewToolBar"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout->addWidget(bar);
    m_view = new QPrintPreviewWidget(m_printer.get(), this);
    m_view->setObjectName(QStringLiteral("printPreviewWidget"));
    layout->addWidget(m_view, 1);
    connect(m_view, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* printer) {
        try {
            m_renderer.print(*printer);
        } catch (const rz::Error& e) {
            messages().warn(e.userMessage());
        }
    });

    QAction* printAction = bar->addAction(QStringLiteral("Print..."), this, [this] { print(); });
    printAction->setObjectName(QStringLiteral("printAction"));
    bar->addSeparator();
    for (const SaveKind& k : kSaveKinds) {
        if (k.kind == report::FileKind::Odt && !m_report.layout.fitsTextDocument)
            continue;
        const report::FileKind kind = k.kind;
        QAction* a = bar->addAction(QLatin1String(k.caption), this, [this, kind] { saveAs(kind); });
        a->setObjectName(QLatin1String(k.name));
    }
    bar->addSeparator();
    bar->addAction(QStringLiteral("Zoom In"), m_view, [this] { m_view->zoomIn(); })
        ->setObjectName(QStringLiteral("zoomInAction"));
    bar->addAction(QStringLiteral("Zoom Out"), m_view, [this] { m_view->zoomOut(); })
        ->setObjectName(QStringLiteral("zoomOutAction"));
    bar->addAction(QStringLiteral("Fit Page"), m_view, [this] { m_view->fitInView(); })
        ->setObjectName(QStringLiteral("fitPageAction"));
    bar->addSeparator();
    bar->addAction(QStringLiteral("Close"), this, &QDialog::reject)->setObjectName(QStringLiteral("closeAction"));

    m_view->setZoomMode(QPrintPreviewWidget::CustomZoom);
    m_view->setZoomFactor(0.9);
    resize(1000, 800);
}

ReportPreview::~ReportPreview() = default;

int ReportPreview::pageCount()
{
    return m_renderer.pageCount();
}

bool ReportPreview::save(const QString& file)
{
    try {
        report::writeReportFile(m_report, file);
        return true;
    } catch (const rz::Error& e) {
        messages().warn(e.userMessage());
        return false;
    }
}

void ReportPreview::saveAs(report::FileKind kind)
{
    for (const SaveKind& k : kSaveKinds) {
        if (k.kind != kind)
            continue;
        QFileDialog dialog(this, QStringLiteral("Save Report"));
        dialog.setObjectName(QStringLiteral("saveReportDialog"));
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setNameFilter(QLatin1String(k.filter));
        dialog.setDefaultSuffix(QLatin1String(k.suffix));
        dialog.selectFile(m_report.layout.title + QLatin1Char('.') + QLatin1String(k.suffix));
        if (execDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return;
        save(dialog.selectedFiles().constFirst());
        return;
    }
}

void ReportPreview::print()
{
    QPrintDialog dialog(m_printer.get(), this);
    dialog.setObjectName(QStringLiteral("printDialog"));
    if (execDialog(dialog) != QDialog::Accepted)
        return;
    try {
        m_renderer.print(*m_printer);
    } catch (const rz::Error& e) {
        messages().warn(e.userMessage());
    }
}

void showReport(report::Report report, QWidget* parent)
{
    ReportPreview preview(std::move(report), parent);
    preview.setWindowState(preview.windowState() | Qt::WindowMaximized);
    execDialog(preview);
}

} // namespace rz::gui
