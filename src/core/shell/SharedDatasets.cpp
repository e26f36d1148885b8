/*
 * Builds the shared working datasets and gives the main window one place to open, close and look
 * them up. There is one dataset per table name passed to make, and two for VEHICLES. The
 * constructor creates them all, then sets sort orders, ties vehicleData to customerData, and adds
 * lookup and calculated fields that show related tables' names beside each row's keys. Every
 * dataset is parented to this object and listed in m_all, which openAll, closeAll and find walk in
 * creation order.
 */
#include "core/shell/SharedDatasets.h"

#include "core/data/RecordDataset.h"

namespace rz {

namespace {

// Adds one lookup field per pair, named by the pair's first item. Its value comes from a
// single-column query on fromTable whose ? is bound to the row's keyField. For example,
// {"Firstname", "FIRSTNAME"} on the work orders with key CID reads "select FIRSTNAME from
// CUSTOMERS where CID = ?". Table and column names go into the query text itself, not into bound
// values.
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

// Codes 1 to 4 index the list from zero, so ISNEW 3 gives "O E M". A code of 0, 5 or below zero,
// or a value that does not convert to an integer, gives the empty text.
QString partConditionName(const QVariant& isNew)
{
    bool ok = false;
    const int code = isNew.toInt(&ok);
    const QStringList names = partConditions();
    return ok && code >= 1 && code <= names.size() ? names[code - 1] : QString();
}

// The parent makes this object delete the dataset. The object name is what find matches first, and
// the place in m_all fixes the order in which openAll, closeAll and find reach it.
RecordDataset* SharedDatasets::make(const char* name, const char* table)
{
    auto* d = new RecordDataset(m_session, QLatin1String(table), this);
    d->setObjectName(QLatin1String(name));
    m_all << d;
    return d;
}

SharedDatasets::SharedDatasets(Session& session, QObject* parent) : QObject(parent), m_session(session)
{
    // All datasets are made before any is configured, because setMaster below needs customerData
    // to exist already.
    workersData = make("WorkersData", "WORKER");
    customerData = make("CustomerData", "CUSTOMERS");
    vehicleData = make("VehicleData", "VEHICLES");
    // A second dataset on the same table, with no master, so it is not limited to one customer's
    // vehicles.
    vehicle2Data = make("Vehicle2Data", "VEHICLES");
    laborTData = make("LaborTData", "LABORTYPES");
    workTypeData = make("WorkTypeData", "LABORCATS");
    vendorsData = make("VendorsData", "VENDORS");
    partsData = make("PartsData", "PARTS");
    manuData = make("ManuData", "MANUFACTURERS");
    locationData = make("LocationData", "LOCATIONS");
    deptData = make("DeptData", "DEPT");
    techData = make("TechData", "TECH");
    partscatsData = make("PartscatsData", "PARTSCATS");
    ordersData = make("OrdersData", "ORDERS");
    orderDData = make("OrderDData", "ORDERDETAILS");
    pStatusData = make("PStatusData", "PARTSSTATUS");
    optionsData = make("OptionsData", "OPTIONS");
    recOData = make("RecOData", "RECEIVEDORDERS");
    poLogData = make("POLogData", "PORDERLOG");
    workOData = make("WorkOData", "WORKORDERS");
    usedPartsData = make("UsedPartsData", "USEDPARTS");
    miscData = make("MiscData", "VOZAVORAV");
    usedLaborData = make("UsedLaborData", "USEDLABOR");
    firstRunData = make("FirstRunData", "FIRSTRUN");

    vehicleData->setOrder(QStringLiteral("CID"));
    // Ties vehicleData to customerData by CID, so it follows the customer customerData stands on.
    vehicleData->setMaster(customerData, QStringLiteral("CID"), QStringLiteral("CID"));
    laborTData->setOrder(QStringLiteral("TYPENAME"));
    manuData->setOrder(QStringLiteral("NAME"));
    locationData->setOrder(QStringLiteral("NAME"));
    deptData->setOrder(QStringLiteral("NAME"));
    partscatsData->setOrder(QStringLiteral("NAME"));
    ordersData->setOrder(QStringLiteral("OID"), true);
    orderDData->setOrder(QStringLiteral("DESCRIPTION"));
    workOData->setOrder(QStringLiteral("WORKID"), true);

    addLookups(workOData, "CID", "CUSTOMERS", "CID",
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
    addLookups(workOData, "VID", "VEHICLES", "VID",
               {{"ITEMNUM", "REG"},
                {"iTEMMAKE", "MAKE"},
                {"ITEMMODEL", "MODEL"},
                {"ItemLast", "LASTSERVICE"},
                {"ItemYear", "TYEAR"},
                {"ItemVin", "VIN"}});
    addLookups(
        usedLaborData, "TECHID", "TECH", "TID",
        {{"Techfirstname", "FIRSTNAME"}, {"techlastname", "LASTNAME"}, {"techtitle", "TITLE"}, {"thetechid", "ID"}});
    addLookups(usedLaborData, "WORKTYPE", "LABORCATS", "LID",
               {{"description", "NAME"}, {"therate", "RATE"}, {"thehours", "HOURS"}});
    addLookups(partsData, "LOCID", "LOCATIONS", "LOCID", {{"thelocation", "NAME"}});
    addLookups(partsData, "VENID", "VENDORS", "VENID", {{"thevendor", "NAME"}});
    addLookups(partsData, "MANID", "MANUFACTURERS", "MID", {{"themanufacturer", "NAME"}});
    addLookups(partsData, "CATID", "PARTSCATS", "PCID", {{"thecategory", "NAME"}});
    // The part's condition name comes from the fixed list in partConditionName, not from a
    // PARTSSTATUS lookup.
    partsData->addCalculated(QStringLiteral("statusstr"), [](const RecordDataset& part) {
        return partConditionName(part.value(QStringLiteral("ISNEW")));
    });
    addLookups(techData, "DID", "DEPT", "DID", {{"Department", "NAME"}});
    addLookups(workTypeData, "LTID", "LABORTYPES", "LTID", {{"laborgroup", "TYPENAME"}});
    addLookups(ordersData, "VENID", "VENDORS", "VENID",
               {{"Vendors", "NAME"},
                {"contact", "CONTACTNAME"},
                {"accnum", "ACCNUM"},
                {"VenEmail", "EMAIL"},
                {"VenTel", "TEL1"},
                {"VenTax", "TAXID"},
                {"venaddr1", "ADDRESS1"},
                {"VenAddr2", "ADDRESS2"},
                {"VenCity", "CITY"},
                {"VenState", "STATE"},
                {"VenZip", "ZIP"}});
    addLookups(ordersData, "TECHID", "TECH", "TID", {{"technicianFirst", "FIRSTNAME"}, {"technicianLast", "LASTNAME"}});
    addLookups(ordersData, "USERID", "WORKER", "WID", {{"Users", "USERNAME"}});
    addLookups(orderDData, "OID", "ORDERS", "OID", {{"PurchaseID", "ID"}});
    addLookups(orderDData, "PID", "PARTS", "PID",
               {{"Partname", "DESCRIPTION"},
                {"partid", "ID"},
                {"partonhand", "QTY"},
                {"Partonorder", "ONORDER"},
                {"partbackorder", "BACKORDER"},
                {"partmin", "MINIMUM"},
                {"partmax", "MAXIMUM"},
                {"partcostp", "COST"},
                {"partsellp", "SELL"}});
    // The part's category and vendor names come through the part.
    orderDData->addLookup({QStringLiteral("partcategory"), QStringLiteral("PID"),
                           QStringLiteral("select pc.NAME from PARTS p join PARTSCATS pc on pc.PCID = p.CATID "
                                          "where p.PID = ?")});
    // The order item holds only PID, so the vendor name, like the category above, needs a join
    // through PARTS.
    orderDData->addLookup({QStringLiteral("partvendor"), QStringLiteral("PID"),
                           QStringLiteral("select v.NAME from PARTS p join VENDORS v on v.VENID = p.VENID "
                                          "where p.PID = ?")});
    // Unlike the parts' statusstr, the item's status name is read from PARTSSTATUS by matching
    // ISNEW to PSID.
    addLookups(orderDData, "ISNEW", "PARTSSTATUS", "PSID", {{"status", "STATUSNAME"}});
    // The order's number under both names that the purchasing windows use; a column of the items table
    // named ID does not exist, so the lookup field keeps the name.
    orderDData->addLookup(
        {QStringLiteral("ID"), QStringLiteral("OID"), QStringLiteral("select ID from ORDERS where OID = ?")});
}

void SharedDatasets::openAll()
{
    for (RecordDataset* d : m_all)
        d->open();
}

void SharedDatasets::closeAll()
{
    for (RecordDataset* d : m_all)
        d->close();
}

// Matches the object name first, ignoring case, then the table name; "partsdata" and "PARTS" both
// give partsData. The table name VEHICLES gives vehicleData, the one created before vehicle2Data.
// A name that matches neither gives nullptr.
RecordDataset* SharedDatasets::find(const QString& name) const
{
    for (RecordDataset* d : m_all)
        if (d->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return d;
    for (RecordDataset* d : m_all)
        if (name.compare(QLatin1String(d->table().name), Qt::CaseInsensitive) == 0)
            return d;
    return nullptr;
}

} // namespace rz
