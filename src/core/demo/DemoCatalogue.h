#pragma once

// What the demonstration shop knows about before its first day: the names, towns, vehicles, parts, labor and
// jobs its history is made of. Plain tables; the generator draws from them.

#include <span>

namespace rz::demo {

// Common names first: a search for a frequent name (or a fragment such as "son" or "ander") finds many
// customers, a rare one only a few.
extern const std::span<const char* const> kLastNames;
extern const std::span<const char* const> kMaleNames;
extern const std::span<const char* const> kFemaleNames;
extern const std::span<const char* const> kStreets;
extern const std::span<const char* const> kStreetKinds;

struct City
{
    const char* name;
    const char* state;
    const char* zip;  // first three digits
    const char* area; // telephone area code
};
// The shop's own town first: most customers live near it.
extern const std::span<const City> kCities;
extern const std::span<const char* const> kCompanyKinds;
extern const std::span<const char* const> kMailDomains;
extern const std::span<const char* const> kCustomerNotes;

struct VehicleModel
{
    const char* make;
    const char* model;
    int ccFrom, ccTo;
    const char* vinPrefix; // world manufacturer identifier
};
// The most common models first.
extern const std::span<const VehicleModel> kModels;
extern const std::span<const char* const> kColors;
extern const std::span<const char* const> kVehicleNotes;

extern const std::span<const char* const> kDepartments;
extern const std::span<const char* const> kLocations;
extern const std::span<const char* const> kCategories;
// The index of "Tires" in kCategories: tires go on in pairs or as a set of four.
constexpr int kTireCategory = 7;

struct Manufacturer
{
    const char* name;
    const char* categories; // the part categories it makes, as indexes of kCategories separated by blanks
};
extern const std::span<const Manufacturer> kManufacturers;

// Prices are dollars and cents as the price lists show them.
struct PartTemplate
{
    int category; // index of kCategories
    const char* name;
    double costFrom, costTo;
    int qtyFrom, qtyTo; // units used on one job
};
extern const std::span<const PartTemplate> kPartTemplates;

struct LaborGroup
{
    const char* name;
    const char* note;
    double rate; // per hour
};
extern const std::span<const LaborGroup> kLaborGroups;

struct WorkType
{
    int group; // index of kLaborGroups
    const char* name;
    double hours;
    const char* description; // may be null
};
extern const std::span<const WorkType> kWorkTypes;
// The work type added when a fault has to be found first.
extern const char* const kDiagnostics;

// One kind of job a customer comes in for: what they say is wrong, the work it takes and the parts it uses.
struct Job
{
    const char* problems; // alternatives separated by "|"
    const char* work;     // names of kWorkTypes separated by "|"
    const char* parts;    // names of kPartTemplates separated by "|"
};
// The most frequent jobs first.
extern const std::span<const Job> kJobs;
extern const std::span<const char* const> kWorkDone;

struct Charge
{
    const char* description;
    double from, to;
};
// The most frequent charges first.
extern const std::span<const Charge> kCharges;

extern const std::span<const char* const> kVendorNames;
extern const std::span<const char* const> kVendorKinds;
extern const std::span<const char* const> kTechTitles;

// The sixteen rights in WORKER's column order.
extern const std::span<const char* const> kRights;
// The indexes in kRights of opening and of completing work orders.
constexpr int kOpenWorkOrderRight = 5;
constexpr int kCompleteWorkOrderRight = 6;
struct Role
{
    const char* rights; // one 0/1 per right, in kRights order
};
// A service manager, then service advisors, parts clerks and cashiers in turn.
extern const std::span<const Role> kRoles;

} // namespace rz::demo
