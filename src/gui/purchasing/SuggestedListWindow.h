#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QTableView;

namespace rz {
class QueryModel;
struct ShellState;
} // namespace rz

namespace rz::gui {

// The suggested order list: the parts that have fallen to their reorder point with nothing on order, by
// vendor, narrowed by up to three searches, and "Create Purchase Order..." for every listed part of the
// selected row's vendor at once.
class SuggestedListWindow : public QDialog
{
    Q_OBJECT
public:
    explicit SuggestedListWindow(ShellState& state, QWidget* parent = nullptr);
    ~SuggestedListWindow() override;

    QueryModel* list() const { return m_model; }
    QTableView* grid() const { return m_grid; }
    // The part chosen with "&OK".
    QString chosenNumber() const { return m_chosenNumber; }
    int chosenPid() const { return m_chosenPid; }

    // "Create Purchase Order...": asks, then opens the purchase order window for the selected row's vendor;
    // its OK makes the order with all that vendor's listed parts. The key of the order made, or 0.
    int createOrder();

private:
    void search();
    void onOk();
    int selectedRow() const;

    ShellState& m_state;
    QueryModel* m_model = nullptr;
    QTableView* m_grid = nullptr;
    QComboBox* m_fields[3] = {};
    QLineEdit* m_texts[3] = {};
    QString m_chosenNumber;
    int m_chosenPid = 0;
};

// Opens the list modally; a list with nothing in it closes at once and shows nothing.
void openSuggestedList(ShellState& state, QWidget* parent);

} // namespace rz::gui
