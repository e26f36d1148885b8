#pragma once

#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariant>

namespace rz {

class RecordDataset;
class Session;

// The conditions a part is sold in, in the order of their ISNEW codes 1 to 4: "New", "Used", "O E M",
// "Rebuilt" (the PARTSSTATUS names).
QStringList partConditions();
// The condition of an ISNEW code; the empty text for any other code. The parts dataset shows it as statusstr.
QString partConditionName(const QVariant& isNew);

// One working copy per table, owned by the main window and shared by the windows that edit that table. Each
// holds one row at a time and opens itself when a window first uses it, so the start reads none of them and a
// shop with a million work orders starts as fast as an empty one.
class SharedDatasets : public QObject
{
    Q_OBJECT
public:
    explicit SharedDatasets(Session& session, QObject* parent = nullptr);

    // Closes every dataset (Log Off, a restore); each opens again on its next use.
    void closeAll();
    QList<RecordDataset*> all() const { return m_all; }

    RecordDataset* workers;
    RecordDataset* customers;
    RecordDataset* customerVehicles;  // the current customer's vehicles
    RecordDataset* vehicles; // all vehicles
    RecordDataset* laborGroups;
    RecordDataset* workTypes;
    RecordDataset* vendors;
    RecordDataset* parts;
    RecordDataset* manufacturers;
    RecordDataset* locations;
    RecordDataset* departments;
    RecordDataset* technicians;
    RecordDataset* partCategories;
    RecordDataset* optionsRow;
    RecordDataset* workOrders;
    RecordDataset* partsLines;
    RecordDataset* charges;
    RecordDataset* laborLines;

private:
    RecordDataset* make(const char* name, const char* table);
    Session& m_session;
    QList<RecordDataset*> m_all;
};

} // namespace rz
