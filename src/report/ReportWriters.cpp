/*
 * Writes a report as plain text, HTML or an OpenDocument text file, and picks that format or the
 * paged PDF renderer from a file's suffix. walk goes through the layout's elements in order, fills
 * their values through Scope, streams band and record rows from their sources and hands everything
 * to a Sink. TextSink lays that out in 80 fixed columns and HtmlSink as escaped HTML. The ODT path
 * renders the HTML into memory and converts it through QTextDocument. A sink receives calls in
 * layout order, each tableStart followed by its rows and a tableEnd, and finish once at the end.
 */
#include "report/ReportWriters.h"

#include "core/base/Error.h"
#include "report/ReportRenderer.h"
#include "report/ReportValues.h"
#include "report/RowSource.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextDocument>
#include <QTextDocumentWriter>
#include <QTextStream>

namespace rz::report {

namespace {

// What a flowing document receives from the walk over a layout.
class Sink
{
public:
    virtual ~Sink() = default;
    virtual void title(const QString& text) = 0;
    virtual void line(const QString& text, Align align) = 0;
    virtual void lines(const QStringList& lines) = 0;
    virtual void caption(const QString& caption) = 0;
    virtual void pairs(const QVector<QPair<QString, QString>>& left, const QVector<QPair<QString, QString>>& right) = 0;
    virtual void tableStart(const QVector<Column>& columns) = 0;
    virtual void row(const QVector<Column>& columns, const QStringList& cells) = 0;
    virtual void tableEnd() = 0;
    // finish is where a sink closes its markup and flushes its stream; walk sends nothing after
    // it.
    virtual void finish() = 0;
};

QVector<QPair<QString, QString>> filledPairs(const QVector<Pair>& pairs, const Scope& scope)
{
    QVector<QPair<QString, QString>> out;
    for (const Pair& p : pairs)
        out.append({p.label, scope.fill(p.value, p.format)});
    return out;
}

QStringList cells(const QVector<Column>& columns, const Scope& scope)
{
    QStringList out;
    for (const Column& c : columns)
        out << scope.fill(c.value, c.format);
    return out;
}

void walk(Report& report, Sink& sink)
{
    // One Totals lives across the whole walk. It is cleared as each band or record list starts, so
    // a summary after a list reads that list's count and sums, and elements before any list see
    // zeros.
    Totals totals;
    for (const Element& e : report.layout.elements) {
        // Fixed elements get a scope with no row, so their fields come from the parameters and the
        // totals.
        const Scope scope(report.data, nullptr, &totals);
        switch (e.kind) {
        case Element::Kind::Title:
            // Titles are always written in capitals.
            sink.title(scope.text(e.text).toUpper());
            break;
        case Element::Kind::Line:
            sink.line(scope.text(e.text), e.align);
            break;
        case Element::Kind::Header:
            sink.lines(filledLines(e.lines, scope));
            sink.pairs(filledPairs(e.right, scope), {});
            break;
        case Element::Kind::Blocks:
            sink.caption(scope.text(e.caption));
            sink.lines(filledLines(e.lines, scope));
            sink.caption(scope.text(e.rightCaption));
            sink.lines(filledLines(e.rightLines, scope));
            break;
        case Element::Kind::Pairs:
        case Element::Kind::Summary:
            sink.caption(scope.text(e.caption));
            sink.pairs(filledPairs(e.left, scope), filledPairs(e.right, scope));
            break;
        case Element::Kind::Paragraph:
            sink.caption(scope.text(e.caption));
            // The paragraph's text is filled before it is split, so a filled-in field can itself
            // bring line breaks.
            sink.lines(scope.fill(e.text).split(QLatin1Char('\n')));
            break;
        case Element::Kind::Band: {
            const auto source = report.data.sources.value(e.source);
            // A band naming a source the report lacks stops the walk with an error before anything
            // of that band reaches the sink.
            if (!source)
                throw rz::Error(
                    QStringLiteral("The report %1 has no rows named %2.").arg(report.layout.name, e.source));
            // Counting restarts here, so totals never mix the rows of two lists.
            totals.clear();
            sink.caption(scope.text(e.caption));
            sink.tableStart(e.columns);
            source->open();
            Record row;
            while (source->next(row)) {
                // Each row is filled in a scope of its own without totals, so '#' fields in a
                // band's cells read as null.
                sink.row(e.columns, cells(e.columns, Scope(report.data, &row)));
                totals.add(row);
            }
            sink.tableEnd();
            break;
        }
        case Element::Kind::Records: {
            const auto source = report.data.sources.value(e.source);
            if (!source)
                throw rz::Error(
                    QStringLiteral("The report %1 has no rows named %2.").arg(report.layout.name, e.source));
            totals.clear();
            source->open();
            Record row;
            // Consecutive rows with the same group key make one record. The first row fills the
            // record's pairs, and it and the rows after it fill the detail table until the key
            // changes. A key met again after another one starts a new record.
            bool have = source->next(row);
            while (have) {
                const Record first = row;
                const QVariant key = first.value(e.groupKey);
                const Scope record(report.data, &first);
                sink.caption(scope.text(e.caption));
                sink.pairs(filledPairs(e.left, record), filledPairs(e.right, record));
                // Totals count records, not detail rows: only each group's first row is added.
                totals.add(first);
                if (!e.columns.isEmpty()) {
                    sink.line(record.fill(e.detailCaption), Align::Left);
                    sink.tableStart(e.columns);
                }
                do {
                    // A row with a null detail key adds no table line, so a record whose rows
                    // carry no detail shows only the table's heads.
                    if (!e.columns.isEmpty() && !row.value(e.detailKey).isNull())
                        sink.row(e.columns, cells(e.columns, Scope(report.data, &row)));
                    have = source->next(row);
                } while (have && row.value(e.groupKey) == key);
                if (!e.columns.isEmpty())
                    sink.tableEnd();
            }
            break;
        }
        case Element::Kind::Picture:
            break; // a document without pages carries the figures, not the picture
        }
    }
    sink.finish();
}

// Text to at most width characters, counted as the reader sees them (a 4-byte character is one), shortened
// with an ellipsis.
QString fitted(const QString& text, int width)
{
    // Works on code points, so a character outside the basic plane counts once. With width 5,
    // "abcdefg" becomes "abcd" followed by an ellipsis.
    const QList<uint> chars = text.toUcs4();
    if (chars.size() <= width)
        return text;
    // Reached only when the text is longer than width, so a zero or negative width gives empty
    // text.
    if (width <= 0)
        return {};
    QList<uint> kept = chars.mid(0, width - 1);
    kept.append(0x2026);
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(kept.constData()), kept.size());
}

int charCount(const QString& text)
{
    return static_cast<int>(text.toUcs4().size());
}

QString padded(const QString& text, int width, Align align)
{
    // The text is fitted first, so for a positive width pad is never negative.
    const QString s = fitted(text, width);
    const int pad = width - charCount(s);
    switch (align) {
    case Align::Right:
        return QString(pad, QLatin1Char(' ')) + s;
    case Align::Center:
        // Centring puts the odd space on the right: 5 spare columns give 2 before and 3 after.
        return QString(pad / 2, QLatin1Char(' ')) + s + QString(pad - pad / 2, QLatin1Char(' '));
    case Align::Left:
        break;
    }
    return s + QString(pad, QLatin1Char(' '));
}

// Padding leaves trailing spaces, and the text lines are written without them.
QString trimmedEnd(const QString& s)
{
    qsizetype end = s.size();
    while (end > 0 && s.at(end - 1).isSpace())
        --end;
    return s.left(end);
}

class TextSink : public Sink
{
public:
    explicit TextSink(QIODevice& out) : m_out(&out) {}
    static constexpr int kWidth = 80;

    void title(const QString& text) override { put(trimmedEnd(padded(text, kWidth, Align::Center))); }
    void line(const QString& text, Align align) override { put(trimmedEnd(padded(text, kWidth, align))); }
    void lines(const QStringList& lines) override
    {
        for (const QString& l : lines)
            put(fitted(l, kWidth));
    }
    // A caption is set off by a blank line above it and a rule of dashes below.
    void caption(const QString& caption) override
    {
        put(QString());
        put(fitted(caption.toUpper(), kWidth));
        put(QString(kWidth, QLatin1Char('-')));
    }
    void pairs(const QVector<QPair<QString, QString>>& left, const QVector<QPair<QString, QString>>& right) override
    {
        // With a right-hand side the line splits into two 40-column halves. Each half is an
        // 18-character label, a space and a 20-character value, and the left half ends at column
        // 39, so the joining space lands on 40. With one side only, a 44-character label is
        // followed by a right-aligned 34-character value.
        const bool two = !right.isEmpty();
        const int half = two ? kWidth / 2 : kWidth;
        const int label = two ? 18 : 44;
        for (int i = 0; i < qMax(left.size(), right.size()); ++i) {
            // When the left side has run out, half - 1 spaces keep the right-hand pair in its
            // column.
            QString s;
            if (i < left.size())
                s = padded(left[i].first, label, Align::Left) + QLatin1Char(' ') +
                    padded(left[i].second, half - label - 2, two ? Align::Left : Align::Right);
            else
                s = QString(half - 1, QLatin1Char(' '));
            if (i < right.size())
                s += QLatin1Char(' ') + padded(right[i].first, label, Align::Left) + QLatin1Char(' ') +
                     fitted(right[i].second, half - label - 2);
            put(trimmedEnd(s));
        }
    }
    void tableStart(const QVector<Column>& columns) override
    {
        widths(columns);
        QStringList heads;
        for (const Column& c : columns)
            heads << c.caption;
        put(joined(columns, heads));
        put(QString(kWidth, QLatin1Char('-')));
    }
    void row(const QVector<Column>& columns, const QStringList& cells) override { put(joined(columns, cells)); }
    void tableEnd() override {}
    void finish() override { m_out.flush(); }

private:
    void put(const QString& s) { m_out << s << '\n'; }
    // Shares kWidth among the columns in proportion to their widths, each at least 3 and one less
    // to leave room for the separating space, and gives the last column what is left. Widths 1, 1
    // and 2 give 19, 19 and 40, which with two spaces fill 80.
    void widths(const QVector<Column>& columns)
    {
        double total = 0;
        for (const Column& c : columns)
            total += c.width;
        m_widths.clear();
        int used = 0;
        for (int i = 0; i < columns.size(); ++i) {
            const int w = i + 1 == columns.size() ? kWidth - used - (columns.size() - 1)
                                                  : qMax(3, int(columns[i].width / total * kWidth) - 1);
            m_widths << w;
            used += w;
        }
    }
    QString joined(const QVector<Column>& columns, const QStringList& cells)
    {
        QString s;
        for (int i = 0; i < columns.size(); ++i) {
            if (i)
                s += QLatin1Char(' ');
            // Money cells are always right-aligned, whatever the column says.
            const Align a = columns[i].format == Format::Money ? Align::Right : columns[i].align;
            // A missing cell prints as blanks of its column's width.
            s += padded(cells.value(i), m_widths.value(i), a);
        }
        return trimmedEnd(s);
    }

    QTextStream m_out;
    QVector<int> m_widths;
};

QString esc(const QString& s)
{
    // All report text passes through here before it enters the HTML, so characters such as < and &
    // in values print as themselves.
    return s.toHtmlEscaped();
}

class HtmlSink : public Sink
{
public:
    // The head and its style sheet are written as soon as the sink is made, and finish closes the
    // body.
    HtmlSink(QIODevice& out, const QString& title) : m_out(&out)
    {
        m_out << "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" << esc(title) << "</title>\n"
              << "<style>body{font-family:sans-serif;font-size:10pt} h1{text-align:center;font-size:16pt} "
                 "h2{font-size:11pt;border-bottom:1px solid #000;margin-bottom:2px} table{border-collapse:collapse;"
                 "width:100%} th{text-align:left;border-bottom:1px solid #000} td,th{padding:1px 4px} "
                 ".r{text-align:right} .c{text-align:center} .l{font-weight:bold}</style></head><body>\n";
    }
    void title(const QString& text) override { m_out << "<h1>" << esc(text) << "</h1>\n"; }
    void line(const QString& text, Align align) override
    {
        m_out << "<p class=\"" << cls(align) << "\">" << esc(text) << "</p>\n";
    }
    void lines(const QStringList& lines) override
    {
        // An empty list writes no paragraph at all, so an address block left empty leaves no gap.
        if (lines.isEmpty())
            return;
        QStringList escaped;
        for (const QString& l : lines)
            escaped << esc(l);
        m_out << "<p>" << escaped.join(QStringLiteral("<br>")) << "</p>\n";
    }
    void caption(const QString& caption) override { m_out << "<h2>" << esc(caption.toUpper()) << "</h2>\n"; }
    void pairs(const QVector<QPair<QString, QString>>& left, const QVector<QPair<QString, QString>>& right) override
    {
        if (left.isEmpty() && right.isEmpty())
            return;
        m_out << "<table>\n";
        for (int i = 0; i < qMax(left.size(), right.size()); ++i) {
            m_out << "<tr>";
            cellPair(left, i);
            // With no right-hand pairs each row has two cells. Otherwise it has four, with empty
            // cells filling in where one side is shorter.
            if (!right.isEmpty())
                cellPair(right, i);
            m_out << "</tr>\n";
        }
        m_out << "</table>\n";
    }
    void tableStart(const QVector<Column>& columns) override
    {
        m_out << "<table>\n<tr>";
        for (const Column& c : columns)
            m_out << "<th class=\"" << cls(align(c)) << "\">" << esc(c.caption) << "</th>";
        m_out << "</tr>\n";
    }
    void row(const QVector<Column>& columns, const QStringList& cells) override
    {
        m_out << "<tr>";
        for (int i = 0; i < columns.size(); ++i)
            m_out << "<td class=\"" << cls(align(columns[i])) << "\">" << esc(cells.value(i)) << "</td>";
        m_out << "</tr>\n";
    }
    void tableEnd() override { m_out << "</table>\n"; }
    void finish() override
    {
        m_out << "</body></html>\n";
        m_out.flush();
    }

private:
    // Same rule as the text sink: money columns are right-aligned.
    static Align align(const Column& c) { return c.format == Format::Money ? Align::Right : c.align; }
    static const char* cls(Align a) { return a == Align::Right ? "r" : a == Align::Center ? "c" : "l0"; }
    void cellPair(const QVector<QPair<QString, QString>>& pairs, int i)
    {
        if (i < pairs.size())
            m_out << "<td class=\"l\">" << esc(pairs[i].first) << "</td><td>" << esc(pairs[i].second) << "</td>";
        else
            m_out << "<td></td><td></td>";
    }
    QTextStream m_out;
};

} // namespace

void writeText(Report& report, QIODevice& out)
{
    TextSink sink(out);
    walk(report, sink);
}

void writeHtml(Report& report, QIODevice& out)
{
    HtmlSink sink(out, report.layout.title);
    walk(report, sink);
}

void writeOdt(Report& report, const QString& file)
{
    // The HTML is built in memory and then parsed by QTextDocument, whose ODF writer makes the
    // file.
    QBuffer html;
    html.open(QIODevice::WriteOnly);
    writeHtml(report, html);
    QTextDocument document;
    document.setHtml(QString::fromUtf8(html.data()));
    // A failed write throws rather than returning false, like the other file paths.
    QTextDocumentWriter writer(file, "odf");
    if (!writer.write(&document))
        throw rz::Error(QStringLiteral("The file \"%1\" could not be written.").arg(file));
}

FileKind fileKindOf(const QString& file)
{
    // The suffix is compared without case, so "REPORT.PDF" is a PDF.
    const QString suffix = QFileInfo(file).suffix().toLower();
    if (suffix == QLatin1String("pdf"))
        return FileKind::Pdf;
    if (suffix == QLatin1String("html") || suffix == QLatin1String("htm"))
        return FileKind::Html;
    if (suffix == QLatin1String("txt"))
        return FileKind::Text;
    if (suffix == QLatin1String("odt"))
        return FileKind::Odt;
    return FileKind::Unknown;
}

bool writeReportFile(Report& report, const QString& file)
{
    const FileKind kind = fileKindOf(file);
    if (kind == FileKind::Unknown)
        throw rz::Error(QStringLiteral("A report is saved as .pdf, .html, .txt or .odt, not as \"%1\".").arg(file));
    // PDF goes through the paged renderer, and its result is passed on as it stands. Every other
    // kind returns true or throws.
    if (kind == FileKind::Pdf) {
        ReportRenderer renderer(report);
        return renderer.writePdf(file);
    }
    if (kind == FileKind::Odt) {
        writeOdt(report, file);
        return true;
    }
    // QSaveFile writes aside and replaces the file only on commit. An error thrown mid-walk, such
    // as a missing source, therefore leaves any earlier file as it was.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        throw rz::Error(QStringLiteral("The file \"%1\" could not be written: %2").arg(file, out.errorString()));
    if (kind == FileKind::Html)
        writeHtml(report, out);
    else
        writeText(report, out);
    if (!out.commit())
        throw rz::Error(QStringLiteral("The file \"%1\" could not be written: %2").arg(file, out.errorString()));
    return true;
}

} // namespace rz::report
