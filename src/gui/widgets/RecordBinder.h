#pragma once

#include "core/base/CatalogueText.h"
#include "gui/widgets/ChoiceGroup.h"

#include <QList>
#include <QVariant>

#include <optional>

namespace rz {
class RecordDataset;
}

namespace rz::gui {

// The kinds of control a record window binds to a column.
enum class FieldKind {
    Text,   // a text box
    List,   // an editable drop-down list: the list suggests, what is typed is stored
    Date,   // a date picker; a column without a date shows an empty picker and stays empty
    Memo,   // a text of many lines
    Check,  // a check box: 1 checked, 0 not
    Money,  // a read-only amount in the money format, never written back
    Choice, // a ChoiceGroup (made by addChoice)
};

// One row of a window's field table.
struct FieldSpec
{
    std::optional<Text> caption; // the label; none for a box that needs no name
    const char* column;
    FieldKind kind;
    const char* objectName;
};

// Binds a record window's controls to the current row of a dataset. load() shows the row; store() writes back
// what the user changed, so a box left empty does not turn a missing value into an empty text. Dates and
// choice groups are written back always: a new record takes the dates and choices the window proposed.
// Boxes on number columns take plain numbers; numberRefusal() names the first one holding anything else.
class RecordBinder
{
public:
    explicit RecordBinder(RecordDataset& row);

    // Creates the control of a field, named by its object name, and binds it. Its catalogue caption names it
    // in warnings (and is a check box's text); the window places the label.
    QWidget* add(const FieldSpec& field, QWidget* parent);
    ChoiceGroup* addChoice(const char* column, const QString& title, const QStringList& items, const char* objectName,
                           QWidget* parent);
    // A control already built, bound to a column (a check box, a memo).
    void bind(QWidget* control, const char* column, FieldKind kind, const QString& caption = {});

    void load();
    // The warning for the first number box whose text is not a number, with the focus moved there; empty
    // when every number box holds a number or nothing.
    QString numberRefusal() const;
    // Writes back what the user changed. Throws rz::Error, with the focus on the box and nothing written, when
    // a text holds half of a character.
    void store();

private:
    struct Binding
    {
        QString column;
        FieldKind kind;
        QWidget* control;
        QString caption;
        QVariant shown; // what the control showed after load()
    };

    QVariant controlState(const Binding& b) const;
    QVariant columnValue(const Binding& b) const;
    bool isNumberColumn(const QString& column, bool* integer = nullptr) const;

    RecordDataset& m_row;
    QList<Binding> m_bindings;
};

} // namespace rz::gui
