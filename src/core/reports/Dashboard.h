#pragma once

#include "core/base/Money.h"
#include "core/data/DataFolder.h"

#include <QDate>
#include <QDateTime>
#include <QMap>
#include <QString>

namespace rz {

class Session;

namespace reports {

// The shop at a glance, for the Main tab: every figure read in one short consistent view.
struct Dashboard
{
    QMap<int, int> workOrdersByStatus; // open, in progress, the three waiting states and estimates
    Money takenToday;                  // what the revenue sheet calls collections less change, today
    Money takenThisMonth;              // the same from the first of the month to today
    int partsToReorder = 0;            // at or below their reorder point with nothing on order
    int customersInDebt = 0;           // account balance below zero
    Money owedByCustomers;             // what they owe together (a positive amount)
    QDateTime lastBackup;              // the last backup that passed its checks; invalid when none is known
    datafolder::BackupFailure automaticBackupFailure; // the last automatic backup, when it failed
};

// The work order states the Main tab counts, in the order it shows them.
QList<int> dashboardStates();

// Reads the figures as of today; dataFolder is where the backups of this database are recorded (empty for a
// database on a server, whose backups run on the server).
Dashboard readDashboard(Session& session, const QDate& today, const QString& dataFolder);

} // namespace reports
} // namespace rz
