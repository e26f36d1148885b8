/*
 * Creates one shared RecordDataset per table and wires up its sort order, its master link, its
 * lookup columns and its calculated columns. make parents each dataset to this object, sets it to
 * open on use and records it in m_all, which closeAll walks. A lookup adds a named column that is
 * filled by a query on another table, keyed by a column of this one. A calculated column derives
 * text from the row's own values, including lookup values.
 */
#include "core/app/SharedDatasets.h"

#include "core/data/RecordDataset.h"

namespace rz {

namespace {

// Each pair is (lookup name, column of fromTable). For parts and LOCID, {"thelocation", "NAME"}
// becomes the name "thelocation", the key field LOCID and the query "select NAME from LOCATIONS
// where LOCID = ?".
void addLookups(RecordDataset* d, const char* keyField, const char* fromTable, const char* fromKey,
                std::initializer_list<std::pair<const char*, const char*>> fields)
{
    for (const auto& [name, column] : fields)
        d->addLookup({QLatin1String(name), QLatin1String(keyField),
                      QStringLiteral("select %1 from %2 where %3 = ?")
                          .arg(QLatin1String(column), QLatin1String(fromTable), QLatin1String(fromKey))});
}

} // namespace

QStringList partConditions()
{
    return {QStringLiteral("New"), QStringLiteral("Used"), QStringLiteral("O E M"), QStringLiteral("Rebuilt")};
}

QString partConditionName(const QVariant& isNew)
{
    bool ok = false;
    // A value that does not convert leaves ok false, so the result is the empty text. Code 2 gives
    // names[1], "Used", while 0 or 5 fall outside 1 to 4 and give the empty text.
    const int code = isNew.toInt(&ok);
    const QStringList names = partConditions();
    return ok && code >= 1 && code <= names.size() ? names[code - 1] : QString();
}

RecordDataset* SharedDatasets::make(const char* name, const char* table)
{
    // Parented to this object, so Qt's object tree deletes the datasets together with
    // SharedDatasets.
    auto* d = new RecordDataset(m_session, QLatin1String(table), this);
    d->setObjectName(QLatin1String(name));
    d->setOpenOnUse(true);
    m_all << d;
    return d;
}

SharedDatasets::SharedDatasets(Session& session, QObject* parent) : QObject(parent), m_session(session)
{
    workers = make("workers", "WORKER");
    customers = make("customers", "CUSTOMERS");
    // A second dataset over VEHICLES, so that filtering to the current customer's vehicles leaves
    // the all-vehicles list untouched.
    customerVehicles = make("customerVehicles", "VEHICLES");
    vehicles = make("vehicles", "VEHICLES");
    laborGroups = make("laborGroups", "LABORTYPES");
    workTypes = make("workTypes", "LABORCATS");
    vendors = make("vendors", "VENDORS");
    parts = make("parts", "PARTS");
    manufacturers = make("manufacturers", "MANUFACTURERS");
    locations = make("locations", "LOCATIONS");
    departments = make("departments", "DEPT");
    technicians = make("technicians", "TECH");
    partCategories = make("partCategories", "PARTSCATS");
    optionsRow = make("optionsRow", "OPTIONS");
    workOrders = make("workOrders", "WORKORDERS");
    partsLines = make("partsLines", "USEDPARTS");
    charges = make("charges", "VOZAVORAV");
    laborLines = make("laborLines", "USEDLABOR");

    customerVehicles->setOrder(QStringLiteral("CID"));
    // Ties customerVehicles to the customers dataset by CID on both sides, so it follows the
    // customer row that is current.
    customerVehicles->setMaster(customers, QStringLiteral("CID"), QStringLiteral("CID"));
    laborGroups->setOrder(QStringLiteral("TYPENAME"));
    manufacturers->setOrder(QStringLiteral("NAME"));
    locations->setOrder(QStringLiteral("NAME"));
    departments->setOrder(QStringLiteral("NAME"));
    partCategories->setOrder(QStringLiteral("NAME"));
    workOrders->setOrder(QStringLiteral("WORKID"), true);

    // The work order row shows the customer's and the vehicle's fields through CID and VID lookups
    // instead of a join.
    addLookups(workOrders, "CID", "CUSTOMERS", "CID",
               {{"Firstname", "FIRSTNAME"},
                {"Lastname", "LASTNAME"},
                {"cusID", "ID"},
                {"thecompany", "COMPANYNAME"},
                {"cusaddress1", "ADDRESS1"},
                {"cusaddress2", "ADDRESS2"},
                {"cuscity", "CITY"},
                {"CusState", "STATE"},
                {"CusZip", "ZIP"},
                {"CusTel", "WORKTEL"},
                {"CusSex", "GENDER"},
                {"Accbal", "ACCBAL"}});
    addLookups(workOrders, "VID", "VEHICLES", "VID",
               {{"ITEMNUM", "REG"},
                {"iTEMMAKE", "MAKE"},
                {"ITEMMODEL", "MODEL"},
                {"ItemLast", "LASTSERVICE"},
                {"ItemYear", "TYEAR"},
                {"ItemVin", "VIN"}});
    addLookups(
        laborLines, "TECHID", "TECH", "TID",
        {{"Techfirstname", "FIRSTNAME"}, {"techlastname", "LASTNAME"}, {"techtitle", "TITLE"}, {"thetechid", "ID"}});
    addLookups(laborLines, "WORKTYPE", "LABORCATS", "LID",
               {{"description", "NAME"}, {"therate", "RATE"}, {"thehours", "HOURS"}});
    addLookups(parts, "LOCID", "LOCATIONS", "LOCID", {{"thelocation", "NAME"}});
    addLookups(parts, "VENID", "VENDORS", "VENID", {{"thevendor", "NAME"}});
    addLookups(parts, "MANID", "MANUFACTURERS", "MID", {{"themanufacturer", "NAME"}});
    addLookups(parts, "CATID", "PARTSCATS", "PCID", {{"thecategory", "NAME"}});
    parts->addCalculated(QStringLiteral("statusstr"), [](const RecordDataset& part) {
        // Reads the part's ISNEW code and turns it into the condition's name through
        // partConditionName.
        return partConditionName(part.value(QStringLiteral("ISNEW")));
    });
    addLookups(technicians, "DID", "DEPT", "DID", {{"Department", "NAME"}});
    // The technician's gender in words: 0 a man, 1 a woman, nothing for any other value.
    technicians->addCalculated(QStringLiteral("sexstr"), [](const RecordDataset& tech) {
        const QVariant sex = tech.value(QStringLiteral("SEX"));
        if (sex.isNull())
            return QVariant(QString());
        switch (sex.toInt()) {
        case 0:
            return QVariant(QStringLiteral("Male"));
        case 1:
            return QVariant(QStringLiteral("Female"));
        default:
            return QVariant(QString());
        }
    });
    // The technician of a labor line by name; nothing for a line without one.
    laborLines->addCalculated(QStringLiteral("Techname"), [](const RecordDataset& line) {
        // Reads the two TECH lookups added to laborLines above, not columns of USEDLABOR.
        const QVariant first = line.value(QStringLiteral("Techfirstname"));
        const QVariant last = line.value(QStringLiteral("techlastname"));
        // A name is built when either part is present. First "Ann" with a null last name gives
        // "Ann ", because a null converts to the empty text.
        if (first.isNull() && last.isNull())
            return QVariant(QString());
        return QVariant(first.toString() + QLatin1Char(' ') + last.toString());
    });
    addLookups(workTypes, "LTID", "LABORTYPES", "LTID", {{"laborgroup", "TYPENAME"}});
}

void SharedDatasets::closeAll()
{
    // Walks m_all, which holds every dataset that make created, so a dataset added through make is
    // closed here too.
    for (RecordDataset* d : m_all)
        d->close();
}

} // namespace rz
