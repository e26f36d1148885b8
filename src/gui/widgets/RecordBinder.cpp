/*
 * Creates controls for record fields and keeps one binding per control: its column, kind, caption
 * and the state it showed after loading. load() copies each column value into its control and
 * records that state. store() first refuses any text with half a character, then writes only the
 * bindings whose state changed; dates and choices are always written, and money boxes are never
 * written. Text and list boxes on Integer or Double columns are turned into numbers on writing,
 * and numberRefusal() is meant to be checked before store() so that bad text is reported rather
 * than written as null.
 */
#include "gui/widgets/RecordBinder.h"

#include "core/base/Catalogue.h"
#include "core/base/Characters.h"
#include "core/base/Error.h"
#include "core/base/Formats.h"
#include "core/base/NumberInput.h"
#include "core/data/RecordDataset.h"
#include "gui/widgets/CharacterLimit.h"
#include "gui/widgets/DateTyping.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>

namespace rz::gui {

namespace {

// The picker's lowest date stands for "no date" and shows as an empty box.
const QDate kNoDate(1800, 1, 1);

// A short format of "M/d/yy" becomes "M/d/yyyy"; one that already has "yyyy" is left alone, so its
// four y's are not doubled.
QString dateFormat()
{
    // The shop's own order of day, month and year, but always with the whole year.
    QString f = QLocale().dateFormat(QLocale::ShortFormat);
    if (!f.contains(QLatin1String("yyyy")))
        f.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return f;
}

// The minimum date is the no-date marker, and the special value text is shown at the minimum, so a
// fresh box, or a null column after load(), shows a blank.
QDateEdit* dateBox(QWidget* parent)
{
    auto* box = new QDateEdit(parent);
    box->setCalendarPopup(true);
    box->setDisplayFormat(dateFormat());
    box->setMinimumDate(kNoDate);
    box->setSpecialValueText(QStringLiteral(" "));
    box->setDate(kNoDate);
    typeFromFirstClick(box);
    return box;
}

} // namespace

RecordBinder::RecordBinder(RecordDataset& row) : m_row(row) {}

QWidget* RecordBinder::add(const FieldSpec& field, QWidget* parent)
{
    const QString caption = field.caption ? catalogue::text(*field.caption) : QString();
    QWidget* control = nullptr;
    const schema::Column* column = m_row.table().column(QLatin1String(field.column));
    // Only Varchar columns carry a length limit; other types, or a column the table does not know,
    // give 0 and no limit.
    const int length = column && column->type == schema::ColumnType::Varchar ? column->length : 0;
    switch (field.kind) {
    case FieldKind::Text:
    case FieldKind::Money: {
        auto* box = new QLineEdit(parent);
        if (length > 0)
            limitCharacters(box, length);
        // Money boxes are display only, and store() skips them.
        box->setReadOnly(field.kind == FieldKind::Money);
        control = box;
        break;
    }
    case FieldKind::List: {
        auto* list = new QComboBox(parent);
        list->setEditable(true);
        // What is typed is not added to the list's items; it is read back as currentText.
        list->setInsertPolicy(QComboBox::NoInsert);
        if (length > 0)
            limitCharacters(list, length);
        control = list;
        break;
    }
    case FieldKind::Date:
        control = dateBox(parent);
        break;
    case FieldKind::Memo:
        control = new QPlainTextEdit(parent);
        break;
    case FieldKind::Check:
        control = new QCheckBox(caption, parent);
        break;
    case FieldKind::Choice:
        // qFatal stops the program here, because a choice group needs its title and items, which
        // only addChoice receives; without this stop, control would stay null.
        qFatal("a choice group is made by addChoice");
    }
    control->setObjectName(QLatin1String(field.objectName));
    bind(control, field.column, field.kind, caption);
    return control;
}

ChoiceGroup* RecordBinder::addChoice(const char* column, const QString& title, const QStringList& items,
                                     const char* objectName, QWidget* parent)
{
    auto* group = new ChoiceGroup(title, items, parent);
    group->setObjectName(QLatin1String(objectName));
    bind(group, column, FieldKind::Choice, title);
    return group;
}

void RecordBinder::bind(QWidget* control, const char* column, FieldKind kind, const QString& caption)
{
    m_bindings.push_back({QLatin1String(column), kind, control, caption, {}});
}

// An unknown column counts as neither number kind and sets *integer to false.
bool RecordBinder::isNumberColumn(const QString& column, bool* integer) const
{
    const schema::Column* c = m_row.table().column(column);
    const bool isInteger = c && c->type == schema::ColumnType::Integer;
    if (integer)
        *integer = isInteger;
    return c && (isInteger || c->type == schema::ColumnType::Double);
}

// The raw state of the control is used both to detect changes in store() and as the input to
// columnValue(); a date at the no-date marker reads as a null QVariant.
QVariant RecordBinder::controlState(const Binding& b) const
{
    switch (b.kind) {
    case FieldKind::Text:
    case FieldKind::Money:
        return static_cast<QLineEdit*>(b.control)->text();
    case FieldKind::List:
        return static_cast<QComboBox*>(b.control)->currentText();
    case FieldKind::Date: {
        const QDate d = static_cast<QDateEdit*>(b.control)->date();
        return d == kNoDate ? QVariant() : QVariant(d);
    }
    case FieldKind::Memo:
        return static_cast<QPlainTextEdit*>(b.control)->toPlainText();
    case FieldKind::Check:
        return static_cast<QCheckBox*>(b.control)->isChecked();
    case FieldKind::Choice:
        return static_cast<ChoiceGroup*>(b.control)->currentIndex();
    }
    return {};
}

// Turns a control state into what the column holds: text on a number column is parsed, and when
// numberFromText gives no value a null QVariant is written, while a check box gives 1 or 0.
QVariant RecordBinder::columnValue(const Binding& b) const
{
    const QVariant state = controlState(b);
    switch (b.kind) {
    case FieldKind::Text:
    case FieldKind::List: {
        bool integer = false;
        if (isNumberColumn(b.column, &integer))
            return numberFromText(state.toString(), integer).value_or(QVariant());
        return state;
    }
    case FieldKind::Check:
        return state.toBool() ? 1 : 0;
    default:
        return state;
    }
}

void RecordBinder::load()
{
    for (Binding& b : m_bindings) {
        const QVariant v = m_row.value(b.column);
        switch (b.kind) {
        case FieldKind::Text:
            static_cast<QLineEdit*>(b.control)->setText(numberText(v));
            break;
        case FieldKind::List:
            static_cast<QComboBox*>(b.control)->setCurrentText(numberText(v));
            break;
        case FieldKind::Money:
            static_cast<QLineEdit*>(b.control)->setText(format::money(v.toDouble()));
            break;
        case FieldKind::Date:
            // A null date shows the no-date marker, which displays as blank.
            static_cast<QDateEdit*>(b.control)->setDate(v.isNull() ? kNoDate : v.toDate());
            break;
        case FieldKind::Memo:
            static_cast<QPlainTextEdit*>(b.control)->setPlainText(v.toString());
            break;
        case FieldKind::Check:
            // A null value or 0 leaves the box unchecked; any other integer checks it.
            static_cast<QCheckBox*>(b.control)->setChecked(!v.isNull() && v.toInt() != 0);
            break;
        case FieldKind::Choice:
            // A null choice selects the first item.
            static_cast<ChoiceGroup*>(b.control)->setCurrentIndex(v.isNull() ? 0 : v.toInt());
            break;
        }
        // The state is taken from the control after filling it, so store() compares the control's
        // own form of the value, such as formatted number text, with like.
        b.shown = controlState(b);
    }
}

QString RecordBinder::numberRefusal() const
{
    for (const Binding& b : m_bindings) {
        bool integer = false;
        // Only text and list boxes on Integer or Double columns are checked; the first refusal
        // wins and takes the focus.
        if ((b.kind != FieldKind::Text && b.kind != FieldKind::List) || !isNumberColumn(b.column, &integer))
            continue;
        const QString refused = rz::numberRefusal(b.caption, controlState(b).toString(), integer);
        if (!refused.isEmpty()) {
            b.control->setFocus();
            return refused;
        }
    }
    return {};
}

void RecordBinder::store()
{
    // A text with half a character (pasted from a broken source) is refused before anything is written.
    for (const Binding& b : m_bindings) {
        const bool text = b.kind == FieldKind::Text || b.kind == FieldKind::List || b.kind == FieldKind::Memo;
        if (text && !isWholeText(controlState(b).toString())) {
            b.control->setFocus();
            const QString box =
                b.caption.isEmpty() ? QStringLiteral("A text") : QStringLiteral("The text in \"%1\"").arg(b.caption);
            throw rz::Error(box + QStringLiteral(" holds half of a character, which cannot be stored. Please type "
                                                 "that text again."));
        }
    }
    for (Binding& b : m_bindings) {
        if (b.kind == FieldKind::Money)
            continue;
        const bool always = b.kind == FieldKind::Choice || b.kind == FieldKind::Date;
        const QVariant state = controlState(b);
        // An unchanged box is not written, so a null column shown as an empty box stays null
        // rather than becoming an empty text.
        if (always || state != b.shown)
            m_row.setValue(b.column, columnValue(b));
        // What is written is what the row holds now: a window refused after a store (a duplicate number) and
        // typed back to the value it opened with writes that value again at the next store.
        b.shown = state;
    }
}

} // namespace rz::gui
