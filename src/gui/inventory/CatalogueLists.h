#pragma once

#include "core/inventory/Catalogues.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTableView;

namespace rz {
class QueryModel;
struct ShellState;
} // namespace rz

namespace rz::gui {

class LookupBox;
class RecordBinder;

// Entry points of the six catalogue lists (departments, locations, manufacturers, parts categories, labor
// groups, work types). All six are one window, CatalogueListWindow, driven by the member table of
// core/inventory/Catalogues.h.
//
// Browse mode, from the menus (the main window checks the member's right first):
void openCatalogueList(ShellState& state, inventory::Catalogue which, QWidget* parent);
//
// Select mode, for other windows: the list with its "Select" button; New, Edit and Delete stay available, so
// the user can add an entry and pick it at once. The key of the row the user closes the list on ("Select",
// "&Close" or Escape), or -1 when the list was empty or closed by its title bar button. Apply it only when it
// is 1 or more. No right is needed.
int pickFromCatalogue(ShellState& state, inventory::Catalogue which, QWidget* parent);
int pickDepartment(ShellState& state, QWidget* parent);    // the technician window
int pickPartsCategory(ShellState& state, QWidget* parent); // the part window
int pickManufacturer(ShellState& state, QWidget* parent);  // the part window
int pickLocation(ShellState& state, QWidget* parent);      // the part window
int pickWorkType(ShellState& state, QWidget* parent);      // the work types list in select mode (labor lines)

// The catalogue list window: a filterable list of one member's rows with "&New...", "&Edit...", "&Delete",
// "&Close" and, in select mode, "Select". The list reads its rows a batch at a time; New and Edit open the
// member's entry dialog over the shared dataset's current row, through the record command.
class CatalogueListWindow : public QDialog
{
    Q_OBJECT
public:
    CatalogueListWindow(ShellState& state, inventory::Catalogue which, bool selectMode, QWidget* parent = nullptr);
    ~CatalogueListWindow() override;

    // -1 until the window is closed on a row.
    int resultKey() const { return m_result; }
    QTableView* grid() const { return m_grid; }
    QueryModel* model() const { return m_model; }
    QLineEdit* filterBox() const { return m_filter; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The key of the grid's current row; null when the list shows none.
    QVariant currentKey() const;
    // Reads the list again and makes the row with that key current (the first row when it is not shown).
    void reload(const QVariant& key);
    // The member's shared dataset, the one its entries are added to, edited in and deleted from.
    RecordDataset& entries() const;
    void applyFilter();
    bool showEntryDialog();
    void onNew();
    void onEdit();
    void onDelete();
    void closeOnRow();

    ShellState& m_state;
    inventory::Catalogue m_which;
    const inventory::CatalogueMember& m_member;
    QueryModel* m_model;
    QTableView* m_grid;
    QLineEdit* m_filter;
    QPushButton* m_select;
    int m_result = -1;
};

// The entry dialog of a catalogue member, over the current row of its shared dataset (in insert or edit
// state): the name (and notes) of a department, location, manufacturer, parts category or labor group, or a
// work type's name, labor group, hours, rate and description. "&Ok" accepts a name that is not blank (a work
// type also needs hours, a rate and a labor group, or it says "One or more fields not filled!").
class CatalogueEntryDialog : public QDialog
{
    Q_OBJECT
public:
    CatalogueEntryDialog(ShellState& state, inventory::Catalogue which, QWidget* parent = nullptr);
    ~CatalogueEntryDialog() override;

private:
    void onOk();

    ShellState& m_state;
    inventory::Catalogue m_which;
    RecordDataset& m_row;
    std::unique_ptr<RecordBinder> m_binder;
    QWidget* m_name = nullptr;
    LookupBox* m_group = nullptr;
};

} // namespace rz::gui
