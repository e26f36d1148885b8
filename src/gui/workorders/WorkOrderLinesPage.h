#pragma once

#include "core/workorders/LineGrids.h"

#include <QHash>
#include <QVariant>
#include <QWidget>

class QPushButton;
class QTableView;

namespace rz {
class QueryModel;
class Session;
} // namespace rz

namespace rz::gui {

// One of the work order window's line pages (parts, labor, miscellaneous charges): the lines of the work order
// in a grid, with the page's buttons below. The grid reads inside the work order command's transaction, so it
// shows lines that are not committed yet.
class WorkOrderLinesPage : public QWidget
{
    Q_OBJECT
public:
    enum Button { Add, Edit, Delete, Plus, Minus };

    // prefix names the page's controls ("parts": partsTableView, partsAddPushButton, ...). The grid's statement
    // selects the lines of one work order; its one parameter is the WORKID.
    WorkOrderLinesPage(Session& session, const QString& prefix, const workorders::LineGrid& grid, bool withPlusMinus,
                       QWidget* parent = nullptr);

    // Reads the lines of that work order.
    void showLines(int workid);
    void refresh();
    bool isEmpty() const;
    // The key of the selected line (the first line when none is selected); 0 when there are none.
    int selectedKey() const;
    void selectKey(int key);

    QPushButton* button(Button which) const;
    QueryModel* model() const { return m_model; }

signals:
    void buttonClicked(rz::gui::WorkOrderLinesPage::Button which);

private:
    QueryModel* m_model;
    QTableView* m_view;
    QString m_sql;
    QString m_keyColumn;
    QHash<int, QPushButton*> m_buttons;
};

} // namespace rz::gui
