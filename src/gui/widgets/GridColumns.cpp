/*
 * Sets up a list grid from its declared columns and keeps their widths. configureGrid hands the
 * columns to the model and sets the grid's selection, header and row height. It then attaches one
 * ColumnWidths helper that reapplies each column's visibility and width on every model reset.
 * columnWidth works out a width from the declared width, the bold title and the column's usual
 * values.
 */
#include "gui/widgets/GridColumns.h"

#include "core/data/QueryModel.h"

#include <QHeaderView>
#include <QPushButton>
#include <QStyle>
#include <QTableView>

namespace rz::gui {

namespace {

// Keeps the grid's column widths: the model's reset after each new statement gives the sections back their
// default size.
class ColumnWidths : public QObject
{
public:
    ColumnWidths(QTableView* grid, QList<GridColumn> columns)
        : QObject(grid), m_grid(grid), m_columns(std::move(columns))
    {
        setObjectName(QStringLiteral("gridColumnWidths"));
    }

    void apply()
    {
        // Only columns present in both the model and the declared list are set; extra ones on
        // either side keep their defaults.
        const int count = m_grid->model() ? m_grid->model()->columnCount() : 0;
        for (int i = 0; i < count && i < m_columns.size(); ++i) {
            m_grid->setColumnHidden(i, m_columns[i].hidden);
            m_grid->setColumnWidth(i, columnWidth(*m_grid, m_columns[i]));
        }
    }

private:
    QTableView* m_grid;
    QList<GridColumn> m_columns;
};

} // namespace

int columnWidth(const QTableView& grid, const GridColumn& column)
{
    QStyle* style = grid.style();
    const QHeaderView* header = grid.horizontalHeader();
    // Titles are measured bold, as the header measures its own sections.
    QFont titleFont = header->font();
    titleFont.setBold(true);
    // This adds the header margin on both sides plus 6: with a margin of 4, a title gets 14 pixels
    // beyond its text.
    const int titleRoom = 2 * style->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 6;
    int width = qMax(column.width, QFontMetrics(titleFont).horizontalAdvance(column.shownTitle()) + titleRoom);
    // The cell's text margins on both sides, the grid line and a little air.
    const int cellRoom = 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1) + 5;
    for (const QString& usual : column.usualValues())
        width = qMax(width, grid.fontMetrics().horizontalAdvance(usual) + cellRoom);
    return width;
}

void configureGrid(QTableView* grid, QueryModel* model, const QList<GridColumn>& columns)
{
    model->setColumns(columns);
    if (grid->model() != model)
        grid->setModel(model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QHeaderView* header = grid->horizontalHeader();
    header->setDefaultAlignment(Qt::AlignCenter);
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setStretchLastSection(true);
    grid->verticalHeader()->setDefaultSectionSize(22);

    // The helper from an earlier call is deleted first, which also drops its reset connection, so
    // configuring the same grid again leaves one helper applying the new columns.
    delete grid->findChild<QObject*>(QStringLiteral("gridColumnWidths"), Qt::FindDirectChildrenOnly);
    auto* widths = new ColumnWidths(grid, columns);
    QObject::connect(model, &QAbstractItemModel::modelReset, widths, [widths] { widths->apply(); });
    // Widths are also applied at once, for the columns the model already shows.
    widths->apply();
}

QPushButton* listButton(const QString& caption, const QString& objectName, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(objectName);
    b->setAutoDefault(false);
    return b;
}

} // namespace rz::gui
