#pragma once

#include "core/base/CatalogueText.h"
#include "gui/widgets/RecordBinder.h"

#include <QDialog>
#include <QHash>
#include <QStringList>

#include <optional>

class QComboBox;
class QHBoxLayout;
class QTabWidget;

namespace rz {
class RecordDataset;
struct ShellState;
namespace inventory {
struct NumberedTable;
}
} // namespace rz

namespace rz::gui {

// The label of a box: a catalogue entry, or the words themselves.
struct Caption
{
    Caption(Text entry) : entry(entry) {}
    Caption(const char* words) : words(words) {}
    QString text() const;

    std::optional<Text> entry;
    const char* words = nullptr;
};

// One box of a numbered record's window, in the order of the labels.
struct NumberedField
{
    enum class Box {
        Text,       // a text box bound to its column
        Date,       // a date picker bound to its column
        Choice,     // radio buttons; the chosen position is stored, a value the window does not know shows the first
        Department, // the department's key: a drop-down list of the departments, and "..." for their list
    };

    Caption caption;
    const char* column;
    Box box;
    const char* objectName;
    int side = 0;              // the column of the page: 0 on the left, 1 on the right
    bool shownOnly = false;    // kept by another part of the shop: shown, never changed here
    bool todayWhenNew = false; // a new record proposes today's date
    QStringList choices = {};  // the items of a choice, then the object names of their buttons
    QStringList choiceNames = {};
};

// How the window of a kind of numbered record looks: its "Main" page is the fields, its "Memo" page the memo.
struct NumberedForm
{
    const char* objectName;
    Text title;
    QList<NumberedField> fields;
    const char* memoColumn;
    int width = 0; // wider than the boxes need, for long texts at a glance; 0: as wide as they need
};

// The record window of a numbered record (a technician, a vendor) over the current row of the kind's shared
// dataset, which the calling command has put into insert or edit state. "&Ok" runs the checks and hands the
// row back ready to post; the command posts or cancels it and owns the transaction.
class NumberedRecordWindow : public QDialog
{
    Q_OBJECT
public:
    NumberedRecordWindow(ShellState& state, const inventory::NumberedTable& table, const NumberedForm& form,
                         QWidget* parent = nullptr);

    QTabWidget* pages() const { return m_pages; }

private:
    QWidget* buildMainPage();
    QWidget* addDepartment(const NumberedField& field, QWidget* page, QHBoxLayout* row);
    void fillDepartments();
    void chooseDepartment(int did);
    void pickDepartmentFromList();
    void onOk();

    ShellState& m_state;
    const inventory::NumberedTable& m_table;
    const NumberedForm& m_form;
    RecordDataset& m_row;
    RecordBinder m_binder;
    QTabWidget* m_pages = nullptr;
    QHash<QString, QWidget*> m_boxes; // by column
    QComboBox* m_department = nullptr;
    QString m_departmentColumn;
};

} // namespace rz::gui
