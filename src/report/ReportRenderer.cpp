/*
 * Lays a report's elements out on A4 pages measured in points and paints them to a printer, a PDF
 * file or a page image. Each output walks the layout with a Pass. A counting pass has no painter
 * and moves its cursor by the same fixed heights as a painting pass, so both break pages at the
 * same rows. The page count it finds is cached in the renderer by content size and feeds the
 * footers. A painting pass paints only the pages asked for and throws Stopped after the last one,
 * and a progress callback returning false stops either pass the same way. Latin-1 text is drawn
 * from cached glyphs, other text through Qt, and colour emoji on PDF pages as images.
 */
#include "report/ReportRenderer.h"

#include "core/base/Error.h"
#include "report/ReportValues.h"
#include "report/RowSource.h"

#include <QFile>
#include <QFontMetricsF>
#include <QColor>
#include <QGlyphRun>
#include <QImage>
#include <QPaintEngine>
#include <QtMath>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QRawFont>
#include <QRegularExpression>

#include <memory>
#include <vector>

namespace rz::report {

namespace {

// Line heights in points: fixed, so that counting and painting break the pages at the very same rows.
constexpr double kRow = 13;
constexpr double kCaption = 17;
constexpr double kTitle = 26;
constexpr double kGap = 6;
constexpr double kFooter = 22;
// A table cell's text keeps this far from the cell's right edge.
constexpr double kCellInset = 2;

// Thrown to leave a pass early, when the last wanted page is finished or progress asks to stop.
// The public functions catch it and then return false or the image painted so far.
struct Stopped
{
};

// The painter is scaled to points, so a pixel size of 9 gives 9-point text. Hinting is off so that
// glyph advances stay the same at every resolution the pages are painted at.
QFont reportFont(double pixels, bool bold = false)
{
    QFont font;
    // What the text font lacks (an emoji in a part's name) comes from the colour emoji font the program is
    // installed with, rather than from whatever the system's fallback finds first, or a box.
    font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Color Emoji")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(qRound(pixels));
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// Whether a text holds a character drawn from the colour emoji font (a picture in a part's name). The PDF
// writer, and so the printer, embeds that font but cannot draw its colour glyphs: they come out blank.
bool holdsColourGlyphs(const QString& s)
{
    // A single character from U+1F000 to U+1FAFF, or the emoji variation selector U+FE0F, sends
    // the whole text down the picture path.
    for (const char32_t c : s.toUcs4())
        if ((c >= 0x1F000 && c <= 0x1FAFF) || c == 0xFE0F)
            return true;
    return false;
}

Qt::Alignment qtAlign(Align a)
{
    switch (a) {
    case Align::Center:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    case Align::Right:
        return Qt::AlignRight | Qt::AlignVCenter;
    case Align::Left:
        break;
    }
    return Qt::AlignLeft | Qt::AlignVCenter;
}

// One walk over the report. Without a painter it only counts pages; with one it paints the pages from
// firstPainted to lastPainted and stops after lastPainted.
class Pass
{
public:
    // width and height are the page's content area in points, and every y in the pass runs from 0
    // at its top.
    Pass(Report& report, double width, double height) : m_report(report), m_width(width), m_height(height)
    {
        m_body = reportFont(9);
        m_bold = reportFont(9, true);
        m_caption = reportFont(10, true);
        m_title = reportFont(16, true);
    }

    QPainter* painter = nullptr;
    QPagedPaintDevice* device = nullptr; // new pages go to it
    int firstPainted = 1;
    int lastPainted = INT_MAX;
    int pageCount = 0; // known on the painting pass
    ReportRenderer::Progress progress;

    // Returns the number of the last page, which is the page count when nothing stopped the walk.
    // The final finishPage gives that page its footer and its progress call.
    int run()
    {
        m_page = 1;
        m_y = 0;
        for (const Element& e : m_report.layout.elements)
            element(e);
        finishPage();
        return m_page;
    }

private:
    // Counting passes and pages outside the range never touch the painter, but they still advance
    // m_y and m_page.
    bool painting() const { return painter && m_page >= firstPainted && m_page <= lastPainted; }
    // The footer strip is kept free, so content must end here.
    double bottom() const { return m_height - kFooter; }

    void finishPage()
    {
        if (painting()) {
            painter->setFont(m_body);
            // Before the pages are counted (the first page of a long list, shown at once) the count is to come.
            const QString footer = pageCount > 0 ? QStringLiteral("Page %1 of %2").arg(m_page).arg(pageCount)
                                                 : QStringLiteral("Page %1 of \u2026").arg(m_page);
            painter->drawText(QRectF(0, m_height - 14, m_width, 14), Qt::AlignCenter, footer);
        }
        // progress gets the page just finished and the count, which is 0 while counting. After the
        // last painted page the pass throws rather than walking the rest of the report.
        if (progress && !progress(m_page, pageCount))
            throw Stopped();
        if (painter && m_page >= lastPainted)
            throw Stopped();
    }

    void newPage()
    {
        finishPage();
        ++m_page;
        m_y = 0;
        // The device already holds a page when painting begins, so device pages are opened only
        // for the later painted pages. For example, painting pages 1 to 3 opens a device page on
        // reaching page 2 and on reaching page 3.
        if (painter && device && m_page > firstPainted && m_page <= lastPainted)
            device->newPage();
        // Inside a band or a record's detail table, this repeats the table head at the top of the
        // new page.
        if (m_repeat)
            m_repeat();
    }

    // Room for h points on this page, or a new page.
    void ensure(double h)
    {
        // At the top of a page (m_y 0) no break is made even when h does not fit. A block taller
        // than a page is therefore placed once and overflows, instead of breaking page after page.
        if (m_y + h > bottom() && m_y > 0)
            newPage();
    }

    // The fonts with their measures, made once: a long list paints hundreds of thousands of texts.
    // The fonts with their measures, made once: a long list paints millions of texts. A text of the
    // characters of Latin-1 goes straight to the font's glyphs, with neither shaping nor font fallback, which
    // is what makes painting dear; any other text is shaped by Qt.
    struct Face
    {
        // Caches the glyph index and advance of each character from 32 to 255 that maps to exactly
        // one real glyph. An index of 0 marks a character the fast path cannot draw. Without a
        // valid raw font the tables stay empty and every text goes through Qt.
        explicit Face(const QFont& f) : font(f), metrics(f), raw(QRawFont::fromFont(f))
        {
            if (!raw.isValid())
                return;
            for (int c = 32; c < 256; ++c) {
                if (!raw.supportsCharacter(QChar(c)))
                    continue;
                const QList<quint32> g = raw.glyphIndexesForString(QString(QChar(c)));
                if (g.size() != 1 || g[0] == 0)
                    continue;
                glyph[c] = g[0];
                advance[c] = raw.advancesForGlyphIndexes(g).value(0).x();
            }
            // Without a single-glyph ellipsis, layOut always declines, since it could not shorten
            // a text itself.
            const QList<quint32> e = raw.glyphIndexesForString(QString(QChar(0x2026)));
            if (e.size() == 1 && e[0] != 0) {
                ellipsis = e[0];
                ellipsisAdvance = raw.advancesForGlyphIndexes(e).value(0).x();
            }
        }
        // The glyphs of s within width, shortened with an ellipsis; false when a character is not Latin-1 or
        // has no glyph in this font.
        bool layOut(const QString& s, double width, QList<quint32>& glyphs, QList<QPointF>& positions,
                    double& used) const
        {
            if (ellipsis == 0)
                return false;
            glyphs.clear();
            positions.clear();
            double x = 0;
            for (const QChar c : s) {
                const ushort u = c.unicode();
                if (u > 255 || glyph[u] == 0)
                    return false;
                glyphs.append(glyph[u]);
                positions.append(QPointF(x, 0));
                x += advance[u];
            }
            // Too wide: glyphs are dropped from the end until the ellipsis fits. For example,
            // "abcdef" with advances of 5, an ellipsis of 8 and a width of 20 stops keep at 3 (10
            // + 8 ≤ 20). The end of "c" at 15 leaves no room for the ellipsis, so keep drops to 2
            // and the ellipsis goes at 10, giving "ab…" with used 18.
            if (x > width) {
                qsizetype keep = positions.size();
                while (keep > 0 && positions[keep - 1].x() + ellipsisAdvance > width)
                    --keep;
                // The glyph before the ellipsis ends where the ellipsis starts.
                x = keep > 0 ? positions[keep - 1].x() : 0;
                if (keep > 0)
                    x += advance[s.at(keep - 1).unicode()];
                if (x + ellipsisAdvance > width && keep > 0) {
                    --keep;
                    x = positions.value(keep).x();
                }
                glyphs.resize(keep);
                positions.resize(keep);
                glyphs.append(ellipsis);
                positions.append(QPointF(x, 0));
                x += ellipsisAdvance;
            }
            used = x;
            return true;
        }
        QFont font;
        QFontMetricsF metrics;
        QRawFont raw;
        quint32 glyph[256] = {};
        double advance[256] = {};
        quint32 ellipsis = 0;
        double ellipsisAdvance = 0;
    };

    // A linear search by font equality. A pass uses only the few fonts made in its constructor and
    // captions, so each Face is built once.
    const Face& face(const QFont& font)
    {
        for (const auto& f : m_faces)
            if (f->font == font)
                return *f;
        m_faces.push_back(std::make_unique<Face>(font));
        return *m_faces.back();
    }

    void text(const QRectF& r, const QString& s, Align a, const QFont& font)
    {
        if (!painting() || s.isEmpty())
            return;
        const Face& f = face(font);
        // Both drawing paths keep one point back from the place's width.
        const double width = r.width() - 1;
        // Only a PDF paint engine takes this path; the raster engine behind page images draws
        // colour glyphs directly.
        if (holdsColourGlyphs(s) && painter->paintEngine() && painter->paintEngine()->type() == QPaintEngine::Pdf) {
            // The text itself is still written, unseen, so that the PDF can be searched and copied from; in the
            // text font alone, as the PDF writer must never be handed the colour font (the engine then loses its
            // colour glyphs for every later page, the preview's too).
            const QString shown = f.metrics.elidedText(s, Qt::ElideRight, width);
            QFont plain = font;
            plain.setFamilies({QStringLiteral("DejaVu Sans")});
            plain.setStyleStrategy(QFont::NoFontMerging);
            painter->save();
            painter->setPen(QColor(0, 0, 0, 0));
            painter->setFont(plain);
            painter->drawText(r, qtAlign(a) | Qt::TextSingleLine, shown);
            painter->restore();
            textAsPicture(r, shown, a, font);
            return;
        }
        plainText(r, s, a, font, f, width);
    }

    void plainText(const QRectF& r, const QString& s, Align a, const QFont& font, const Face& f, double width)
    {
        double used = 0;
        // The fast path positions the run itself. Right alignment ends one point before the right
        // edge, centring uses the measured width, and the baseline centres ascent plus descent in
        // the row.
        if (f.layOut(s, width, m_glyphs, m_positions, used)) {
            QGlyphRun run;
            run.setRawFont(f.raw);
            run.setGlyphIndexes(m_glyphs);
            run.setPositions(m_positions);
            double x = r.left();
            if (a == Align::Right)
                x = r.right() - 1 - used;
            else if (a == Align::Center)
                x = r.left() + (r.width() - used) / 2;
            const double baseline = r.top() + (r.height() - f.raw.ascent() - f.raw.descent()) / 2 + f.raw.ascent();
            painter->drawGlyphRun(QPointF(x, baseline), run);
            return;
        }
        // The fallback lets Qt shape and elide the text. The font is set only when it differs from
        // the painter's current font.
        const QString shown = f.metrics.elidedText(s, Qt::ElideRight, width);
        if (painter->font() != font)
            painter->setFont(font);
        painter->drawText(r, qtAlign(a) | Qt::TextSingleLine, shown);
    }

    // A text with colour glyphs on a PDF or printer page: drawn by the raster engine, which draws them, into a
    // picture four times the page's resolution, and the picture put on the page.
    void textAsPicture(const QRectF& r, const QString& shown, Align a, const QFont& font)
    {
        constexpr double kScale = 4;
        // The size is rounded up so the scaled place is fully covered; for example, a 100 by 13
        // point place becomes a 400 by 52 pixel picture.
        QImage picture(qCeil(r.width() * kScale), qCeil(r.height() * kScale), QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        {
            QPainter p(&picture);
            p.setRenderHint(QPainter::TextAntialiasing);
            p.scale(kScale, kScale);
            p.setFont(font);
            // The page's pen gives the text the page's colour.
            p.setPen(painter->pen());
            p.drawText(QRectF(0, 0, r.width(), r.height()), qtAlign(a) | Qt::TextSingleLine, shown);
        }
        // drawImage scales the picture back down into r.
        painter->drawImage(r, picture);
    }

    void rule(double y, double x0, double x1)
    {
        if (painting())
            painter->drawLine(QPointF(x0, y), QPointF(x1, y));
    }

    void captionLine(const QString& caption)
    {
        // The caption text sits in the two points above its rule, at the end of the caption row.
        text(QRectF(0, m_y, m_width, kCaption - 2), caption.toUpper(), Align::Left, m_caption);
        rule(m_y + kCaption - 2, 0, m_width);
        m_y += kCaption;
    }

    // Label and value in a place x..x+w: the label takes a share, the value the rest, up to inset before the
    // place's end.
    void pairRow(const Pair& p, const Scope& scope, double x, double w, double labelShare, double inset = 8)
    {
        if (!painting())
            return; // counting: the place is all that matters
        // The label's place loses four points as a gap before the value. Money values are
        // right-aligned so that their decimals line up.
        const double lw = w * labelShare;
        text(QRectF(x, m_y, lw - 4, kRow), p.label, Align::Left, m_bold);
        const Align a = p.format == Format::Money ? Align::Right : Align::Left;
        text(QRectF(x + lw, m_y, w - lw - inset, kRow), scope.fill(p.value, p.format), a, m_body);
    }

    void pairColumns(const QVector<Pair>& left, const QVector<Pair>& right, const Scope& scope)
    {
        // Both sides are walked to the longer one, and the shorter side leaves blanks. With no
        // right side, the single column takes three quarters of the width.
        const int n = qMax(left.size(), right.size());
        const bool two = !right.isEmpty();
        const double w = two ? m_width / 2 : m_width * 0.75;
        // The labels take what the longest of them needs, up to most of the place.
        auto known = m_labelWidths.constFind(&left);
        if (known == m_labelWidths.constEnd()) {
            const QFontMetricsF& fm = face(m_bold).metrics;
            double widest = 0;
            for (const QVector<Pair>* side : {&left, &right})
                for (const Pair& p : *side)
                    widest = qMax(widest, fm.horizontalAdvance(p.label));
            known = m_labelWidths.insert(&left, widest);
        }
        const double longest = known.value();
        // For example, with a widest label of 60 points and two columns on a 500-point line (w
        // 250), the share is (60 + 12) / 250 = 0.288 of each column. A wider label is capped at
        // 0.6, or at 0.7 in one column.
        const double share = qMin((longest + 12) / w, two ? 0.6 : 0.7);
        for (int i = 0; i < n; ++i) {
            // Each row is checked on its own, so a long section may break between its rows.
            ensure(kRow);
            if (i < left.size())
                pairRow(left[i], scope, 0, w, share);
            // The right-hand amounts end where a table's last column ends: a work order's totals stand under
            // the totals of its lines.
            if (i < right.size())
                pairRow(right[i], scope, m_width / 2, w, share, kCellInset);
            m_y += kRow;
        }
    }

    QVector<double> columnEdges(const QVector<Column>& columns) const
    {
        double total = 0;
        for (const Column& c : columns)
            total += c.width;
        // Edges come from the column shares: widths 1, 2 and 1 on a 500-point line give edges 0,
        // 125, 375 and 500. When the widths sum to zero the divisor becomes 1, so the division
        // stays defined.
        QVector<double> x{0};
        for (const Column& c : columns)
            x.append(x.last() + m_width * c.width / (total > 0 ? total : 1));
        return x;
    }

    void columnHeader(const QVector<Column>& columns)
    {
        const QVector<double> x = columnEdges(columns);
        for (int i = 0; i < columns.size(); ++i)
            text(QRectF(x[i] + 2, m_y, x[i + 1] - x[i] - 4, kRow), columns[i].caption, columns[i].align, m_bold);
        rule(m_y + kRow, 0, m_width);
        // Two extra points are left below the rule before the first row.
        m_y += kRow + 2;
    }

    void tableRow(const QVector<Column>& columns, const Scope& scope)
    {
        // Counting advances exactly one row, as painting does below, so both passes break at the
        // same row.
        if (!painting()) {
            m_y += kRow;
            return;
        }
        const QVector<double> x = columnEdges(columns);
        for (int i = 0; i < columns.size(); ++i) {
            const Column& c = columns[i];
            // Money is right-aligned whatever the column's align says.
            const Align a = c.format == Format::Money ? Align::Right : c.align;
            text(QRectF(x[i] + 2, m_y, x[i + 1] - x[i] - 4, kRow), scope.fill(c.value, c.format), a, m_body);
        }
        m_y += kRow;
    }

    // Breaks the text at newlines, then fills each line word by word at spaces. A word wider than
    // the width is never split; it takes a line of its own and is cut by the elision in text.
    // Every paragraph, even an empty one, yields at least one line.
    QStringList wrapped(const QString& s, double width)
    {
        const QFontMetricsF fm(m_body);
        QStringList out;
        for (const QString& paragraphText : s.split(QLatin1Char('\n'))) {
            QString current;
            for (const QString& word : paragraphText.split(QLatin1Char(' '))) {
                const QString candidate = current.isEmpty() ? word : current + QLatin1Char(' ') + word;
                if (!current.isEmpty() && fm.horizontalAdvance(candidate) > width) {
                    out << current;
                    current = word;
                } else {
                    current = candidate;
                }
            }
            out << current;
        }
        return out;
    }

    void element(const Element& e)
    {
        // The scope for elements outside a band has no current row. It holds only the parameters
        // and the totals of the last band or record list, which summaries read for {#count} and
        // {#sum:FIELD}.
        const Scope scope(m_report.data, nullptr, &m_totals);
        switch (e.kind) {
        case Element::Kind::Title:
            ensure(kTitle);
            text(QRectF(0, m_y, m_width, kTitle - 4), scope.text(e.text).toUpper(), Align::Center, m_title);
            m_y += kTitle;
            break;
        case Element::Kind::Line:
            ensure(kRow + 2);
            text(QRectF(0, m_y, m_width, kRow), scope.text(e.text), e.align, m_body);
            m_y += kRow + 2;
            break;
        case Element::Kind::Header: {
            const QStringList lines = filledLines(e.lines, scope);
            const int n = qMax<int>(lines.size(), e.right.size());
            // The whole header stays on one page, as many rows tall as its longer side.
            ensure(n * kRow);
            const double top = m_y;
            for (int i = 0; i < lines.size(); ++i)
                text(QRectF(0, top + i * kRow, m_width * 0.5, kRow), lines[i], Align::Left,
                     i == 0 ? m_caption : m_body);
            for (int i = 0; i < e.right.size(); ++i) {
                // pairRow paints at m_y, so m_y is moved to each right-hand row and then set past
                // the header.
                m_y = top + i * kRow;
                pairRow(e.right[i], scope, m_width * 0.6, m_width * 0.4, 0.45);
            }
            m_y = top + n * kRow + kGap;
            break;
        }
        case Element::Kind::Blocks: {
            const QStringList left = filledLines(e.lines, scope);
            const QStringList right = filledLines(e.rightLines, scope);
            const int n = qMax(left.size(), right.size());
            // The captions and all lines of both blocks are kept together on one page.
            ensure(kCaption + n * kRow);
            const double half = m_width / 2;
            text(QRectF(0, m_y, half - 8, kCaption - 2), scope.text(e.caption).toUpper(), Align::Left, m_caption);
            text(QRectF(half, m_y, half, kCaption - 2), scope.text(e.rightCaption).toUpper(), Align::Left, m_caption);
            rule(m_y + kCaption - 2, 0, half - 12);
            rule(m_y + kCaption - 2, half, m_width);
            m_y += kCaption;
            for (int i = 0; i < n; ++i) {
                if (i < left.size())
                    text(QRectF(0, m_y, half - 12, kRow), left[i], Align::Left, m_body);
                if (i < right.size())
                    text(QRectF(half, m_y, half, kRow), right[i], Align::Left, m_body);
                m_y += kRow;
            }
            m_y += kGap;
            break;
        }
        case Element::Kind::Pairs:
        case Element::Kind::Summary: {
            // Room for the caption and the first row, so a caption never ends a page alone.
            ensure(kCaption + kRow);
            captionLine(scope.text(e.caption));
            pairColumns(e.left, e.right, scope);
            m_y += kGap;
            break;
        }
        case Element::Kind::Paragraph: {
            // The text is wrapped before the page check, so its lines can break across pages one
            // row at a time.
            const QStringList lines = wrapped(scope.fill(e.text), m_width - 4);
            ensure(kCaption + kRow);
            captionLine(scope.text(e.caption));
            for (const QString& l : lines) {
                ensure(kRow);
                text(QRectF(0, m_y, m_width, kRow), l, Align::Left, m_body);
                m_y += kRow;
            }
            m_y += kGap;
            break;
        }
        case Element::Kind::Band:
            bandElement(e);
            break;
        case Element::Kind::Records:
            recordsElement(e);
            break;
        case Element::Kind::Picture:
            pictureElement(e, scope);
            break;
        }
    }

    void pictureElement(const Element& e, const Scope& scope)
    {
        const Picture paint = m_report.data.pictures.value(e.source);
        if (!paint)
            return;
        // Never taller than a page, so that it always finds a page to go on.
        const double height = qMin(e.height, bottom() - kCaption - kGap);
        ensure(kCaption + height);
        captionLine(scope.text(e.caption));
        // The clip keeps the picture inside its place, and save and restore undo both the clip and
        // any painter state the picture changes.
        if (painting()) {
            painter->save();
            const QRectF place(0, m_y, m_width, height);
            painter->setClipRect(place, Qt::IntersectClip);
            paint(*painter, place);
            painter->restore();
        }
        m_y += height + kGap;
    }

    RowSource& sourceOf(const Element& e)
    {
        const auto source = m_report.data.sources.value(e.source);
        // A layout naming a source that the data lacks fails the whole report with an error, not
        // an empty table.
        if (!source)
            throw rz::Error(QStringLiteral("The report %1 has no rows named %2.").arg(m_report.layout.name, e.source));
        return *source;
    }

    void bandElement(const Element& e)
    {
        RowSource& source = sourceOf(e);
        // Totals restart here, so a following summary covers only this band's rows.
        m_totals.clear();
        // The caption, column header and one row must fit together, so a table head never ends a
        // page.
        ensure(kCaption + 2 * kRow + 2);
        auto head = [this, &e] {
            captionLine(e.caption);
            columnHeader(e.columns);
        };
        head();
        // While the band runs, every new page repeats the head. It is cleared afterwards so that
        // later elements do not repeat it.
        m_repeat = head;
        source.open();
        Record row;
        while (source.next(row)) {
            ensure(kRow);
            tableRow(e.columns, Scope(m_report.data, &row));
            m_totals.add(row);
        }
        m_repeat = nullptr;
        m_y += kGap;
    }

    void recordsElement(const Element& e)
    {
        RowSource& source = sourceOf(e);
        m_totals.clear();
        const bool detail = !e.columns.isEmpty();
        const int pairRows = qMax(e.left.size(), e.right.size());
        source.open();
        Record row;
        bool have = source.next(row);
        while (have) {
            // A copy, since next() overwrites row. The record's pairs, key and detail caption all
            // read this first row.
            const Record first = row;
            const QVariant key = first.value(e.groupKey);
            const Scope scope(m_report.data, &first);
            // The record's caption and pairs are kept on one page, and with a detail table so are
            // its caption, header and one row.
            ensure(kCaption + pairRows * kRow + (detail ? kCaption + 2 * kRow : 0));
            captionLine(e.caption);
            pairColumns(e.left, e.right, scope);
            // Only each record's first row is added, so {#count} in a following summary counts
            // records, not rows.
            m_totals.add(first);
            if (!detail) {
                // Without a table, the record's remaining rows are read past until the group key
                // changes.
                do
                    have = source.next(row);
                while (have && row.value(e.groupKey) == key);
                m_y += kGap;
                continue;
            }
            // Filled once per record from its first row; the lambda holds a copy because it may
            // run again on later pages.
            const QString detailCaption = scope.fill(e.detailCaption);
            auto head = [this, &e, detailCaption] {
                text(QRectF(0, m_y, m_width, kCaption - 2), detailCaption, Align::Left, m_bold);
                m_y += kCaption - 2;
                columnHeader(e.columns);
            };
            m_y += 3;
            head();
            m_repeat = head;
            do {
                // Rows with a null detail key print no table row. A record's first row is printed
                // as a detail row too when it carries a detail value.
                if (!row.value(e.detailKey).isNull()) {
                    ensure(kRow);
                    tableRow(e.columns, Scope(m_report.data, &row));
                }
                have = source.next(row);
            } while (have && row.value(e.groupKey) == key);
            m_repeat = nullptr;
            m_y += kGap;
        }
    }

    Report& m_report;
    double m_width;
    double m_height;
    QFont m_body, m_bold, m_caption, m_title;
    int m_page = 1;
    double m_y = 0;
    Totals m_totals;
    std::function<void()> m_repeat;
    std::vector<std::unique_ptr<Face>> m_faces;
    QList<quint32> m_glyphs; // reused from text to text
    QList<QPointF> m_positions;
    QHash<const QVector<Pair>*, double> m_labelWidths; // by the layout's labels, which outlive the pass
};

QPageLayout reportPageLayout(const QPageLayout& device)
{
    // Keeps the device's page size and orientation, and sets points with the renderer's margin on
    // every side.
    QPageLayout layout = device;
    layout.setUnits(QPageLayout::Point);
    layout.setMargins(
        QMarginsF(ReportRenderer::kMargin, ReportRenderer::kMargin, ReportRenderer::kMargin, ReportRenderer::kMargin));
    return layout;
}

// The content area of an A4 page in points once the margins are taken off. countPages, pageCount
// and pageImage all lay out for this size.
QSizeF a4Content()
{
    const QSizeF a4 = QPageSize(QPageSize::A4).size(QPageSize::Point);
    return {a4.width() - 2 * ReportRenderer::kMargin, a4.height() - 2 * ReportRenderer::kMargin};
}

} // namespace

bool ReportRenderer::countPages(const Progress& progress)
{
    const QSizeF size = a4Content();
    // A cached count is reused only for the same content size; print may lay out for another paper
    // and replace it.
    if (m_pageCount >= 0 && m_pageWidth == size.width() && m_pageHeight == size.height())
        return true;
    Pass pass(m_report, size.width(), size.height());
    pass.progress = progress;
    try {
        m_pageCount = pass.run();
    } catch (const Stopped&) {
        return false;
    }
    m_pageWidth = size.width();
    m_pageHeight = size.height();
    return true;
}

int ReportRenderer::pageCount()
{
    const QSizeF size = a4Content();
    if (m_pageCount < 0 || m_pageWidth != size.width() || m_pageHeight != size.height()) {
        // There is no progress callback here, so this count always completes.
        Pass pass(m_report, size.width(), size.height());
        m_pageCount = pass.run();
        m_pageWidth = size.width();
        m_pageHeight = size.height();
    }
    return m_pageCount;
}

bool ReportRenderer::print(QPagedPaintDevice& device, const Progress& progress)
{
    device.setPageLayout(reportPageLayout(device.pageLayout()));
    // The paint rect inside the margins, in points, is the content area the passes lay out.
    const QRectF content = device.pageLayout().paintRect(QPageLayout::Point);

    int count = m_pageCount;
    if (count < 0 || m_pageWidth != content.width() || m_pageHeight != content.height()) {
        Pass counting(m_report, content.width(), content.height());
        counting.progress = progress;
        try {
            count = counting.run();
        } catch (const Stopped&) {
            return false;
        }
        m_pageCount = count;
        m_pageWidth = content.width();
        m_pageHeight = content.height();
    }

    QPainter painter;
    if (!painter.begin(&device))
        throw rz::Error(QStringLiteral("The report could not be printed: the printer or file did not open."));
    // The passes work in points, and scaling by the device's logical dpi over 72 maps them to
    // device units; 300 dpi gives a factor of about 4.17.
    const double scale = device.logicalDpiX() / 72.0;
    painter.scale(scale, scale);
    // The half-point pen draws the rules and gives the text its colour.
    painter.setPen(QPen(Qt::black, 0.5));
    Pass painting(m_report, content.width(), content.height());
    painting.painter = &painter;
    painting.device = &device;
    // Every page's footer carries the count found above.
    painting.pageCount = count;
    painting.progress = progress;
    bool finished = true;
    try {
        painting.run();
    } catch (const Stopped&) {
        finished = false;
    }
    // The painter is ended whether or not the pass finished.
    painter.end();
    return finished;
}

bool ReportRenderer::writePdf(const QString& file, const Progress& progress)
{
    bool finished = false;
    {
        // The writer lives in its own block so that its file is finished before a stopped output
        // is removed.
        QPdfWriter writer(file);
        writer.setResolution(300);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setTitle(m_report.layout.title);
        writer.setCreator(QStringLiteral("Rozizoda"));
        finished = print(writer, progress);
    }
    if (!finished)
        QFile::remove(file);
    return finished;
}

QImage ReportRenderer::pageImage(int page, int dpi)
{
    // The first page needs no count: it is painted as it comes, its footer waiting for the count.
    const int count = page == 1 && m_pageCount < 0 ? 0 : pageCount();
    const QSizeF a4 = QPageSize(QPageSize::A4).size(QPageSize::Point);
    QImage image(qRound(a4.width() * dpi / 72.0), qRound(a4.height() * dpi / 72.0), QImage::Format_RGB32);
    // The image records its resolution in dots per metre; 96 dpi gives 3780.
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    image.fill(Qt::white);
    // Pages outside the report come back as a blank white image. Page 1 is always painted, even
    // before the count is known.
    if (page < 1 || (count > 0 && page > count))
        return image;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(dpi / 72.0, dpi / 72.0);
    // The image is the whole sheet, so the content is moved in by the margin, which on a device
    // comes from the page layout instead.
    painter.translate(kMargin, kMargin);
    painter.setPen(QPen(Qt::black, 0.5));
    const QSizeF content = a4Content();
    Pass pass(m_report, content.width(), content.height());
    pass.painter = &painter;
    // Exactly one page is painted, and finishPage throws Stopped after it, which ends the pass
    // without walking the rest of the report.
    pass.firstPainted = page;
    pass.lastPainted = page;
    pass.pageCount = count;
    try {
        pass.run();
    } catch (const Stopped&) {
    }
    return image;
}

} // namespace rz::report
