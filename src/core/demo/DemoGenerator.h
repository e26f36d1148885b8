#pragma once

#include <QDate>
#include <QString>
#include <functional>

namespace rz {

class Session;

// Sizes of a demonstration database.
struct DemoSize
{
    int customers = 200;
    int workOrders = 1000;
    int parts = 300;
    int vendors = 20;
    int technicians = 8;
    int workers = 4;
    quint32 seed = 20161;
    // The last day of the shop's history, which reaches fifteen years back from it; an invalid date means
    // today. Everything but this anchor follows from the seed.
    QDate lastDay;
};

// Fills an empty database that already has its schema and initial content with plausible shop data:
// workers, catalogues, vendors, technicians, parts, customers with their vehicles, and work orders with
// parts, labor and miscellaneous lines spread over the past years. The same seed gives the same data. A database
// that already holds records is refused with an Error.
// progress(done, total) is called now and then; it may be empty.
void generateDemoData(Session& session, const DemoSize& size,
                      const std::function<void(qint64 done, qint64 total)>& progress = {});

} // namespace rz
