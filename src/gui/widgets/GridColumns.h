#pragma once

#include "core/data/GridColumn.h"

#include <QList>

class QPushButton;
class QTableView;
class QWidget;

namespace rz {
class QueryModel;
}

namespace rz::gui {

// Shows a list's columns in a grid: the model shows the declared columns under their titles, formatted and
// aligned (money and numbers to the right); the grid selects whole rows, one at a time, is read-only, has
// centred titles and resizable columns, gives each column at least its declared width and room for its title
// and its usual values in the grid's own fonts, and lets the last column take the rest of the window's width.
// The widths are given again whenever the model runs its statement anew.
void configureGrid(QTableView* grid, QueryModel* model, const QList<GridColumn>& columns);

// The width configureGrid gives a column in that grid.
int columnWidth(const QTableView& grid, const GridColumn& column);

// A button of the row under a list (New, Edit, Delete, Close...): Enter in the window does not press it.
QPushButton* listButton(const QString& caption, const QString& objectName, QWidget* parent);

} // namespace rz::gui
