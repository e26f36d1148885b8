#pragma once

#include "core/search/QuickSearch.h"

#include <QDialog>

class QLineEdit;

namespace rz {
struct ShellState;
}

namespace rz::gui {

// The small dialog that asks for one existing record by its number: scanned from a bar code, typed, or found
// with the kind's quick search (F2). It accepts only a number that some record carries and then knows that
// record's key.
class SelectDialog : public QDialog
{
    Q_OBJECT
public:
    enum class Member { Customer, Part, Technician, Vendor, CustomerByVehicle, WorkOrder };

    // caption: replaces the member's own caption when not empty (the customer-by-vehicle dialog names the
    // outlet's items).
    SelectDialog(ShellState& shell, Member member, QWidget* parent = nullptr, const QString& caption = {});

    // The number in the box, trimmed; the callers treat an empty text as nothing chosen.
    QString text() const;
    // The key of the record found by OK (after F2: the quick search's key until OK looks the number up).
    int key() const { return m_key; }

private:
    struct Kind
    {
        QString caption;
        QString table;
        QString keyColumn;
        int initialKey;
        search::Kind search;
        bool keyFromSearch; // the vehicle search's key is a vehicle's, the work order search gives none
    };
    static Kind kindOf(Member member);

    void onSelect();
    void onOk();

    ShellState& m_shell;
    Kind m_kind;
    QLineEdit* m_id;
    int m_key;
};

} // namespace rz::gui
