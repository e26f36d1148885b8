#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>

class QPainter;
class QRectF;

namespace rz::report {

class RowSource;

enum class Align { Left, Center, Right };

// How a value is written. Money and hours always with two decimals; money right-aligned in its column.
enum class Format {
    Text,
    Money,   // "#,##0.00" from the stored double, to the cent
    Number,  // whole numbers as they are, other numbers with two decimals
    Date,    // the short date
    LongDate // the user's long date format
};

// A printed value is a template: a plain field name ("DESCRIPTION"), or fields in braces among fixed text
// ("{FIRSTNAME} {LASTNAME}", "{STATE}, {ZIP}", "{DISCOUNT}%"). A field is looked up in the current row first,
// then in the report's parameters, without regard to case. Inside a summary "{#count}" is the number of rows
// or records of the band or record list before it, "{#sum:FIELD}" the sum of that field over them.
struct Pair
{
    QString label;
    QString value;
    Format format = Format::Text;
};

struct Column
{
    QString caption;
    QString value;
    double width = 1; // a share of the line's width
    Align align = Align::Left;
    Format format = Format::Text;
};

// One element of a layout, printed in the layout's order.
struct Element
{
    enum class Kind {
        Title,     // text in bold capitals, centred
        Line,      // one line of text (a template), aligned as align says
        Header,    // lines at the top left (lines), labelled values at the right (right)
        Blocks,    // two captioned blocks of lines side by side (caption + lines, rightCaption + rightLines)
        Pairs,     // a captioned section of labelled values in one or two columns (left, right)
        Paragraph, // a captioned text that wraps over as many lines and pages as it needs (text)
        Band,      // a table: caption and column captions, repeated on every page, one row per source row
        Records,   // a block of labelled values per record, with an optional table of its detail rows
        Summary,   // a captioned section of labelled values after a band or record list
        Picture,   // a captioned place height points tall across the page, painted by the picture named source
    };
    Kind kind = Kind::Line;
    QString caption;
    QString text;
    Align align = Align::Left;
    QStringList lines;
    QString rightCaption;
    QStringList rightLines;
    QVector<Pair> left;
    QVector<Pair> right;
    QVector<Column> columns;
    QString source; // the row source a band or record list reads

    // Records: consecutive rows with the same groupKey make one record; its rows with detailKey not empty are
    // the rows of its detail table, captioned detailCaption (a template).
    QString groupKey;
    QString detailKey;
    QString detailCaption;

    double height = 0; // Picture: the place's height in points
};

// A printed report declared as data. Every page carries "Page N of M" centred at its foot.
struct Layout
{
    QString name;  // the name the report is run by ("Orders", "WorkOrderRevenue", ...)
    QString title; // the window title of its preview
    QVector<Element> elements;
    // A small report also goes into a text document (ODT); long lists are written only by the paged writers.
    bool fitsTextDocument = true;
};

// Paints a picture (a chart) into the place given, in points, with the painter of the page.
using Picture = std::function<void(QPainter& painter, const QRectF& place)>;

// The values a report prints: its parameters and its row sources by name.
struct ReportData
{
    QHash<QString, QVariant> parameters; // keys in lower case
    QHash<QString, std::shared_ptr<RowSource>> sources;
    // The pictures the program paints. A picture element without its picture takes no room: the report library
    // paints no charts itself, so the administration tool writes such a report with its figures alone. The
    // documents without pages (text, HTML, ODT) leave pictures out.
    QHash<QString, Picture> pictures;

    void set(const QString& name, const QVariant& value) { parameters.insert(name.toLower(), value); }
    QVariant parameter(const QString& name) const { return parameters.value(name.toLower()); }
};

// A layout with its data, ready to render or write.
struct Report
{
    Layout layout;
    ReportData data;
};

// Element builders, so that the layouts read as the printed page does.
Element title(const QString& text);
Element line(const QString& text, Align align = Align::Center);
Element header(const QStringList& lines, const QVector<Pair>& right);
Element blocks(const QString& caption, const QStringList& lines, const QString& rightCaption,
               const QStringList& rightLines);
Element pairs(const QString& caption, const QVector<Pair>& left, const QVector<Pair>& right = {});
Element paragraph(const QString& caption, const QString& text);
Element band(const QString& caption, const QString& source, const QVector<Column>& columns);
Element records(const QString& caption, const QString& source, const QString& groupKey, const QVector<Pair>& left,
                const QVector<Pair>& right);
Element summary(const QString& caption, const QVector<Pair>& pairs);
Element picture(const QString& caption, const QString& source, double height);

} // namespace rz::report
