/*
 * A page of a work order's lines: a grid over a QueryModel, with a row of buttons below it. The
 * constructor keeps the grid's statement and key column. showLines runs that statement with the
 * WORKID, and refresh runs it again while keeping the selected line. selectedKey and selectKey
 * convert between grid rows and line keys. Clicks are not handled here: each button emits
 * buttonClicked with its Button value, and the owner acts on it.
 */
#include "gui/workorders/WorkOrderLinesPage.h"

#include "core/base/Catalogue.h"
#include "core/data/QueryModel.h"
#include "gui/widgets/GridColumns.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace rz::gui {

WorkOrderLinesPage::WorkOrderLinesPage(Session& session, const QString& prefix, const workorders::LineGrid& grid,
                                       bool withPlusMinus, QWidget* parent)
    : QWidget(parent), m_model(new QueryModel(session, this)), m_view(new QTableView(this)),
      m_sql(grid.query.statement), m_keyColumn(grid.keyColumn)
{
    m_view->setObjectName(prefix + QStringLiteral("TableView"));
    configureGrid(m_view, m_model, grid.query.columns);

    struct ButtonRow
    {
        Button which;
        QString caption;
        const char* name;
    };
    QList<ButtonRow> rows{{Add, catalogue::text(Text::AddButton), "AddPushButton"},
                          {Edit, catalogue::text(Text::EditButton), "EditPushButton"},
                          {Delete, catalogue::text(Text::DeleteButton), "DeletePushButton"}};
    // Plus and Minus are added only when asked for; otherwise button() returns null for them,
    // since QHash::value gives a default-constructed pointer.
    if (withPlusMinus)
        rows << ButtonRow{Plus, QStringLiteral("+"), "PlusPushButton"}
             << ButtonRow{Minus, QStringLiteral("-"), "MinusPushButton"};
    auto* row = new QHBoxLayout;
    for (const ButtonRow& s : rows) {
        QPushButton* b = listButton(s.caption, prefix + QLatin1String(s.name), this);
        // which is copied out so that the lambda holds a value and not a reference into the local
        // list, which ends with the constructor.
        const Button which = s.which;
        connect(b, &QPushButton::clicked, this, [this, which] { emit buttonClicked(which); });
        row->addWidget(b);
        m_buttons.insert(which, b);
    }
    row->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_view, 1);
    layout->addLayout(row);
}

void WorkOrderLinesPage::showLines(int workid)
{
    m_model->setQuery(m_sql, {workid});
}

void WorkOrderLinesPage::refresh()
{
    // The line the user was on stays selected, as long as it is still there.
    const int selected = m_view->currentIndex().isValid() ? selectedKey() : 0;
    m_model->refresh();
    // A key of 0 (an empty grid or no current index) skips reselecting.
    if (selected > 0)
        selectKey(selected);
}

bool WorkOrderLinesPage::isEmpty() const
{
    return m_model->rowCount() == 0;
}

int WorkOrderLinesPage::selectedKey() const
{
    if (isEmpty())
        return 0;
    const QModelIndex current = m_view->currentIndex();
    return m_model->value(current.isValid() ? current.row() : 0, m_keyColumn).toInt();
}

void WorkOrderLinesPage::selectKey(int key)
{
    const int column = m_model->columnIndex(m_keyColumn);
    // A key column missing from the result (column -1) matches no row, so the selection is left as
    // it is.
    const int row =
        m_model->findRow([column, key](const db::Row& r) { return column >= 0 && r[column].toInt() == key; });
    if (row >= 0)
        m_view->selectRow(row);
}

QPushButton* WorkOrderLinesPage::button(Button which) const
{
    return m_buttons.value(which);
}

} // namespace rz::gui
