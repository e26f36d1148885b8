#include "gui/workorders/WorkOrderLinesPage.h"

#include "core/base/Catalogue.h"
#include "core/data/QueryModel.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLocale>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace rz::gui {

WorkOrderLinesPage::WorkOrderLinesPage(Session& session, const QString& prefix, const QString& sql,
                                       const QString& keyColumn, const QList<Column>& columns, bool withPlusMinus,
                                       QWidget* parent)
    : QWidget(parent), m_model(new QueryModel(session, this)), m_view(new QTableView(this)), m_sql(sql),
      m_keyColumn(keyColumn)
{
    QStringList names;
    QStringList titles;
    for (const Column& c : columns) {
        names << QLatin1String(c.name);
        titles << QLatin1String(c.title);
        if (c.decimals >= 0) {
            const int decimals = c.decimals;
            m_model->setDisplayFormat(QLatin1String(c.name), [decimals](const QVariant& v) {
                return QLocale().toString(v.toDouble(), 'f', decimals);
            });
        }
    }
    m_model->setVisibleColumns(names);
    m_model->setHeaders(titles);

    m_view->setObjectName(prefix + QStringLiteral("TableView"));
    m_view->setModel(m_model);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->horizontalHeader()->setStretchLastSection(true);
    m_view->verticalHeader()->setDefaultSectionSize(22);

    struct ButtonRow
    {
        Button which;
        QString caption;
        const char* name;
    };
    QList<ButtonRow> rows{{Add, catalogue::text(302), "AddPushButton"},
                          {Edit, catalogue::text(303), "EditPushButton"},
                          {Delete, catalogue::text(304), "DeletePushButton"}};
    if (withPlusMinus)
        rows << ButtonRow{Plus, QStringLiteral("+"), "PlusPushButton"}
             << ButtonRow{Minus, QStringLiteral("-"), "MinusPushButton"};
    auto* row = new QHBoxLayout;
    for (const ButtonRow& s : rows) {
        auto* b = new QPushButton(s.caption, this);
        b->setObjectName(prefix + QLatin1String(s.name));
        b->setAutoDefault(false);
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
