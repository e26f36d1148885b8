#pragma once

// Messages that several tests expect, written out as the shop sees them, so that a test fails when a text
// changes by a letter.

#include <QString>

namespace rz::test {

inline const QString kIdBlank = QStringLiteral("An id/ref field has been left blank");
inline const QString kRegistrationTaken =
    QStringLiteral("Another vehicle with the same registration number exists in database!");
inline const QString kConfirmDelete = QStringLiteral("Are you sure you want to delete the selected record?");
inline const QString kAddAnother = QStringLiteral("Do you want to add another record?");
inline const QString kIdTaken = QStringLiteral("The ID, CODE or REF you entered already exists!");
inline const QString kKeyTaken = QStringLiteral("The data or key already exists in the database!");
inline const QString kModelYearInvalid = QStringLiteral("The model year you entered is invalid");

} // namespace rz::test
