/*
 * Builds the elements a report layout is made of. Each function starts from a default Element,
 * sets its kind and only the fields that kind is printed from, and returns it by value, so a
 * layout reads as a list of calls in page order. Fields a kind does not read keep their defaults.
 * records leaves columns, detailKey and detailCaption empty, so a caller that wants a detail table
 * sets them on the returned element.
 */
#include "report/ReportLayout.h"

namespace rz::report {

using K = Element::Kind;

Element title(const QString& text)
{
    Element e;
    e.kind = K::Title;
    e.text = text;
    e.align = Align::Center;
    return e;
}

Element line(const QString& text, Align align)
{
    Element e;
    e.kind = K::Line;
    e.text = text;
    e.align = align;
    return e;
}

Element header(const QStringList& lines, const QVector<Pair>& right)
{
    Element e;
    e.kind = K::Header;
    e.lines = lines;
    e.right = right;
    return e;
}

Element blocks(const QString& caption, const QStringList& lines, const QString& rightCaption,
               const QStringList& rightLines)
{
    Element e;
    e.kind = K::Blocks;
    e.caption = caption;
    e.lines = lines;
    e.rightCaption = rightCaption;
    e.rightLines = rightLines;
    return e;
}

Element pairs(const QString& caption, const QVector<Pair>& left, const QVector<Pair>& right)
{
    Element e;
    e.kind = K::Pairs;
    e.caption = caption;
    e.left = left;
    e.right = right;
    return e;
}

Element paragraph(const QString& caption, const QString& text)
{
    Element e;
    e.kind = K::Paragraph;
    e.caption = caption;
    e.text = text;
    return e;
}

Element band(const QString& caption, const QString& source, const QVector<Column>& columns)
{
    Element e;
    e.kind = K::Band;
    e.caption = caption;
    e.source = source;
    e.columns = columns;
    return e;
}

Element records(const QString& caption, const QString& source, const QString& groupKey, const QVector<Pair>& left,
                const QVector<Pair>& right)
{
    Element e;
    e.kind = K::Records;
    e.caption = caption;
    e.source = source;
    e.groupKey = groupKey;
    e.left = left;
    e.right = right;
    return e;
}

// Only left is set, so the renderer prints a summary as a single column three quarters of the line
// wide.
Element summary(const QString& caption, const QVector<Pair>& pairs)
{
    Element e;
    e.kind = K::Summary;
    e.caption = caption;
    e.left = pairs;
    return e;
}

// height is kept as given; the renderer caps it at the room a page has below a caption.
Element picture(const QString& caption, const QString& source, double height)
{
    Element e;
    e.kind = K::Picture;
    e.caption = caption;
    e.source = source;
    e.height = height;
    return e;
}

} // namespace rz::report
