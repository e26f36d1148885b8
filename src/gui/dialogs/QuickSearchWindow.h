#pragma once

#include "core/search/QuickSearch.h"

#include <QDialog>
#include <array>

class QComboBox;
class QLineEdit;
class QTableView;

namespace rz {
class QueryModel;
struct ShellState;
} // namespace rz

namespace rz::gui {

// The quick search of one kind of record (customers, parts, technicians, vendors, vehicles, work orders): up to
// three fragments, each against a column of the user's choice, narrow the grid down as they are typed; OK
// gives back the picked row's number and key. The grid reads a batch of rows at a time, so the first matches
// of a shop with a million work orders show at once.
class QuickSearchWindow : public QDialog
{
    Q_OBJECT
public:
    // customerRestriction (vehicles only): the CID whose vehicles alone are listed, or -1 for every vehicle.
    QuickSearchWindow(ShellState& shell, search::Kind kind, QWidget* parent = nullptr, int customerRestriction = -1);
    ~QuickSearchWindow() override;

    search::Kind kind() const { return m_member.kind; }
    // The ID of the picked row (for vehicles the owning customer's number); empty until OK.
    QString resultText() const { return m_resultText; }
    // The picked row's key (vehicles: VID); the member's initial value until OK, or when it has no key.
    int resultKey() const { return m_resultKey; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildForm();
    void listFirstRows();
    void onTextChanged();
    void onOk();
    // Shows the rows of a statement; a statement the engine refuses leaves the grid empty until the next one.
    void runStatement(const search::Statement& statement);
    void selectFirstRow();

    ShellState& m_shell;
    search::Member m_member;
    int m_customerRestriction;
    bool m_listed = false;
    bool m_indexChecked = false; // whether the database's search index was looked at yet
    bool m_indexed = false;
    std::array<QComboBox*, 3> m_fields{};
    std::array<QLineEdit*, 3> m_texts{};
    QTableView* m_grid = nullptr;
    QueryModel* m_model = nullptr;
    QString m_resultText;
    int m_resultKey;
};

} // namespace rz::gui
