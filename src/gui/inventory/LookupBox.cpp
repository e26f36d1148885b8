#include "gui/inventory/LookupBox.h"

#include "core/data/QueryModel.h"

#include <QKeyEvent>
#include <QListView>

namespace rz::gui {

namespace {
constexpr int kNameColumn = 1;
} // namespace

LookupBox::LookupBox(Session& session, inventory::Lookup which, QWidget* parent)
    : QComboBox(parent), m_model(new QueryModel(session, this))
{
    const inventory::LookupList list = inventory::lookupList(which);
    m_sql = list.statement;
    m_keyColumn = list.keyColumn;
    // The stored rows, a batch at a time, even inside the command that opened the window: a record window of a
    // long-running command must not read a whole table of vendors. A row the command added itself (a category
    // made from the part window) is shown by its name all the same.
    m_model->setFollowsCommand(false);
    setModel(m_model);
    setModelColumn(kNameColumn);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(20);
    // The name shown before the list is read is the record's value, not a hint: it reads like any other value.
    QPalette shown = palette();
    shown.setColor(QPalette::PlaceholderText, shown.color(QPalette::Text));
    setPalette(shown);
    connect(this, &QComboBox::activated, this, [this](int row) {
        if (row < 0 || row >= m_model->rowCount())
            return;
        m_key = m_model->value(row, m_keyColumn);
        m_name = itemText(row);
        emit chosen(m_key);
    });
}

void LookupBox::setCurrent(const QVariant& key, const QString& name)
{
    m_key = key;
    m_name = name;
    // Shown while no row of the list is current: before the list is read, and for a key the list lacks.
    setPlaceholderText(name);
    // A row added meanwhile (a category made in the category list) joins the list.
    if (m_loaded)
        m_model->refresh();
    showKeyInList();
}

QString LookupBox::shownName() const
{
    return currentIndex() >= 0 ? currentText() : m_name;
}

void LookupBox::load()
{
    if (m_loaded)
        return;
    m_model->setQuery(m_sql);
    m_loaded = true;
    // The popup's list refuses a column its model does not have yet, and before the first read the model has
    // none: it would stay on the keys and size itself for rows it cannot show, two pixels high. Now that the
    // names are read it shows them.
    if (auto* list = qobject_cast<QListView*>(view()))
        list->setModelColumn(kNameColumn);
    showKeyInList();
}

void LookupBox::showKeyInList()
{
    int row = -1;
    if (m_loaded && !m_key.isNull()) {
        const int keyIndex = m_model->columnIndex(m_keyColumn);
        const int key = m_key.toInt();
        row = m_model->findRow([&](const db::Row& r) { return r.value(keyIndex).toInt() == key; });
    }
    setCurrentIndex(row);
}

void LookupBox::showPopup()
{
    load();
    QComboBox::showPopup();
}

void LookupBox::keyPressEvent(QKeyEvent* event)
{
    load();
    QComboBox::keyPressEvent(event);
}

void LookupBox::wheelEvent(QWheelEvent* event)
{
    load();
    QComboBox::wheelEvent(event);
}

} // namespace rz::gui
