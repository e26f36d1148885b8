// The demonstration database: a repair shop with fifteen years of history, built the way the program itself
// would have built it day after day, so that every total, account balance and service date agrees with the
// rules the windows apply.
#include "core/demo/DemoGenerator.h"

#include "core/base/Error.h"
#include "core/data/Numbering.h"
#include "core/data/Schema.h"
#include "core/data/Session.h"

#include <QTime>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <optional>
#include <queue>
#include <random>
#include <unordered_map>
#include <vector>

namespace rz {

namespace {

constexpr int kYearsOfHistory = 15;
// Every commit writes the changed pages to disk there and then (the database file has forced writes on), which
// costs more than the rows themselves; a demo file is thrown away when its run fails, so large transactions
// lose nothing.
constexpr int kRowsPerCommit = 500000;
constexpr qint64 kProgressEvery = 2000;

// ---- What the shop knows about -------------------------------------------------------------------------------

// Common names first: a search for a frequent name (or a fragment such as "son" or "ander") finds many
// customers, a rare one only a few.
const char* const kLastNames[] = {
    "Smith",     "Johnson",  "Williams",   "Brown",      "Jones",      "Miller",   "Anderson",  "Wilson",
    "Taylor",    "Thomas",   "Moore",      "Martin",     "Jackson",    "Thompson", "White",     "Harris",
    "Clark",     "Lewis",    "Robinson",   "Walker",     "Young",      "Allen",    "King",      "Wright",
    "Scott",     "Green",    "Baker",      "Adams",      "Nelson",     "Hill",     "Campbell",  "Mitchell",
    "Roberts",   "Carter",   "Phillips",   "Evans",      "Turner",     "Parker",   "Collins",   "Edwards",
    "Stewart",   "Morris",   "Morgan",     "Cooper",     "Peterson",   "Bailey",   "Reed",      "Kelly",
    "Howard",    "Cox",      "Ward",       "Richardson", "Watson",     "Brooks",   "Wood",      "James",
    "Bennett",   "Gray",     "Hughes",     "Price",      "Sanders",    "Myers",    "Long",      "Foster",
    "Powell",    "Jenkins",  "Perry",      "Russell",    "Fisher",     "Hamilton", "Johnston",  "Williamson",
    "Henderson", "Harrison", "Morrison",   "Richards",   "Robertson",  "Andersen", "Sanderson", "Thomson",
    "Clarke",    "Clarkson", "Greene",     "Greenwood",  "Woodward",   "Woods",    "Millard",   "Mills",
    "Milton",    "Hampton",  "Hammond",    "Parkinson",  "Barker",     "Cooke",    "Petersen",  "Reeder",
    "Grayson",   "Kingsley", "Kingston",   "Whitaker",   "Whitman",    "Browning", "Wallace",   "Waller",
    "Adamson",   "Hillman",  "Cartwright", "Smithson",   "Johns",      "Wills",    "Jacobs",    "Jacobson",
    "Tomlinson", "Fischer",  "Fishman",    "Longman",    "Youngblood", "Scotton",  "Martinez",  "Sanchez",
    "Mendez",    "Marston",  "Lewinski",   "Allenby",    "Moorhouse",  "Karimov",  "Nazarov",   "Rashidov",
};
const char* const kMaleNames[] = {
    "James",  "John",    "Robert", "Michael", "William", "David",  "Richard", "Joseph", "Thomas",  "Charles",
    "Daniel", "Matthew", "Mark",   "Paul",    "Steven",  "Andrew", "Kevin",   "Brian",  "George",  "Edward",
    "Ronald", "Timothy", "Jason",  "Jeffrey", "Ryan",    "Gary",   "Eric",    "Peter",  "Frank",   "Scott",
    "Samuel", "Gregory", "Henry",  "Patrick", "Jack",    "Dennis", "Walter",  "Aziz",   "Farrukh", "Rustam",
};
const char* const kFemaleNames[] = {
    "Mary",  "Patricia", "Jennifer", "Linda",     "Elizabeth", "Barbara", "Susan",     "Jessica",
    "Sarah", "Karen",    "Nancy",    "Lisa",      "Margaret",  "Sandra",  "Ashley",    "Emily",
    "Donna", "Michelle", "Carol",    "Amanda",    "Melissa",   "Deborah", "Stephanie", "Rebecca",
    "Laura", "Helen",    "Sharon",   "Cynthia",   "Kathleen",  "Amy",     "Angela",    "Anna",
    "Ruth",  "Brenda",   "Nicole",   "Katherine", "Christine", "Dilnoza", "Malika",    "Zarina",
};
const char* const kStreets[] = {
    "Main",   "Oak",      "Maple",  "Cedar",  "Pine",   "Elm",    "Church",   "High",   "Mill",     "Station",
    "Park",   "Lake",     "Hill",   "River",  "Bridge", "Market", "King",     "Queen",  "Victoria", "Garden",
    "Walnut", "Chestnut", "Willow", "Spring", "Meadow", "Forest", "Highland", "Sunset", "Lincoln",  "Washington",
};
const char* const kStreetKinds[] = {"Street", "Road", "Avenue", "Lane", "Drive", "Court", "Way"};

struct City
{
    const char* name;
    const char* state;
    const char* zip;  // first three digits
    const char* area; // telephone area code
};
// The shop's own town first: most customers live near it.
const City kCities[] = {
    {"Springfield", "IL", "627", "217"},  {"Chatham", "IL", "626", "217"},   {"Riverton", "IL", "625", "217"},
    {"Rochester", "IL", "626", "217"},    {"Auburn", "IL", "626", "217"},    {"Decatur", "IL", "625", "217"},
    {"Jacksonville", "IL", "626", "217"}, {"Lincoln", "IL", "626", "217"},   {"Peoria", "IL", "616", "309"},
    {"Bloomington", "IL", "617", "309"},  {"Champaign", "IL", "618", "217"}, {"St. Louis", "MO", "631", "314"},
};
const char* const kCompanyKinds[] = {"Transport", "Logistics",  "Builders", "Landscaping", "Plumbing",
                                     "& Sons",    "Deliveries", "Electric", "Catering",    "Farms"};
const char* const kMailDomains[] = {"com", "net", "org"};
const char* const kCustomerNotes[] = {
    "Prefers to be called before any extra work is done.",
    "Fleet customer: invoice monthly, purchase order number on every work order.",
    "Picks up the car after 5 pm.",
    "Wants the old parts returned.",
    "Usually pays by card.",
};

struct VehicleModel
{
    const char* make;
    const char* model;
    int ccFrom, ccTo;
    const char* vinPrefix; // world manufacturer identifier
};
const VehicleModel kModels[] = {
    {"Ford", "F-150", 2700, 5000, "1FT"},
    {"Toyota", "Camry", 2000, 3500, "4T1"},
    {"Honda", "Civic", 1500, 2000, "2HG"},
    {"Chevrolet", "Silverado", 4300, 6200, "1GC"},
    {"Toyota", "Corolla", 1600, 1800, "2T1"},
    {"Ford", "Focus", 1000, 2000, "1FA"},
    {"Honda", "Accord", 1500, 3500, "1HG"},
    {"Nissan", "Altima", 2500, 3500, "1N4"},
    {"Toyota", "RAV4", 2000, 2500, "2T3"},
    {"Chevrolet", "Malibu", 1500, 2500, "1G1"},
    {"Ford", "Escape", 1500, 2500, "1FM"},
    {"Honda", "CR-V", 1500, 2400, "5J6"},
    {"Jeep", "Grand Cherokee", 3000, 5700, "1C4"},
    {"Hyundai", "Elantra", 1600, 2000, "5NP"},
    {"Nissan", "Rogue", 2000, 2500, "5N1"},
    {"Dodge", "Ram 1500", 3600, 5700, "1D7"},
    {"Kia", "Sorento", 2400, 3300, "5XY"},
    {"Subaru", "Outback", 2500, 3600, "4S4"},
    {"Volkswagen", "Jetta", 1400, 2000, "3VW"},
    {"Chevrolet", "Equinox", 1500, 2400, "2GN"},
    {"Toyota", "Tacoma", 2700, 3500, "3TM"},
    {"Mazda", "CX-5", 2000, 2500, "JM3"},
    {"Hyundai", "Tucson", 1600, 2500, "KM8"},
    {"Ford", "Transit", 2000, 3500, "1FT"},
    {"GMC", "Sierra", 4300, 6200, "1GT"},
    {"Kia", "Soul", 1600, 2000, "KNA"},
    {"BMW", "320i", 2000, 2000, "WBA"},
    {"Mercedes-Benz", "C 300", 2000, 3000, "WDD"},
    {"Audi", "A4", 2000, 3000, "WAU"},
    {"Volkswagen", "Golf", 1400, 2000, "WVW"},
    {"Subaru", "Forester", 2500, 2500, "JF2"},
    {"Lexus", "RX 350", 3500, 3500, "2T2"},
};
const char* const kColors[] = {"White", "Black", "Silver", "Gray",   "Blue", "Red",    "Dark Blue",
                               "Green", "Beige", "Brown",  "Maroon", "Gold", "Orange", "Yellow"};
const char* const kVehicleNotes[] = {
    "Aftermarket alarm: the remote is on the key ring.",
    "Locking wheel nut key in the glove box.",
    "Customer supplies own tires.",
    "Tow bar fitted.",
};

const char* const kDepartments[] = {"Mechanical",          "Electrical",  "Body Shop",
                                    "Tires and Alignment", "Diagnostics", "Front Office"};
const char* const kLocations[] = {"Aisle 1, Shelf A", "Aisle 1, Shelf B", "Aisle 2, Shelf A", "Aisle 2, Shelf B",
                                  "Aisle 3, Shelf A", "Aisle 3, Shelf B", "Tire Rack",        "Oil Store",
                                  "Battery Rack",     "Back Store",       "Front Counter"};
constexpr int kTireCategory = 7;
const char* const kCategories[] = {"Filters",    "Lubricants and Fluids",   "Brakes", "Ignition", "Engine",
                                   "Electrical", "Suspension and Steering", "Tires",  "Exhaust",  "Cooling and A/C",
                                   "Wipers"};

struct Manufacturer
{
    const char* name;
    const char* categories; // the part categories it makes, as indexes of kCategories
};
const Manufacturer kManufacturers[] = {
    {"Bosch", "0 2 3 5 10"},
    {"Denso", "3 5 9"},
    {"NGK", "3"},
    {"Mann-Filter", "0"},
    {"Mahle", "0 4 9"},
    {"Valeo", "5 9 10"},
    {"Brembo", "2"},
    {"Monroe", "6"},
    {"Gates", "4 9"},
    {"Moog", "6"},
    {"Castrol", "1"},
    {"Mobil", "1"},
    {"Exide", "5"},
    {"Michelin", "7"},
    {"Goodyear", "7"},
    {"Wagner", "2 5"},
    {"Walker", "8"},
    {"MagnaFlow", "8"},
    {"ACDelco", "0 1 2 3 5"},
    {"Motorcraft", "0 1 3 4"},
    {"Prestone", "1 9"},
    {"Trico", "10"},
};

struct PartTemplate
{
    int category;
    const char* name;
    double costFrom, costTo;
    int qtyFrom, qtyTo; // units used on one job
};
const PartTemplate kPartTemplates[] = {
    {0, "Oil filter", 4, 12, 1, 1},
    {1, "Engine oil 5W-30, 1 qt", 5, 9, 4, 6},
    {0, "Air filter", 8, 25, 1, 1},
    {2, "Brake pads, front", 25, 70, 1, 1},
    {0, "Cabin air filter", 9, 22, 1, 1},
    {3, "Spark plug", 3, 14, 4, 6},
    {2, "Brake pads, rear", 20, 60, 1, 1},
    {1, "Brake fluid DOT 4, 1 pt", 5, 10, 1, 2},
    {10, "Wiper blade 22 in", 8, 25, 1, 2},
    {5, "Battery 12V 60Ah", 80, 160, 1, 1},
    {2, "Brake rotor, front", 35, 90, 2, 2},
    {7, "Tire 215/60 R16", 60, 140, 2, 4},
    {7, "Tire valve stem", 1, 3, 2, 4},
    {1, "Coolant, 1 gal", 10, 18, 1, 2},
    {5, "Headlamp bulb H11", 6, 20, 1, 2},
    {0, "Fuel filter", 10, 35, 1, 1},
    {1, "Engine oil 10W-40, 1 qt", 4, 8, 4, 6},
    {6, "Shock absorber", 40, 130, 2, 2},
    {4, "Serpentine belt", 15, 45, 1, 1},
    {4, "Thermostat", 10, 35, 1, 1},
    {3, "Ignition coil", 30, 80, 1, 1},
    {6, "Outer tie rod end", 15, 45, 1, 1},
    {6, "Lower ball joint", 18, 60, 1, 1},
    {4, "Timing belt kit", 60, 180, 1, 1},
    {4, "Water pump", 35, 120, 1, 1},
    {5, "Alternator", 120, 320, 1, 1},
    {5, "Starter motor", 100, 280, 1, 1},
    {8, "Muffler", 50, 160, 1, 1},
    {8, "Exhaust gasket", 3, 10, 1, 2},
    {8, "Catalytic converter", 180, 600, 1, 1},
    {9, "A/C refrigerant R-134a, 12 oz", 15, 30, 1, 2},
    {9, "Radiator", 90, 260, 1, 1},
    {1, "Power steering fluid, 1 qt", 5, 9, 1, 1},
    {9, "A/C compressor", 200, 550, 1, 1},
};

struct LaborGroup
{
    const char* name;
    const char* note;
    double rate; // per hour
};
const LaborGroup kLaborGroups[] = {
    {"Servicing", "Scheduled maintenance", 79},
    {"Brakes", "Brake system work", 89},
    {"Engine", "Engine mechanical", 98},
    {"Electrical", "Starting, charging and lighting", 92},
    {"Suspension and Steering", "Chassis work", 89},
    {"Tires", "Tire and wheel work", 65},
    {"Exhaust", "Exhaust and emissions", 85},
    {"Air Conditioning", "Heating and A/C", 98},
    {"Body", "Body repairs and paint", 72},
};

struct WorkType
{
    int group;
    const char* name;
    double hours;
    const char* description;
};
const WorkType kWorkTypes[] = {
    {0, "Oil and filter change", 0.5, "Drain engine oil, replace filter, refill and reset the service reminder."},
    {0, "Minor service", 1.0, "Oil and filter, fluid levels, tire pressures, lights and wipers."},
    {0, "Major service", 2.5, "Minor service plus filters, spark plugs and a full inspection."},
    {0, "Pre-purchase inspection", 1.0, "Road test and 120-point inspection with a written report."},
    {1, "Front brake pads replacement", 1.0, nullptr},
    {1, "Rear brake pads replacement", 1.0, nullptr},
    {1, "Front brake rotors and pads", 1.8, nullptr},
    {1, "Brake fluid flush", 0.7, nullptr},
    {2, "Engine diagnostics", 1.0, "Scan tool diagnosis, fault codes read and cleared."},
    {2, "Spark plugs replacement", 0.8, nullptr},
    {2, "Timing belt replacement", 3.5, "Timing belt, tensioner and idlers; water pump when the kit includes it."},
    {2, "Cooling system flush", 1.0, nullptr},
    {2, "Water pump replacement", 2.5, nullptr},
    {3, "Battery test and replacement", 0.4, nullptr},
    {3, "Alternator replacement", 1.6, nullptr},
    {3, "Starter motor replacement", 1.5, nullptr},
    {3, "Headlamp bulb replacement", 0.3, nullptr},
    {4, "Shock absorbers replacement (pair)", 2.0, nullptr},
    {4, "Wheel alignment", 1.0, "Four-wheel alignment with printout."},
    {4, "Ball joint replacement", 1.2, nullptr},
    {4, "Power steering service", 0.8, nullptr},
    {5, "Tire mounting and balancing", 0.6, nullptr},
    {5, "Puncture repair", 0.4, nullptr},
    {6, "Exhaust repair", 1.2, nullptr},
    {6, "Catalytic converter replacement", 1.5, nullptr},
    {7, "A/C recharge", 0.8, "Evacuate, vacuum test and recharge."},
    {7, "A/C compressor replacement", 3.0, nullptr},
    {8, "Bumper repair and paint", 4.0, nullptr},
};

// One kind of job a customer comes in for: what they say is wrong, the work it takes and the parts it uses.
struct Job
{
    const char* problems; // alternatives separated by "|"
    const char* work;     // work type names separated by "|"
    const char* parts;    // part template names separated by "|"
};
// The most frequent jobs first.
const Job kJobs[] = {
    {"Oil change due|Oil change, customer waiting|Service reminder light on", "Oil and filter change",
     "Oil filter|Engine oil 5W-30, 1 qt"},
    {"Minor service due|Regular service, check the noise from the front as well", "Minor service",
     "Oil filter|Engine oil 5W-30, 1 qt|Air filter|Wiper blade 22 in"},
    {"Squealing noise when braking|Brake pedal feels soft|Brake warning light on", "Front brake pads replacement",
     "Brake pads, front|Brake fluid DOT 4, 1 pt"},
    {"Check engine light on|Engine misfires when cold|Rough idle at traffic lights",
     "Engine diagnostics|Spark plugs replacement", "Spark plug|Ignition coil"},
    {"Annual major service|Major service at 60,000 miles", "Major service",
     "Oil filter|Engine oil 10W-40, 1 qt|Air filter|Cabin air filter|Fuel filter|Spark plug"},
    {"Car does not start in the morning|Battery keeps going flat", "Battery test and replacement", "Battery 12V 60Ah"},
    {"Two new tires|Puncture, tire cannot be repaired|Four new tires before winter", "Tire mounting and balancing",
     "Tire 215/60 R16|Tire valve stem"},
    {"Vibration through the steering wheel when braking", "Front brake rotors and pads",
     "Brake rotor, front|Brake pads, front"},
    {"Car pulls to the right|Uneven tire wear", "Wheel alignment", "Outer tie rod end"},
    {"Grinding noise from the rear wheels", "Rear brake pads replacement", "Brake pads, rear"},
    {"Knocking noise over bumps|Car keeps bouncing after bumps", "Shock absorbers replacement (pair)",
     "Shock absorber"},
    {"Engine overheating in traffic|Coolant leak under the car", "Cooling system flush|Water pump replacement",
     "Thermostat|Coolant, 1 gal|Water pump"},
    {"Air conditioning blows warm air", "A/C recharge", "A/C refrigerant R-134a, 12 oz"},
    {"Headlamp out|Driver side low beam not working", "Headlamp bulb replacement", "Headlamp bulb H11"},
    {"Battery light on while driving", "Alternator replacement", "Alternator|Serpentine belt"},
    {"Timing belt due at 90,000 miles", "Timing belt replacement", "Timing belt kit|Water pump|Coolant, 1 gal"},
    {"Loud exhaust noise|Exhaust smell in the cabin", "Exhaust repair", "Muffler|Exhaust gasket"},
    {"Nail in the tire", "Puncture repair", "Tire valve stem"},
    {"Brake fluid change due", "Brake fluid flush", "Brake fluid DOT 4, 1 pt"},
    {"Clicking noise, engine will not crank", "Starter motor replacement", "Starter motor"},
    {"Clunk from the front when turning", "Ball joint replacement", "Lower ball joint"},
    {"Steering feels heavy|Whining noise when turning the wheel", "Power steering service",
     "Power steering fluid, 1 qt|Serpentine belt"},
    {"Failed emissions test", "Catalytic converter replacement|Engine diagnostics",
     "Catalytic converter|Exhaust gasket"},
    {"Pre-purchase inspection for the buyer", "Pre-purchase inspection", ""},
    {"Radiator leaking", "Cooling system flush", "Radiator|Coolant, 1 gal"},
    {"A/C makes a loud noise and does not cool", "A/C compressor replacement",
     "A/C compressor|A/C refrigerant R-134a, 12 oz"},
    {"Rear bumper damaged in a parking lot", "Bumper repair and paint", ""},
};
const char* const kWorkDone[] = {
    "Replaced and road tested, no further noise.",
    "Checked for leaks after the repair.",
    "Customer informed of worn rear tires, to be replaced next visit.",
    "Cleared fault codes, no codes returned after the road test.",
    "Torqued wheel nuts to the maker's values.",
};

struct Charge
{
    const char* description;
    double from, to;
};
const Charge kCharges[] = {
    {"Shop supplies", 4.95, 12.00},
    {"Waste oil disposal", 3.50, 3.50},
    {"Environmental fee", 2.50, 2.50},
    {"Towing", 45.00, 120.00},
    {"Courtesy car, one day", 25.00, 25.00},
    {"Tire disposal", 3.00, 6.00},
    {"Sublet: windshield replacement", 180.00, 320.00},
    {"Loyalty discount", -10.00, -10.00},
};

const char* const kVendorNames[] = {"Northside", "Precision", "Metro",   "Allied", "Central",
                                    "Eastern",   "Pioneer",   "Summit",  "Valley", "Liberty",
                                    "Keystone",  "Midwest",   "Prairie", "Prime",  "United"};
const char* const kVendorKinds[] = {"Auto Parts",   "Parts Supply", "Automotive Distributors",
                                    "Tire & Wheel", "Brake Supply", "Lubricants",
                                    "Motor Parts"};
const char* const kTechTitles[] = {"Master Technician", "Technician",      "Technician",     "Apprentice",
                                   "Auto Electrician",  "Body Technician", "Tire Technician"};

// The sixteen rights in WORKER's column order.
const char* const kRights[] = {"VIEWREPORTS",   "VOIDWORKORDER",  "MODIFYCUSTOMERS",    "CREATEPORDER",
                               "RECEIVEPORDER", "OPENWORKOREDER", "COMPLETEWORKOREDER", "TECHNICIANS",
                               "VENDORS",       "LABORGROUPS",    "WORKTYPES",          "MODIFYUSERS",
                               "VIEWSUGGESTED", "MODIFYPARTS",    "MODIFYOPTIONS",      "BACKUP"};
constexpr int kOpenWorkOrderRight = 5;
constexpr int kCompleteWorkOrderRight = 6;
struct Role
{
    const char* rights; // one 0/1 per right, in kRights order
};
// A service manager, then service advisors, parts clerks and cashiers in turn.
const Role kRoles[] = {
    {"1111111111101111"}, // manager: all but maintaining the users
    {"1110011000000000"}, // service advisor
    {"0001110010001100"}, // parts clerk
    {"0010011000000000"}, // cashier
};

// ---- Random numbers -----------------------------------------------------------------------------------------

// The standard distributions may give other numbers with another standard library; the engine does not, so the
// same seed builds the same database everywhere. Each part of the shop draws from its own stream, so a change
// in one part does not reshuffle the others.
class Random
{
public:
    Random(quint32 seed, quint32 stream)
    {
        std::seed_seq seq{seed, stream};
        m_engine.seed(seq);
    }
    quint32 bits() { return static_cast<quint32>(m_engine()); }
    // A whole number from lo to hi, both included.
    int between(int lo, int hi)
    {
        if (hi <= lo)
            return lo;
        const quint64 span = static_cast<quint64>(hi - lo) + 1;
        return lo + static_cast<int>((static_cast<quint64>(bits()) * span) >> 32);
    }
    double unit() { return bits() * (1.0 / 4294967296.0); }
    bool chance(double p) { return unit() < p; }
    int index(size_t n) { return between(0, static_cast<int>(n) - 1); }
    // Leans towards the start of a list: the first entries are common, the last ones rare.
    int skewed(size_t n)
    {
        const double u = unit();
        return std::min(static_cast<int>(n) - 1, static_cast<int>(static_cast<double>(n) * u * u));
    }
    template <class T, size_t N> const T& pick(const T (&items)[N]) { return items[index(N)]; }
    template <class T, size_t N> const T& pickSkewed(const T (&items)[N]) { return items[skewed(N)]; }
    // An amount in whole cents between two amounts.
    double money(double from, double to)
    {
        return between(static_cast<int>(std::lround(from * 100)), static_cast<int>(std::lround(to * 100))) / 100.0;
    }

private:
    std::mt19937 m_engine;
};

// A value made only with the given chance, else NULL. The chance is drawn before the value, whatever order a
// compiler gives the arguments of a call.
template <class F> QVariant maybe(Random& r, double p, F make)
{
    if (!r.chance(p))
        return QVariant();
    return QVariant(make());
}

enum Stream : quint32 {
    kLayoutStream = 1,
    kCatalogueStream,
    kPeopleStream,
    kPartsStream,
    kWorkOrderStream,
    kPaymentStream,
    kCustomerStream,
    kVehicleStream,
};

QString text(const char* s)
{
    return QString::fromLatin1(s);
}

QStringList alternatives(const char* s)
{
    return text(s).split(QLatin1Char('|'), Qt::SkipEmptyParts);
}

QVariant orNull(bool present, const QVariant& value)
{
    return present ? value : QVariant();
}

// The account update writes the amount as text with up to 15 significant digits, so that is what reaches the
// balance.
double asWrittenInStatement(double x)
{
    char buffer[64];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::general, 15);
    double back = 0;
    std::from_chars(buffer, written.ptr, back);
    return back;
}

double roundToCents(double x)
{
    return std::round(x * 100.0) / 100.0;
}

QString insertStatement(const char* table, const char* columns)
{
    const int n = text(columns).count(QLatin1Char(',')) + 1;
    QStringList marks(n, QStringLiteral("?"));
    return QStringLiteral("insert into %1 (%2) values (%3)")
        .arg(text(table), text(columns), marks.join(QStringLiteral(", ")));
}

// ---- The work orders as the shop lived them -----------------------------------------------------------------

enum class Fate { Open, Completed, VoidedOpen, VoidedAfterCompletion };

struct PartLine
{
    int upid, part, qty, status;
    double cost, total;
};
struct LaborLine
{
    int ulid, tech, workType, status, startSecond, memo; // tech 0: none; memo -1: none
    double rate, hours, total;
};
struct MiscLine
{
    int misid, charge;
    double cost;
};

struct WorkOrder
{
    int workid = 0, vehicle = 0, day = 0, second = 0, createdUser = 1, job = 0, problem = 0;
    Fate fate = Fate::Completed;
    bool neverEdited = false; // saved from the first page only: still "Open" and without lines
    int eventDay = 0;         // when it was paid and completed, or last edited
    int discountPercent = 0;
    std::vector<PartLine> parts;
    std::vector<LaborLine> labor;
    std::vector<MiscLine> misc;
};

struct Options
{
    QString prefix[6];
    int width[6] = {};
    double tax1 = 0, tax2 = 0;
};

struct Part
{
    QString description;
    double sell = 0;
};

class Generator
{
public:
    Generator(Session& session, const DemoSize& size, const std::function<void(qint64, qint64)>& progress)
        : m_session(session), m_size(size), m_progress(progress)
    {
        m_lastDay = size.lastDay.isValid() ? size.lastDay : QDate::currentDate();
        m_firstDay = m_lastDay.addYears(-kYearsOfHistory).addDays(1);
        // The shop is closed on Sundays.
        for (QDate d = m_firstDay; d <= m_lastDay; d = d.addDays(1))
            if (d.dayOfWeek() != Qt::Sunday)
                m_openDays.push_back(d.toJulianDay());
    }

    void run()
    {
        checkEmpty();
        layOutCustomers();
        m_total = qMax(0, m_size.workOrders) + qMax(0, m_size.customers) + static_cast<qint64>(m_owner.size()) +
                  qMax(0, m_size.parts);
        // A failure leaves the open transaction to its guard, which rolls it back.
        m_transaction.emplace(m_session);
        writeOptions();
        writeWorkers();
        writeCatalogues();
        writeVendors();
        writeTechnicians();
        writeParts();
        writeWorkOrders();
        writeCustomers();
        writeVehicles();
        setGenerators();
        m_transaction->commit();
        m_transaction.reset();
        if (m_progress)
            m_progress(m_total, m_total);
    }

private:
    void checkEmpty()
    {
        if (m_session.inTransaction())
            throw rz::Error(QStringLiteral("Demonstration data is written in its own transactions; another one "
                                           "is still open."));
        const qint64 rows = m_session
                                .scalar(QStringLiteral(
                                    "select (select count(*) from CUSTOMERS) + (select count(*) from VEHICLES) + "
                                    "(select count(*) from WORKORDERS) + (select count(*) from PARTS) + "
                                    "(select count(*) from VENDORS) + (select count(*) from TECH) + "
                                    "(select count(*) from LABORCATS) + (select count(*) from WORKER where WID <> 1) "
                                    "from RDB$DATABASE"))
                                .toLongLong();
        if (rows > 0)
            throw rz::Error(QStringLiteral("Demonstration data goes only into a new database; this one already "
                                           "holds records."));
    }

    void insert(const QString& sql, const QVariantList& values)
    {
        m_session.execute(sql, values);
        ++m_rowsSinceCommit;
    }

    // Keeps transactions to a size the engine handles well; called between whole records.
    void commitNowAndThen()
    {
        if (m_rowsSinceCommit < kRowsPerCommit)
            return;
        m_transaction->commit();
        m_transaction.emplace(m_session);
        m_rowsSinceCommit = 0;
    }

    void advance(qint64 units = 1)
    {
        m_done += units;
        if (m_progress && m_done / kProgressEvery != (m_done - units) / kProgressEvery)
            m_progress(m_done, m_total);
    }

    QDate dayAt(int index) const { return QDate::fromJulianDay(m_openDays[static_cast<size_t>(index)]); }

    QString displayNumber(NumberKind kind, int key) const
    {
        const int k = static_cast<int>(kind) - 1;
        return numbering::formatDisplayNumber(m_options.prefix[k], m_options.width[k], QString::number(key));
    }

    static QString phone(Random& r, const City& city)
    {
        return QStringLiteral("(%1) 555-%2").arg(text(city.area)).arg(r.between(0, 9999), 4, 10, QLatin1Char('0'));
    }

    static QString street(Random& r)
    {
        const int number = r.between(1, 4999);
        const QString name = text(r.pick(kStreets));
        return QStringLiteral("%1 %2 %3").arg(number).arg(name, text(r.pick(kStreetKinds)));
    }

    static QString zip(Random& r, const City& city)
    {
        return QStringLiteral("%1%2").arg(text(city.zip)).arg(r.between(1, 99), 2, 10, QLatin1Char('0'));
    }

    static QString emailName(const QString& s)
    {
        QString out;
        for (QChar c : s)
            if (c.isLetterOrNumber())
                out += c.toLower();
        return out;
    }

    // ---- Options, people and catalogues ----

    void writeOptions()
    {
        m_session.execute(QStringLiteral("update OPTIONS set COMPANYNAME = ?, ADDRESS = ?, CITY = ?, STATE = ?, "
                                         "ZIP = ?, PHONE = ?, FAX = ?, EMAIL = ?, TAX1NAME = ?, TAX1VALUE = ?, "
                                         "TAX2NAME = ?, TAX2VALUE = ?"),
                          {QStringLiteral("Lincoln Avenue Auto Repair"), QStringLiteral("1420 Lincoln Avenue"),
                           QStringLiteral("Springfield"), QStringLiteral("IL"), QStringLiteral("62704"),
                           QStringLiteral("(217) 555-0142"), QStringLiteral("(217) 555-0143"),
                           QStringLiteral("service@lincolnavenue.example.com"), QStringLiteral("State Tax"), 6.25,
                           QStringLiteral("City Tax"), 1.75});
        const db::QueryResult r = m_session.query(
            QStringLiteral("select PRECUSTOMERS, LENCUSTOMERS, PREVENDORS, LENVENDORS, PRETECHNICIANS, "
                           "LENTECHNICIANS, PREPARTS, LENPARTS, PREPORDERS, LENPORDERS, PREWORDERS, LENWORDERS, "
                           "TAX1VALUE, TAX2VALUE from OPTIONS"));
        if (r.isEmpty())
            throw rz::Error(QStringLiteral("The options row is missing."));
        for (int k = 0; k < 6; ++k) {
            m_options.prefix[k] = r.rows[0][2 * k].toString();
            m_options.width[k] = r.rows[0][2 * k + 1].toInt();
        }
        // The totals use the rates as the program loads them at login.
        m_options.tax1 = r.rows[0][12].toDouble();
        m_options.tax2 = r.rows[0][13].toDouble();
    }

    void writeWorkers()
    {
        Random r(m_size.seed, kPeopleStream);
        QString columns = QStringLiteral("WID, FIRSTNAME, LASTNAME, USERNAME, PASS, CODE");
        for (const char* right : kRights)
            columns += QStringLiteral(", ") + text(right);
        const QString sql = insertStatement("WORKER", columns.toLatin1().constData());
        m_openUsers = {1};
        m_completeUsers = {1};
        QStringList userNames{QStringLiteral("Admin")};
        for (int i = 0; i < qMax(0, m_size.workers); ++i) {
            const int wid = i + 2;
            const bool female = r.chance(0.5);
            const QString first = text(female ? r.pick(kFemaleNames) : r.pick(kMaleNames));
            const QString last = text(r.pickSkewed(kLastNames));
            QString user = emailName(first.left(1) + last);
            for (int n = 2; userNames.contains(user, Qt::CaseInsensitive); ++n)
                user = emailName(first.left(1) + last) + QString::number(n);
            userNames << user;
            // Everyone can sign in without a password until they set one.
            QVariantList values{wid, first, last, user, QStringLiteral(""), QString::number(wid)};
            const char* rights = kRoles[i == 0 ? 0 : 1 + (i - 1) % 3].rights;
            for (int k = 0; k < 16; ++k)
                values << (rights[k] == '1' ? 1 : 0);
            insert(sql, values);
            if (rights[kOpenWorkOrderRight] == '1')
                m_openUsers.push_back(wid);
            if (rights[kCompleteWorkOrderRight] == '1')
                m_completeUsers.push_back(wid);
        }
    }

    void writeCatalogues()
    {
        const QString dept = insertStatement("DEPT", "DID, NAME");
        for (size_t i = 0; i < std::size(kDepartments); ++i)
            insert(dept, {static_cast<int>(i) + 1, text(kDepartments[i])});
        const QString location = insertStatement("LOCATIONS", "LOCID, NAME");
        for (size_t i = 0; i < std::size(kLocations); ++i)
            insert(location, {static_cast<int>(i) + 1, text(kLocations[i])});
        const QString manufacturer = insertStatement("MANUFACTURERS", "MID, NAME");
        for (size_t i = 0; i < std::size(kManufacturers); ++i)
            insert(manufacturer, {static_cast<int>(i) + 1, text(kManufacturers[i].name)});
        const QString category = insertStatement("PARTSCATS", "PCID, NAME");
        for (size_t i = 0; i < std::size(kCategories); ++i)
            insert(category, {static_cast<int>(i) + 1, text(kCategories[i])});
        const QString group = insertStatement("LABORTYPES", "LTID, TYPENAME, NOTE");
        for (size_t i = 0; i < std::size(kLaborGroups); ++i)
            insert(group, {static_cast<int>(i) + 1, text(kLaborGroups[i].name), text(kLaborGroups[i].note)});
        const QString workType = insertStatement("LABORCATS", "LID, LTID, NAME, HOURS, RATE, DESCRIPTION");
        for (size_t i = 0; i < std::size(kWorkTypes); ++i) {
            const WorkType& w = kWorkTypes[i];
            insert(workType, {static_cast<int>(i) + 1, w.group + 1, text(w.name), w.hours, kLaborGroups[w.group].rate,
                              orNull(w.description, text(w.description))});
        }
        m_diagnostics = workTypeIndex(QStringLiteral("Engine diagnostics"));
        // The jobs name their work types and parts; look them up once.
        for (const Job& job : kJobs) {
            std::vector<int> work, parts;
            for (const QString& name : alternatives(job.work))
                work.push_back(workTypeIndex(name));
            for (const QString& name : alternatives(job.parts))
                parts.push_back(partTemplateIndex(name));
            m_jobWork.push_back(work);
            m_jobParts.push_back(parts);
            m_jobProblems.push_back(alternatives(job.problems));
        }
    }

    static int workTypeIndex(const QString& name)
    {
        for (size_t i = 0; i < std::size(kWorkTypes); ++i)
            if (name == text(kWorkTypes[i].name))
                return static_cast<int>(i);
        throw rz::Error(QStringLiteral("The demonstration jobs name an unknown work type \"%1\".").arg(name));
    }

    static int partTemplateIndex(const QString& name)
    {
        for (size_t i = 0; i < std::size(kPartTemplates); ++i)
            if (name == text(kPartTemplates[i].name))
                return static_cast<int>(i);
        throw rz::Error(QStringLiteral("The demonstration jobs name an unknown part \"%1\".").arg(name));
    }

    void writeVendors()
    {
        Random r(m_size.seed, kCatalogueStream);
        std::vector<QString> names;
        for (const char* a : kVendorNames)
            for (const char* b : kVendorKinds)
                names.push_back(text(a) + QLatin1Char(' ') + text(b));
        for (size_t i = names.size(); i > 1; --i)
            std::swap(names[i - 1], names[static_cast<size_t>(r.index(i))]);
        const QString sql = insertStatement("VENDORS", "VENID, ID, NAME, ADDRESS1, CITY, STATE, ZIP, TEL1, TEL2, "
                                                       "EMAIL, WEBSITE, FAX, ACCNUM, CONTACTNAME, TAXID");
        for (int i = 0; i < qMax(0, m_size.vendors); ++i) {
            const int key = i + 1;
            QString name = names[static_cast<size_t>(i) % names.size()];
            if (static_cast<size_t>(i) >= names.size())
                name += QStringLiteral(" %1").arg(static_cast<size_t>(i) / names.size() + 1);
            const QString slug = emailName(name);
            const City& city = r.pickSkewed(kCities);
            const QString contactFirst = text(r.chance(0.5) ? r.pick(kFemaleNames) : r.pick(kMaleNames));
            const QString contact = contactFirst + QLatin1Char(' ') + text(r.pickSkewed(kLastNames));
            insert(sql,
                   {key, displayNumber(NumberKind::Vendor, key), name, street(r), text(city.name), text(city.state),
                    zip(r, city), phone(r, city), maybe(r, 0.5, [&] { return phone(r, city); }),
                    QStringLiteral("orders@%1.example.com").arg(slug), QStringLiteral("www.%1.example.com").arg(slug),
                    maybe(r, 0.4, [&] { return phone(r, city); }), QStringLiteral("AC-%1").arg(r.between(10000, 99999)),
                    contact, QStringLiteral("%1-%2").arg(r.between(10, 99)).arg(r.between(1000000, 9999999))});
        }
    }

    void writeTechnicians()
    {
        Random r(m_size.seed, kPeopleStream + 100);
        const QString sql = insertStatement("TECH", "TID, ID, TITLE, DID, EMPLOYDATE, FIRSTNAME, LASTNAME, ADDRESS1, "
                                                    "CITY, STATE, ZIP, TEL, SEX, SSN, HOURLY, COMMISSION, PCOMMISSION");
        for (int i = 0; i < qMax(0, m_size.technicians); ++i) {
            const int key = i + 1;
            const bool female = r.chance(0.2);
            const City& city = r.pickSkewed(kCities);
            const QString title = text(i == 0 ? kTechTitles[0] : r.pick(kTechTitles));
            const int department = title.contains(QLatin1String("Electric")) ? 2
                                   : title.contains(QLatin1String("Body"))   ? 3
                                   : title.contains(QLatin1String("Tire"))   ? 4
                                                                             : 1;
            const QDate employed = m_firstDay.addDays(r.between(-5 * 365, 14 * 365));
            insert(sql, {key, displayNumber(NumberKind::Technician, key), title, department, employed,
                         text(female ? r.pick(kFemaleNames) : r.pick(kMaleNames)), text(r.pickSkewed(kLastNames)),
                         street(r), text(city.name), text(city.state), zip(r, city), phone(r, city), female ? 1 : 0,
                         QStringLiteral("9%1-%2-%3")
                             .arg(r.between(0, 99), 2, 10, QLatin1Char('0'))
                             .arg(r.between(70, 99))
                             .arg(r.between(0, 9999), 4, 10, QLatin1Char('0')),
                         r.money(18, 42), static_cast<double>(r.between(0, 5)), static_cast<double>(r.between(0, 3))});
        }
    }

    void writeParts()
    {
        Random r(m_size.seed, kPartsStream);
        const QString sql = insertStatement("PARTS", "PID, ID, DESCRIPTION, LOCID, VENID, ISNEW, QTY, COST, MANID, "
                                                     "TAX, MARKUP, SELL, WHOLESALE, DATEBOUGHT, MINIMUM, MAXIMUM, "
                                                     "ONORDER, ONHOLD, SOLD, REORDER, CATID, LEADTIME");
        m_partsOfTemplate.assign(std::size(kPartTemplates), {});
        for (int i = 0; i < qMax(0, m_size.parts); ++i) {
            const int key = i + 1;
            // Every kind of part is stocked before a second brand of any kind is.
            const int templ = i % static_cast<int>(std::size(kPartTemplates));
            const PartTemplate& t = kPartTemplates[templ];
            std::vector<int> makers;
            for (size_t m = 0; m < std::size(kManufacturers); ++m)
                if (text(kManufacturers[m].categories).split(QLatin1Char(' ')).contains(QString::number(t.category)))
                    makers.push_back(static_cast<int>(m));
            const int maker = makers.empty() ? r.index(std::size(kManufacturers))
                                             : makers[static_cast<size_t>(r.index(makers.size()))];
            const QString code = QStringLiteral("%1%2-%3")
                                     .arg(QChar(QLatin1Char(static_cast<char>('A' + r.between(0, 25)))))
                                     .arg(QChar(QLatin1Char(static_cast<char>('A' + r.between(0, 25)))))
                                     .arg(r.between(100, 9999));
            const QString description =
                QStringLiteral("%1 - %2 %3").arg(text(t.name), text(kManufacturers[maker].name), code);
            const double cost = r.money(t.costFrom, t.costTo);
            const double markup = r.between(6, 16) * 5.0;
            const double sell = roundToCents(cost * (1.0 + markup / 100.0));
            const int minimum = r.between(1, 4) * t.qtyTo;
            const int maximum = minimum + r.between(2, 8) * t.qtyTo;
            const int reorder = minimum + r.between(0, t.qtyTo);
            // Stock stands where the last deliveries left it: mostly comfortable, sometimes due for re-ordering.
            const int qty = r.chance(0.2) ? r.between(0, reorder) : r.between(reorder + 1, maximum);
            const int condition = r.chance(0.75) ? 1 : r.between(2, 4);
            insert(sql, {key,
                         displayNumber(NumberKind::Part, key),
                         description,
                         r.index(std::size(kLocations)) + 1,
                         orNull(m_size.vendors > 0, r.between(1, qMax(1, m_size.vendors))),
                         condition,
                         qty,
                         cost,
                         maker + 1,
                         0.0,
                         markup,
                         sell,
                         roundToCents(cost * 1.15),
                         m_lastDay.addDays(-r.between(0, 3 * 365)),
                         minimum,
                         maximum,
                         0,
                         0,
                         0,
                         reorder,
                         t.category + 1,
                         r.between(1, 14)});
            m_parts.push_back(Part{description, sell});
            m_partsOfTemplate[static_cast<size_t>(templ)].push_back(i);
            advance();
        }
    }

    // ---- Customers and their vehicles ----

    // Who owns how many vehicles is settled first; names and addresses are written at the end, when the accounts
    // and service dates are known.
    void layOutCustomers()
    {
        Random r(m_size.seed, kLayoutStream);
        for (int c = 0; c < qMax(0, m_size.customers); ++c) {
            const double u = r.unit();
            int vehicles = u < 0.08 ? 0 : u < 0.75 ? 1 : u < 0.97 ? 2 : 3;
            if (c == 0 && vehicles == 0)
                vehicles = 1; // work orders need at least one vehicle
            for (int v = 0; v < vehicles; ++v)
                m_owner.push_back(c);
        }
        m_accountBalance.assign(static_cast<size_t>(qMax(0, m_size.customers)), 0.0);
        m_firstVisit.assign(m_owner.size(), 0);
        m_lastService.assign(m_owner.size(), 0);
    }

    // The customers arrive over the years: early on the shop sees a quarter of them, by the end all.
    int vehiclesKnownAt(double fraction) const
    {
        const double share = 0.25 + 0.75 * fraction;
        return qBound(1, static_cast<int>(std::ceil(static_cast<double>(m_owner.size()) * share)),
                      static_cast<int>(m_owner.size()));
    }

    void writeCustomers()
    {
        Random r(m_size.seed, kCustomerStream);
        const QString sql = insertStatement(
            "CUSTOMERS", "CID, ID, FIRSTNAME, LASTNAME, COMPANYNAME, ADDRESS1, ADDRESS2, CITY, STATE, ZIP, EMAIL, "
                         "HOMETEL, CELLTEL, WORKTEL, FAXTEL, TAXOPITON, ACCBAL, DOB, GENDER, SHIPFIRSTNAME, "
                         "SHIPLASTNAME, SHIPCOMPANYNAME, SHIPADDRESS1, SHIPCITY, SHIPSTATE, SHIPZIP, SHIPTEL, NOTES");
        for (int c = 0; c < qMax(0, m_size.customers); ++c) {
            const int key = c + 1;
            const bool female = r.chance(0.5);
            const QString first = text(female ? r.pickSkewed(kFemaleNames) : r.pickSkewed(kMaleNames));
            const QString last = text(r.pickSkewed(kLastNames));
            const bool company = r.chance(0.12);
            QString companyName;
            if (company) {
                const QString owner = text(r.pickSkewed(kLastNames));
                companyName = owner + QLatin1Char(' ') + text(r.pick(kCompanyKinds));
            }
            const City& city = r.pickSkewed(kCities);
            const QString address = street(r);
            const QString cityName = text(city.name);
            const QString zipCode = zip(r, city);
            const QString mobile = phone(r, city);
            const bool hasHome = r.chance(0.7);
            const QString home = phone(r, city);
            const bool hasWork = r.chance(0.75);
            const QString work = company ? phone(r, city) : (r.chance(0.6) ? mobile : phone(r, city));
            const bool hasMail = r.chance(0.6);
            const QString mail = company ? QStringLiteral("office@%1.example.com").arg(emailName(companyName))
                                         : QStringLiteral("%1.%2%3@example.%4")
                                               .arg(emailName(first), emailName(last))
                                               .arg(r.between(1, 99))
                                               .arg(text(r.pick(kMailDomains)));
            const bool shipsElsewhere = company && r.chance(0.4);
            const QString shipAddress = street(r);
            const QDate born = QDate(1940, 1, 1).addDays(r.between(0, 62 * 365));
            QVariantList values{key,
                                displayNumber(NumberKind::Customer, key),
                                first,
                                last,
                                orNull(company, companyName),
                                address,
                                maybe(r, 0.08, [&] { return QStringLiteral("Apt %1").arg(r.between(1, 40)); }),
                                cityName,
                                text(city.state),
                                zipCode,
                                orNull(hasMail, mail),
                                orNull(hasHome && !company, home),
                                orNull(!company || r.chance(0.5), mobile),
                                orNull(hasWork || company, work),
                                company ? maybe(r, 0.5, [&] { return phone(r, city); }) : QVariant(),
                                3, // every new customer has all taxes applied
                                m_accountBalance[static_cast<size_t>(c)],
                                orNull(!company && r.chance(0.85), born),
                                female ? 1 : 0,
                                orNull(shipsElsewhere, first),
                                orNull(shipsElsewhere, last),
                                orNull(shipsElsewhere, companyName),
                                orNull(shipsElsewhere, shipAddress),
                                orNull(shipsElsewhere, cityName),
                                orNull(shipsElsewhere, text(city.state)),
                                orNull(shipsElsewhere, zipCode),
                                orNull(shipsElsewhere, work)};
            values << maybe(r, 0.04, [&] { return text(r.pick(kCustomerNotes)); });
            insert(sql, values);
            advance();
            commitNowAndThen();
        }
    }

    void writeVehicles()
    {
        Random r(m_size.seed, kVehicleStream);
        const QString sql = insertStatement("VEHICLES", "VID, CID, MAKE, MODEL, REG, COLOR, TSIZE, TYEAR, VIN, "
                                                        "TRANSMISSION, AXLE, DRIVET, STEERING, FUEL, AIR, HYBRID, "
                                                        "MILEAGE, MANUFACTURE, INSPECTION, LASTSERVICE, NEXTSERVICE, "
                                                        "MEMO");
        // Registration numbers: three letters and four digits, a different one for every vehicle (the key runs
        // through a permutation of all 175 760 000 plates).
        constexpr qint64 plates = 26LL * 26 * 26 * 10000;
        const qint64 plateOffset = static_cast<qint64>(Random(m_size.seed, kVehicleStream + 100).bits()) % plates;
        static const char kVinChars[] = "ABCDEFGHJKLMNPRSTUVWXYZ0123456789";
        const qint64 lastJulian = m_lastDay.toJulianDay();
        for (size_t v = 0; v < m_owner.size(); ++v) {
            const int key = static_cast<int>(v) + 1;
            const VehicleModel& m = r.pickSkewed(kModels);
            qint64 entered = m_firstVisit[v];
            qint64 lastService = m_lastService[v];
            if (entered == 0) {
                // Entered with the customer but never in for work: the window stored the entry day.
                const double known = qBound(0.0, (static_cast<double>(v + 1) / m_owner.size() - 0.25) / 0.75, 1.0);
                const qint64 from =
                    m_firstDay.toJulianDay() + static_cast<qint64>(known * (lastJulian - m_firstDay.toJulianDay()));
                entered = from + r.between(0, static_cast<int>(lastJulian - from));
                lastService = entered;
            }
            const QDate entry = QDate::fromJulianDay(entered);
            const int year = entry.year() - r.skewed(16);
            QDate built = QDate(year - 1, 9, 1).addDays(r.between(0, 300));
            if (built > entry)
                built = entry;
            const qint64 plate = (static_cast<qint64>(v) * 48271 + plateOffset) % plates;
            const qint64 letters = plate / 10000;
            const QString reg = QStringLiteral("%1%2%3 %4")
                                    .arg(QChar(QLatin1Char(static_cast<char>('A' + letters / 676))))
                                    .arg(QChar(QLatin1Char(static_cast<char>('A' + letters / 26 % 26))))
                                    .arg(QChar(QLatin1Char(static_cast<char>('A' + letters % 26))))
                                    .arg(plate % 10000, 4, 10, QLatin1Char('0'));
            QString vin = text(m.vinPrefix);
            while (vin.size() < 17)
                vin += QLatin1Char(kVinChars[r.index(sizeof kVinChars - 1)]);
            const QDate serviced = QDate::fromJulianDay(lastService);
            const double years = qMax(0.2, built.daysTo(serviced) / 365.25);
            const int axle = r.chance(0.55) ? 0 : r.chance(0.5) ? 1 : 2;
            insert(sql, {key,
                         m_owner[v] + 1,
                         text(m.make),
                         text(m.model),
                         reg,
                         text(r.pickSkewed(kColors)),
                         static_cast<double>(r.between(m.ccFrom / 100, m.ccTo / 100) * 100),
                         year,
                         vin,
                         r.chance(0.85) ? 0 : 1,
                         axle,
                         0,
                         r.chance(0.95) ? 1 : 0,
                         r.chance(0.9) ? 1 : 0,
                         r.chance(0.9) ? 1 : 0,
                         r.chance(0.04) ? 1 : 0,
                         std::round(years * r.between(7000, 16000)),
                         built,
                         m_lastDay.addDays(-r.between(0, 364)),
                         serviced,
                         serviced.addDays(r.chance(0.5) ? 182 : 365),
                         maybe(r, 0.03, [&] { return text(r.pick(kVehicleNotes)); })});
            advance();
            commitNowAndThen();
        }
    }

    // ---- Work orders ----

    void writeWorkOrders()
    {
        const int count = qMax(0, m_size.workOrders);
        if (count == 0)
            return;
        if (m_owner.empty())
            throw rz::Error(QStringLiteral("Demonstration work orders need at least one customer."));
        Random r(m_size.seed, kWorkOrderStream);
        m_payments = std::make_unique<Random>(m_size.seed, kPaymentStream);
        const int days = static_cast<int>(m_openDays.size());
        using Event = std::pair<int, int>; // day, work order key
        std::priority_queue<Event, std::vector<Event>, std::greater<Event>> events;
        std::unordered_map<int, WorkOrder> pending;

        // Through the day the counter opens work orders one after another, from half past seven on.
        constexpr int opening = 7 * 3600 + 30 * 60;
        constexpr int lastSecond = 24 * 3600 - 1;
        const int meanGap = qMax(1, static_cast<int>(10.0 * 3600 / (static_cast<double>(count) / days + 1)));
        int second = opening, dayOfPrevious = -1;
        for (int i = 0; i < count; ++i) {
            WorkOrder w;
            w.workid = i + 1;
            // A few every day, in key order.
            w.day = qMin(days - 1, static_cast<int>((i + r.unit()) * days / count));
            if (i == 0 || w.day != dayOfPrevious)
                second = opening;
            dayOfPrevious = w.day;
            second = qMin(lastSecond, second + r.between(1, 2 * meanGap));
            w.second = second;
            // What happened before this day is settled before the day begins.
            while (!events.empty() && events.top().first < w.day) {
                settle(pending.at(events.top().second));
                pending.erase(events.top().second);
                events.pop();
            }
            plan(w, r, static_cast<double>(i + 1) / count, days, count - 1 - i);
            events.emplace(w.eventDay, w.workid);
            pending.emplace(w.workid, std::move(w));
        }
        while (!events.empty()) {
            settle(pending.at(events.top().second));
            pending.erase(events.top().second);
            events.pop();
        }
    }

    // Creates a work order with its lines and decides how its story ends.
    void plan(WorkOrder& w, Random& r, double fraction, int days, int newerOnes)
    {
        w.vehicle = r.index(static_cast<size_t>(vehiclesKnownAt(fraction)));
        if (m_firstVisit[static_cast<size_t>(w.vehicle)] == 0) {
            // A new vehicle is entered on its first visit, and the vehicle window stores that day as its last
            // service.
            m_firstVisit[static_cast<size_t>(w.vehicle)] = m_openDays[static_cast<size_t>(w.day)];
            m_lastService[static_cast<size_t>(w.vehicle)] = m_openDays[static_cast<size_t>(w.day)];
        }
        w.createdUser = m_openUsers[static_cast<size_t>(r.index(m_openUsers.size()))];
        w.job = r.skewed(std::size(kJobs));
        w.problem = r.index(m_jobProblems[static_cast<size_t>(w.job)].size());

        // The newest work orders are still in the workshop: those of the last few days, and in a quiet shop at
        // least the last few.
        const int age = days - 1 - w.day;
        const double byDay = age == 0 ? 0.85 : age == 1 ? 0.5 : age == 2 ? 0.3 : age <= 5 ? 0.1 : 0.0;
        const double byTurn = newerOnes < 5 ? 0.8 : newerOnes < 15 ? 0.5 : newerOnes < 30 ? 0.2 : 0.0;
        if (r.chance(qMax(byDay, byTurn)))
            w.fate = Fate::Open;
        else if (r.chance(0.03))
            w.fate = r.chance(0.5) ? Fate::VoidedAfterCompletion : Fate::VoidedOpen;
        else
            w.fate = Fate::Completed;
        const bool completes = w.fate == Fate::Completed || w.fate == Fate::VoidedAfterCompletion;
        w.neverEdited = !completes && r.chance(age == 0 ? 0.4 : 0.1);

        if (!w.neverEdited)
            addLines(w, r);

        if (!completes && !w.neverEdited) {
            // Work in progress: perhaps waiting for a part or for a technician.
            const double u = r.unit();
            if (u < 0.25 && !w.parts.empty())
                w.parts[static_cast<size_t>(r.index(w.parts.size()))].status = 2;
            else if (u < 0.5 && !w.labor.empty()) {
                w.labor[static_cast<size_t>(r.index(w.labor.size()))].status = 2;
                if (!w.parts.empty() && r.chance(0.4))
                    w.parts[static_cast<size_t>(r.index(w.parts.size()))].status = 2;
            }
        }
        if (!w.neverEdited && r.chance(0.07))
            w.discountPercent = 5 * r.between(1, 4);

        int delay = 0;
        if (completes) {
            const double u = r.unit();
            delay = u < 0.55 ? 0 : u < 0.8 ? 1 : u < 0.92 ? 2 : r.between(3, 5);
        }
        w.eventDay = qMin(days - 1, w.day + delay);
    }

    void addLines(WorkOrder& w, Random& r)
    {
        const int startSecond = w.second;
        for (int workType : m_jobWork[static_cast<size_t>(w.job)])
            addLabor(w, r, workType, startSecond);
        if (r.chance(0.08))
            addLabor(w, r, m_diagnostics, startSecond);
        for (int templ : m_jobParts[static_cast<size_t>(w.job)]) {
            const std::vector<int>& choices = m_partsOfTemplate[static_cast<size_t>(templ)];
            if (choices.empty() || r.chance(0.15))
                continue;
            const int part = choices[static_cast<size_t>(r.index(choices.size()))];
            const PartTemplate& t = kPartTemplates[templ];
            PartLine line;
            line.upid = ++m_lastUpid;
            line.part = part;
            // Tires go on in pairs or as a set of four.
            line.qty = t.category == kTireCategory ? (r.chance(0.6) ? 2 : 4) : r.between(t.qtyFrom, t.qtyTo);
            line.cost = m_parts[static_cast<size_t>(part)].sell; // the selling price of the day it was chosen
            line.total = line.qty * line.cost;
            line.status = 1;
            w.parts.push_back(line);
        }
        if (r.chance(0.18)) {
            MiscLine line;
            line.misid = ++m_lastMisid;
            line.charge = r.skewed(std::size(kCharges));
            line.cost = r.money(kCharges[line.charge].from, kCharges[line.charge].to);
            w.misc.push_back(line);
        }
    }

    void addLabor(WorkOrder& w, Random& r, int workType, int startSecond)
    {
        const WorkType& t = kWorkTypes[workType];
        LaborLine line;
        line.ulid = ++m_lastUlid;
        line.workType = workType;
        line.tech = m_size.technicians > 0 && !r.chance(0.03) ? r.between(1, m_size.technicians) : 0;
        line.rate = kLaborGroups[t.group].rate;
        if (r.chance(0.05))
            line.rate -= 10; // a rate typed by hand for a good customer
        line.hours = t.hours;
        if (r.chance(0.25)) {
            // The time actually taken, entered as hours and minutes.
            const int minutes = qMax(5, static_cast<int>(std::lround(t.hours * 60 * (0.7 + 0.9 * r.unit()) / 5)) * 5);
            line.hours = minutes / 60 + (minutes % 60) / 60.0;
        }
        line.total = line.rate * line.hours;
        line.status = 1;
        line.startSecond = qMin(23 * 3600 + 59 * 60, startSecond + r.between(5, 120) * 60);
        line.memo = r.chance(0.1) ? r.index(std::size(kWorkDone)) : -1;
        w.labor.push_back(line);
    }

    // The day the work order was last touched: payment, account deduction, completion and voiding, in the
    // order in which the windows make them.
    void settle(WorkOrder& w)
    {
        Random& r = *m_payments;
        const size_t customer = static_cast<size_t>(m_owner[static_cast<size_t>(w.vehicle)]);
        double& balance = m_accountBalance[customer];

        // Running sums of the lines, in list order.
        double partsSum = 0, laborSum = 0, miscSum = 0;
        for (const PartLine& l : w.parts)
            partsSum += l.total;
        for (const LaborLine& l : w.labor)
            laborSum += l.total;
        for (const MiscLine& l : w.misc)
            miscSum += l.cost;
        const double subtotal = partsSum + laborSum + miscSum;
        const double discount = w.discountPercent ? subtotal * (w.discountPercent * 0.01) : 0.0;
        const double tax1 = (subtotal - discount) * (0.01 * m_options.tax1);
        const double tax2 = (subtotal - discount) * (0.01 * m_options.tax2);
        const double grandTotal = subtotal - discount + tax1 + tax2;

        const bool completes = w.fate == Fate::Completed || w.fate == Fate::VoidedAfterCompletion;
        int status = 1;
        if (!w.neverEdited) {
            bool partsWaiting = false, laborWaiting = false;
            for (const PartLine& l : w.parts)
                partsWaiting = partsWaiting || l.status != 1;
            for (const LaborLine& l : w.labor)
                laborWaiting = laborWaiting || l.status != 1;
            status = laborWaiting ? 5 : partsWaiting ? 3 : 2;
        }

        // The deduction button: the clerk uses it when the account shows a credit.
        double accDeduction = 0;
        int accDeducted = 0;
        const bool deducts = !w.neverEdited && (completes ? (balance >= 0.01 ? r.chance(0.8) : r.chance(0.01))
                                                          : balance >= 0.01 && r.chance(0.03));
        if (deducts) {
            accDeducted = 1;
            if (balance > 0)
                accDeduction = balance >= grandTotal ? grandTotal : balance;
        }

        // What the customer paid, typed in the "Paid" box.
        double paid = 0;
        int method = 1;
        QVariant details;
        if (completes) {
            const double due = grandTotal - accDeduction;
            const double m = r.unit();
            method = m < 0.45 ? 1 : m < 0.83 ? 2 : m < 0.93 ? 3 : m < 0.95 ? 4 : 5;
            if (method == 2)
                details = QStringLiteral("**** %1").arg(r.between(0, 9999), 4, 10, QLatin1Char('0'));
            else if (method == 3)
                details = QStringLiteral("Check %1").arg(r.between(1001, 9999));
            const double u = r.unit();
            if (due < 0.005)
                paid = 0;
            else if (u < 0.1) // on account, or part of it
                paid = r.chance(0.4) ? 0 : std::floor(due * r.between(30, 90)) / 100.0;
            else if (u < (method == 1 ? 0.35 : 0.13)) { // a round sum, change due
                const double step = due < 50 ? 5 : due < 200 ? 10 : 20;
                paid = (std::floor(due / step) + 1) * step;
            } else
                paid = roundToCents(due);
        }
        const double custBalance = grandTotal - accDeduction - paid;
        const double change = custBalance < 0 ? -custBalance : 0;
        if (deducts && accDeduction > 0)
            balance -= asWrittenInStatement(accDeduction); // on acceptance of the work order window

        QVariant completedUser, dateDone, previousService;
        double addBalance = 0;
        if (completes) {
            // Completion: change left on the account, or an unpaid balance put on it - or neither, when the
            // clerk says no (and always for fractions of a cent).
            double a = 0;
            if (change != 0) {
                if (change >= 0.01 && r.chance(0.35)) {
                    balance -= asWrittenInStatement(-change);
                    a = change;
                }
            } else if (custBalance != 0) {
                if (custBalance >= 0.01 && r.chance(0.85)) {
                    balance -= asWrittenInStatement(custBalance);
                    a = -custBalance;
                }
            }
            a -= accDeduction;
            addBalance = a;
            const qint64 day = m_openDays[static_cast<size_t>(w.eventDay)];
            qint64& vehicleService = m_lastService[static_cast<size_t>(w.vehicle)];
            const qint64 previous = vehicleService;
            vehicleService = day;
            completedUser = m_completeUsers[static_cast<size_t>(r.index(m_completeUsers.size()))];
            dateDone = QDate::fromJulianDay(day);
            previousService = QDate::fromJulianDay(previous);
            status = 6;
            if (w.fate == Fate::VoidedAfterCompletion) {
                // Voided right after completion: the account change is reversed and, the vehicle still showing
                // this completion, its previous service date comes back.
                balance -= asWrittenInStatement(addBalance);
                if (QDate::fromJulianDay(previous) > QDate(1970, 1, 1) && vehicleService == day)
                    vehicleService = previous;
            }
        }
        if (w.fate == Fate::VoidedOpen || w.fate == Fate::VoidedAfterCompletion)
            status = 7;

        const QString problem = m_jobProblems[static_cast<size_t>(w.job)][w.problem];
        const QDate created = dayAt(w.day);
        const QTime time = QTime::fromMSecsSinceStartOfDay(w.second * 1000);
        static const QString workOrderSql = insertStatement(
            "WORKORDERS", "WORKID, ID, CID, STATUS, THEDATE, THETIME, LABORTOTAL, PARTSTOTAL, SUBTOTAL, SPECIAL, "
                          "CUSTBALANCE, PAID, CHANGE, PAYMENTMETHOD, PAYMENTDETAILS, DATEPAID, TAX1, TAX2, DATECOMP, "
                          "PRIORITY, DESCRIBEDPROBLEM, VID, DISCOUNT, GRANDTOTAL, ACCDEDUCTION, ACCDEDUCTED, "
                          "CREATEDUSER, COMPLETEDUSER, ADDBALANCE, PREVIOUSSERVICE");
        insert(workOrderSql, {w.workid,
                              displayNumber(NumberKind::WorkOrder, w.workid),
                              static_cast<int>(customer) + 1,
                              status,
                              created,
                              time,
                              laborSum,
                              partsSum,
                              subtotal,
                              miscSum,
                              custBalance,
                              paid,
                              change,
                              method,
                              details,
                              dateDone,
                              tax1,
                              tax2,
                              dateDone,
                              1,
                              problem,
                              w.vehicle + 1,
                              discount,
                              grandTotal,
                              accDeduction,
                              accDeducted,
                              w.createdUser,
                              completedUser,
                              addBalance,
                              previousService});

        static const QString partSql =
            insertStatement("USEDPARTS", "UPID, PID, WORKID, QTY, FROMINVENTORY, COST, TOTALCOST, DESCRIPTION, STATUS");
        for (const PartLine& l : w.parts)
            insert(partSql, {l.upid, l.part + 1, w.workid, l.qty, 1, l.cost, l.total,
                             m_parts[static_cast<size_t>(l.part)].description, l.status});
        static const QString laborSql = insertStatement(
            "USEDLABOR",
            "ULID, WORKID, TECHID, RATE, HOURS, STARTDATE, STARTTIME, TOTALCOST, WORKTYPE, DESCRIPTIONX, MEMO, STATUS");
        for (const LaborLine& l : w.labor)
            insert(laborSql, {l.ulid, w.workid, orNull(l.tech > 0, l.tech), l.rate, l.hours, created,
                              QTime::fromMSecsSinceStartOfDay(l.startSecond * 1000), l.total, l.workType + 1,
                              text(kWorkTypes[l.workType].name), orNull(l.memo >= 0, text(kWorkDone[qMax(0, l.memo)])),
                              l.status});
        static const QString miscSql = insertStatement("VOZAVORAV", "MISID, WORKID, DESCRIPTION, COST");
        for (const MiscLine& l : w.misc)
            insert(miscSql, {l.misid, w.workid, text(kCharges[l.charge].description), l.cost});

        advance();
        commitNowAndThen();
    }

    // Every generator stands at its table's largest key, as if each row had drawn its key in turn.
    void setGenerators()
    {
        for (const schema::Table& t : schema::tables()) {
            if (!t.keyColumn || !t.generatorBase)
                continue;
            const qint64 largest =
                m_session.scalar(QStringLiteral("select max(%1) from %2").arg(text(t.keyColumn), text(t.name)))
                    .toLongLong();
            if (largest > 0)
                m_session.execute(QStringLiteral("set generator %1 to %2").arg(t.generatorName()).arg(largest));
        }
    }

    Session& m_session;
    const DemoSize m_size;
    const std::function<void(qint64, qint64)>& m_progress;
    QDate m_firstDay, m_lastDay;
    std::vector<qint64> m_openDays; // julian days on which the shop works
    Options m_options;
    std::vector<int> m_openUsers, m_completeUsers;
    std::vector<std::vector<int>> m_jobWork, m_jobParts;
    std::vector<QStringList> m_jobProblems;
    std::vector<Part> m_parts;
    std::vector<std::vector<int>> m_partsOfTemplate;
    std::vector<int> m_owner;             // customer index of each vehicle
    std::vector<double> m_accountBalance; // per customer, as the account updates leave it
    std::vector<qint64> m_firstVisit;     // per vehicle, julian day; 0 before its first work order
    std::vector<qint64> m_lastService;    // per vehicle, julian day
    std::unique_ptr<Random> m_payments;
    std::optional<TransactionGuard> m_transaction;
    int m_diagnostics = 0; // the work type added when a fault has to be found first
    int m_lastUpid = 0, m_lastUlid = 0, m_lastMisid = 0;
    qint64 m_rowsSinceCommit = 0;
    qint64 m_done = 0, m_total = 0;
};

} // namespace

void generateDemoData(Session& session, const DemoSize& size, const std::function<void(qint64, qint64)>& progress)
{
    Generator(session, size, progress).run();
}

} // namespace rz
