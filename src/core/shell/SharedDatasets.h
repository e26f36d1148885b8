#pragma once

#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariant>

namespace rz {

class RecordDataset;
class Session;

// The places through which a record window, and the dialogs it opens, know which shared dataset they act
// on. A window that opens a nested window which may change them keeps copies and puts them back itself.
struct RecordDatasetRefs
{
    RecordDataset* current = nullptr;
    RecordDataset* second = nullptr;
    RecordDataset* third = nullptr; // the purchasing windows keep the order items here
    RecordDataset* fourth = nullptr;
    RecordDataset* list = nullptr; // the list window that opened the record window; refreshed after an edit
    RecordDataset* saved[4] = {nullptr, nullptr, nullptr, nullptr};

    void save()
    {
        saved[0] = current;
        saved[1] = second;
        saved[2] = third;
        saved[3] = fourth;
    }
    void restore()
    {
        current = saved[0];
        second = saved[1];
        third = saved[2];
        fourth = saved[3];
    }
};

// Keeps the record dataset references while a nested window or command runs (the suggested order list over a
// parts line, a new part made from the work order) and puts them back when it goes out of scope, whatever
// happened in between.
class KeepRecordDatasetRefs
{
public:
    explicit KeepRecordDatasetRefs(RecordDatasetRefs& refs) : m_refs(refs), m_kept(refs) {}
    ~KeepRecordDatasetRefs()
    {
        m_refs.current = m_kept.current;
        m_refs.second = m_kept.second;
        m_refs.third = m_kept.third;
        m_refs.fourth = m_kept.fourth;
        m_refs.list = m_kept.list;
    }
    KeepRecordDatasetRefs(const KeepRecordDatasetRefs&) = delete;
    KeepRecordDatasetRefs& operator=(const KeepRecordDatasetRefs&) = delete;

private:
    RecordDatasetRefs& m_refs;
    RecordDatasetRefs m_kept;
};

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

    RecordDataset* workersData;
    RecordDataset* customerData;
    RecordDataset* vehicleData;  // the current customer's vehicles
    RecordDataset* vehicle2Data; // all vehicles
    RecordDataset* laborTData;
    RecordDataset* workTypeData;
    RecordDataset* vendorsData;
    RecordDataset* partsData;
    RecordDataset* manuData;
    RecordDataset* locationData;
    RecordDataset* deptData;
    RecordDataset* techData;
    RecordDataset* partscatsData;
    RecordDataset* optionsData;
    RecordDataset* workOData;
    RecordDataset* usedPartsData;
    RecordDataset* miscData;
    RecordDataset* usedLaborData;

    RecordDatasetRefs refs;

private:
    RecordDataset* make(const char* name, const char* table);
    Session& m_session;
    QList<RecordDataset*> m_all;
};

} // namespace rz
