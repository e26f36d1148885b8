#pragma once

#include "core/base/CatalogueText.h"
#include "core/data/GridColumn.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

namespace rz {

class MessageFunnel;
class RecordDataset;
class Session;
class SharedDatasets;

namespace inventory {

// The six small tables that parts, technicians and labor lines name their things from. Each is kept in the
// same catalogue list window (a filterable list with New, Edit, Delete and Close, and in select mode a
// picker); what differs between them is written once, in their member table below.
enum class Catalogue { Departments, Locations, Manufacturers, PartsCategories, LaborGroups, WorkTypes };

struct CatalogueMember
{
    Catalogue which;
    QString caption;                         // the list window's, and the entry dialog's unless it has its own
    RecordDataset* SharedDatasets::*dataset; // the shared dataset it works on
    QString table;
    QString keyColumn;
    QString nameColumn;        // what the filter searches and the entry must have
    QString order;             // the list's order
    QList<GridColumn> columns; // the key (hidden) first, then what the list shows
    Text deleteQuestion;
    bool keyFromWindow;            // the program draws a new row's key; otherwise the database sets it on insert
    bool refreshOnClose;           // the shared dataset is read again when the list closes on a row
    bool refreshAfterCancelledNew; // the list is read again after a cancelled "&New..." as after an OK
    std::optional<Text> incompleteWarning; // shown when an entry is refused; none: the dialog just stays open
    QString entryCaption;                  // the entry dialog's own, where one row is not the whole list

    QString entryTitle() const { return entryCaption.isEmpty() ? caption : entryCaption; }
};

QList<Catalogue> allCatalogues();
const CatalogueMember& catalogueMember(Catalogue which);
// The member's shared dataset, the one its commands below edit.
RecordDataset& catalogueDataset(SharedDatasets& data, Catalogue which);

// The list's statement: the member's columns, restricted to the rows whose name contains the filter text
// (blanks around it ignored, letter case ignored, every character taken as itself), in the member's order.
struct ListStatement
{
    QString sql;
    QVariantList params;
};
ListStatement catalogueListStatement(Catalogue which, const QString& filterText);

// The drop-down lists of another table's names that a record window shows for a key column: a part's vendor,
// category, manufacturer and location, a work type's labor group.
enum class Lookup { Vendors, PartsCategories, Manufacturers, Locations, LaborGroups };
struct LookupList
{
    QString statement; // the key, then the name, every row in the order of the names
    QString keyColumn;
};
LookupList lookupList(Lookup which);

// The entry dialog's "&Ok": settles the row (a work type's rate to the cent) and tells whether it may be
// posted: the name, without surrounding blanks, is not empty; a work type also needs hours and a rate other
// than 0 and a labor group.
bool acceptCatalogueEntry(Catalogue which, RecordDataset& row);

// The list window's commands, each run as a RecordCommand on the member's shared dataset (entries:
// catalogueDataset of the member); showWindow shows the entry dialog over the dataset's current row and returns
// true for OK. Run from the menu, each is a transaction of its own; run in select mode from a window that holds
// a transaction (a part being added), each is kept at a savepoint of it, so the caller's OK or Cancel decides
// over the new entry too. A failure is undone and shown.

// A new entry; its key (drawn by the program for parts categories, set by the database for the others and
// read back from the insert); null when none was saved.
QVariant addCatalogueEntry(Session& session, MessageFunnel& messages, RecordDataset& entries, Catalogue which,
                           const std::function<bool()>& showWindow);
// True when the entry was saved.
bool editCatalogueEntry(Session& session, MessageFunnel& messages, RecordDataset& entries, const QVariant& key,
                        const std::function<bool()>& showWindow);
// Asks the member's delete question; on Yes deletes the entry. Deleting a labor group deletes its work types
// in the same unit of work, as its question warns (labor lines keep the description they copied), and the work
// types dataset is read again, as it may stand on one of them. True when it was deleted.
bool deleteCatalogueEntry(Session& session, MessageFunnel& messages, RecordDataset& entries, RecordDataset& workTypes,
                          Catalogue which, const QVariant& key);

} // namespace inventory
} // namespace rz
