#pragma once

#include "core/inventory/Catalogues.h"

#include <QComboBox>
#include <QVariant>

namespace rz {
class QueryModel;
class Session;
} // namespace rz

namespace rz::gui {

// A drop-down list of the rows of another table, showing their names, for a key column of the record being
// edited (a part's vendor, category, manufacturer, location; a work type's labor group). It reads the table
// only when the user opens the list or steps through it with the keys, a batch of rows at a time: opening a
// record window reads one name per list, however long the table. The list shows the stored rows; a key it
// lacks (a row added by the command still running) shows its name. Choosing a row emits chosen with its key.
class LookupBox : public QComboBox
{
    Q_OBJECT
public:
    LookupBox(Session& session, inventory::Lookup which, QWidget* parent = nullptr);

    // Shows the record's key with its name (empty for no key or a key that names no row).
    void setCurrent(const QVariant& key, const QString& name);
    QVariant currentKey() const { return m_key; }
    // The name shown, whether the list has been read or not.
    QString shownName() const;
    // Reads the list (done by itself when the user first opens it) and shows the current key in it.
    void load();
    bool isLoaded() const { return m_loaded; }
    QueryModel* listModel() const { return m_model; }

    void showPopup() override;

signals:
    void chosen(const QVariant& key);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void showKeyInList();

    QueryModel* m_model;
    QString m_sql;
    QString m_keyColumn;
    QVariant m_key;
    QString m_name;
    bool m_loaded = false;
};

} // namespace rz::gui
