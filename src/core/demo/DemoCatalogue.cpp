// The demonstration shop's tables. Their order matters: the generator draws common entries from the start of
// a list and rare ones from its end, and the same seed must keep drawing the same entries.
#include "core/demo/DemoCatalogue.h"

namespace rz::demo {

namespace {

// Common surnames come first and three rarer ones close the list, so Karimov, Nazarov and Rashidov
// are the last entries the order rule reaches. "James" is also in maleNames, so the same word can
// turn up as a first name and as a last name.
const char* const lastNames[] = {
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
// Ends, like lastNames, with three names at the rare end of the list; femaleNames follows the same
// pattern.
const char* const maleNames[] = {
    "James",  "John",    "Robert", "Michael", "William", "David",  "Richard", "Joseph", "Thomas",  "Charles",
    "Daniel", "Matthew", "Mark",   "Paul",    "Steven",  "Andrew", "Kevin",   "Brian",  "George",  "Edward",
    "Ronald", "Timothy", "Jason",  "Jeffrey", "Ryan",    "Gary",   "Eric",    "Peter",  "Frank",   "Scott",
    "Samuel", "Gregory", "Henry",  "Patrick", "Jack",    "Dennis", "Walter",  "Aziz",   "Farrukh", "Rustam",
};
const char* const femaleNames[] = {
    "Mary",  "Patricia", "Jennifer", "Linda",     "Elizabeth", "Barbara", "Susan",     "Jessica",
    "Sarah", "Karen",    "Nancy",    "Lisa",      "Margaret",  "Sandra",  "Ashley",    "Emily",
    "Donna", "Michelle", "Carol",    "Amanda",    "Melissa",   "Deborah", "Stephanie", "Rebecca",
    "Laura", "Helen",    "Sharon",   "Cynthia",   "Kathleen",  "Amy",     "Angela",    "Anna",
    "Ruth",  "Brenda",   "Nicole",   "Katherine", "Christine", "Dilnoza", "Malika",    "Zarina",
};
// Street names and the kinds below are two separate lists: 30 names and 7 kinds give 210 pairs
// when each name is paired with a kind.
const char* const streets[] = {
    "Main",   "Oak",      "Maple",  "Cedar",  "Pine",   "Elm",    "Church",   "High",   "Mill",     "Station",
    "Park",   "Lake",     "Hill",   "River",  "Bridge", "Market", "King",     "Queen",  "Victoria", "Garden",
    "Walnut", "Chestnut", "Willow", "Spring", "Meadow", "Forest", "Highland", "Sunset", "Lincoln",  "Washington",
};
const char* const streetKinds[] = {"Street", "Road", "Avenue", "Lane", "Drive", "Court", "Way"};

// Each entry is four strings. St. Louis is the only one outside IL and sits last, so it is the
// rarest city under the order rule, while Springfield, first, is the most common.
const City cities[] = {
    {"Springfield", "IL", "627", "217"},  {"Chatham", "IL", "626", "217"},   {"Riverton", "IL", "625", "217"},
    {"Rochester", "IL", "626", "217"},    {"Auburn", "IL", "626", "217"},    {"Decatur", "IL", "625", "217"},
    {"Jacksonville", "IL", "626", "217"}, {"Lincoln", "IL", "626", "217"},   {"Peoria", "IL", "616", "309"},
    {"Bloomington", "IL", "617", "309"},  {"Champaign", "IL", "618", "217"}, {"St. Louis", "MO", "631", "314"},
};
const char* const companyKinds[] = {"Transport", "Logistics",  "Builders", "Landscaping", "Plumbing",
                                    "& Sons",    "Deliveries", "Electric", "Catering",    "Farms"};
// Ordered like the other lists, so "com" is at the common end.
const char* const mailDomains[] = {"com", "net", "org"};
const char* const customerNotes[] = {
    "Prefers to be called before any extra work is done.",
    "Fleet customer: invoice monthly, purchase order number on every work order.",
    "Picks up the car after 5 pm.",
    "Wants the old parts returned.",
    "Usually pays by card.",
};

// Each row holds a make, a model, two numbers and a three-character code. In every row the first
// number is not above the second; the BMW 320i, Subaru Forester and Lexus RX 350 have equal pairs.
// The Ford F-150 and the Ford Transit share "1FT", so the code alone does not pick out a model.
// The Silverado and the Sierra carry identical numbers.
const VehicleModel models[] = {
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
// White leads as the common end and Yellow closes the list as the rarest color.
const char* const colors[] = {"White", "Black", "Silver", "Gray",   "Blue", "Red",    "Dark Blue",
                              "Green", "Beige", "Brown",  "Maroon", "Gold", "Orange", "Yellow"};
const char* const vehicleNotes[] = {
    "Aftermarket alarm: the remote is on the key ring.",
    "Locking wheel nut key in the glove box.",
    "Customer supplies own tires.",
    "Tow bar fitted.",
};

const char* const departments[] = {"Mechanical",          "Electrical",  "Body Shop",
                                   "Tires and Alignment", "Diagnostics", "Front Office"};
const char* const locations[] = {"Aisle 1, Shelf A", "Aisle 1, Shelf B", "Aisle 2, Shelf A", "Aisle 2, Shelf B",
                                 "Aisle 3, Shelf A", "Aisle 3, Shelf B", "Tire Rack",        "Oil Store",
                                 "Battery Rack",     "Back Store",       "Front Counter"};
// Manufacturers and partTemplates refer to categories by their position here: 0 is Filters, 3
// Ignition, 7 Tires and 10 Wipers. Inserting or reordering a category moves every part and
// manufacturer that names a number onto a different category, and no error is raised.
const char* const categories[] = {"Filters",    "Lubricants and Fluids",   "Brakes", "Ignition", "Engine",
                                  "Electrical", "Suspension and Steering", "Tires",  "Exhaust",  "Cooling and A/C",
                                  "Wipers"};

// The second string of each entry is a space-separated list of category positions. Bosch's "0 2 3
// 5 10" covers Filters, Brakes, Ignition, Electrical and Wipers, and NGK's "3" covers Ignition
// alone. No number is above 10, the last position in categories.
const Manufacturer manufacturers[] = {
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

// The first number is a category position; for example {7, "Tire 215/60 R16"} falls under Tires.
// The next two numbers and the last two form pairs whose first value is not above the second, as
// in Spark plug's 3..14 and 4..6. Every part name that jobs lists appears here word for word.
// "Water pump" and "Coolant, 1 gal" are used by more than one job, so renaming either one means
// editing each of those jobs.
const PartTemplate partTemplates[] = {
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

// WorkTypes refer to these groups by position, from 0 (Servicing) to 8 (Body); "Oil and filter
// change" carries 0 and "Bumper repair and paint" carries 8. Reordering the groups reassigns work
// types without any error.
const LaborGroup laborGroups[] = {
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

// The first field is a laborGroups position. Each name that jobs lists in its second field appears
// here word for word, including "Engine diagnostics", which kDiagnostics repeats. The last field
// is either a description or nullptr, so any code that reads it must allow for a null pointer.
const WorkType workTypes[] = {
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

// Each entry holds three '|'-separated lists: complaint wordings, workTypes names and
// partTemplates names. For example, the misfire entry offers three complaint wordings, two work
// types ("Engine diagnostics" and "Spark plugs replacement") and two parts ("Spark plug" and
// "Ignition coil"). Names are matched only by their text, so a typo here breaks the link with no
// compile error.
const Job jobs[] = {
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
// Free-text remarks; no other table in this file refers to them.
const char* const workDone[] = {
    "Replaced and road tested, no further noise.",
    "Checked for leaks after the repair.",
    "Customer informed of worn rear tires, to be replaced next visit.",
    "Cleared fault codes, no codes returned after the road test.",
    "Torqued wheel nuts to the maker's values.",
};

// Each row is a name and two amounts, the first not above the second; several rows have equal
// amounts. "Loyalty discount" is the only row with negative values.
const Charge charges[] = {
    {"Shop supplies", 4.95, 12.00},
    {"Waste oil disposal", 3.50, 3.50},
    {"Environmental fee", 2.50, 2.50},
    {"Towing", 45.00, 120.00},
    {"Courtesy car, one day", 25.00, 25.00},
    {"Tire disposal", 3.00, 6.00},
    {"Sublet: windshield replacement", 180.00, 320.00},
    {"Loyalty discount", -10.00, -10.00},
};

// Vendor names and the kinds below are separate lists: 15 names and 7 kinds give 105 pairs when
// each name is paired with a kind.
const char* const vendorNames[] = {"Northside", "Precision", "Metro",   "Allied", "Central",
                                   "Eastern",   "Pioneer",   "Summit",  "Valley", "Liberty",
                                   "Keystone",  "Midwest",   "Prairie", "Prime",  "United"};
const char* const vendorKinds[] = {"Auto Parts",   "Parts Supply", "Automotive Distributors",
                                   "Tire & Wheel", "Brake Supply", "Lubricants",
                                   "Motor Parts"};
// "Technician" appears twice, so it takes two of the seven positions and is reached more often
// than a title listed once.
const char* const techTitles[] = {"Master Technician", "Technician",      "Technician",     "Apprentice",
                                  "Auto Electrician",  "Body Technician", "Tire Technician"};

// The order of these 16 codes decides which right each character of a roles string refers to.
// Inserting or moving one shifts the meaning of every role string.
const char* const rights[] = {"VIEWREPORTS",   "VOIDWORKORDER",  "MODIFYCUSTOMERS",    "CREATEPORDER",
                              "RECEIVEPORDER", "OPENWORKOREDER", "COMPLETEWORKOREDER", "TECHNICIANS",
                              "VENDORS",       "LABORGROUPS",    "WORKTYPES",          "MODIFYUSERS",
                              "VIEWSUGGESTED", "MODIFYPARTS",    "MODIFYOPTIONS",      "BACKUP"};
// Each string has one '0' or '1' per entry of rights, in the same order. The manager's only '0'
// sits at position 11, MODIFYUSERS, which matches the comment beside it. The service advisor's
// '1's fall on positions 0 to 2 and 5 to 6: VIEWREPORTS, VOIDWORKORDER, MODIFYCUSTOMERS,
// OPENWORKOREDER and COMPLETEWORKOREDER. A string shorter or longer than rights leaves some rights
// without a character or some characters without a right.
const Role roles[] = {
    {"1111111111101111"}, // manager: all but maintaining the users
    {"1110011000000000"}, // service advisor
    {"0001110010001100"}, // parts clerk
    {"0010011000000000"}, // cashier
};

} // namespace

// Each span views its array in place, and its size is the array's element count, so adding an
// entry to an array needs no change to these lines.
const std::span<const char* const> kLastNames = lastNames;
const std::span<const char* const> kMaleNames = maleNames;
const std::span<const char* const> kFemaleNames = femaleNames;
const std::span<const char* const> kStreets = streets;
const std::span<const char* const> kStreetKinds = streetKinds;
const std::span<const City> kCities = cities;
const std::span<const char* const> kCompanyKinds = companyKinds;
const std::span<const char* const> kMailDomains = mailDomains;
const std::span<const char* const> kCustomerNotes = customerNotes;
const std::span<const VehicleModel> kModels = models;
const std::span<const char* const> kColors = colors;
const std::span<const char* const> kVehicleNotes = vehicleNotes;
const std::span<const char* const> kDepartments = departments;
const std::span<const char* const> kLocations = locations;
const std::span<const char* const> kCategories = categories;
const std::span<const Manufacturer> kManufacturers = manufacturers;
const std::span<const PartTemplate> kPartTemplates = partTemplates;
const std::span<const LaborGroup> kLaborGroups = laborGroups;
const std::span<const WorkType> kWorkTypes = workTypes;
const std::span<const Job> kJobs = jobs;
const std::span<const char* const> kWorkDone = workDone;
const std::span<const Charge> kCharges = charges;
const std::span<const char* const> kVendorNames = vendorNames;
const std::span<const char* const> kVendorKinds = vendorKinds;
const std::span<const char* const> kTechTitles = techTitles;
const std::span<const char* const> kRights = rights;
const std::span<const Role> kRoles = roles;
// Must match the workTypes name "Engine diagnostics" character for character. The same text
// appears in two jobs: the misfire entry and the failed emissions entry.
const char* const kDiagnostics = "Engine diagnostics";

} // namespace rz::demo
