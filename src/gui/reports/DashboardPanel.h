#pragma once

#include "core/reports/Dashboard.h"

#include <QPointer>
#include <QThreadPool>
#include <QWidget>

class QLabel;
class QPushButton;

namespace rz::gui {

class MainWindow;

// The Main tab's view of the shop at a glance: the work orders by state (a click shows the Work Orders page
// with only those), today's and this month's takings, the parts to reorder (a click opens the suggested order
// list), what customers owe (a click runs "Customers In Debt") and the last good backup, in warning colours
// when it is older than a week or unknown; when the last automatic backup failed, that failure and its reason. The
// figures are read on a worker thread through a connection of their own, after each command and on the page timer; the
// window never waits for them.
class DashboardPanel : public QWidget
{
    Q_OBJECT
public:
    explicit DashboardPanel(MainWindow& main, QWidget* parent = nullptr);

    // Reads the figures again (at most one reading at a time; a request during one reads once more after it).
    void refresh();
    bool isReading() const { return m_reading; }
    // Waits until no reading holds a connection to the database (before the database is replaced or closed).
    void waitUntilRead() { m_pool.waitForDone(); }
    const reports::Dashboard& figures() const { return m_figures; }

signals:
    void refreshed();

private:
    void show(const reports::Dashboard& d);
    void readingFailed(const QString& message);

    MainWindow& m_main;
    QThreadPool m_pool; // one reading at a time, each on a connection of its own
    reports::Dashboard m_figures;
    bool m_reading = false;
    bool m_again = false;
    QList<QPushButton*> m_states;
    QPushButton* m_today = nullptr;
    QPushButton* m_month = nullptr;
    QPushButton* m_reorder = nullptr;
    QPushButton* m_debt = nullptr;
    QLabel* m_backup = nullptr;
};

} // namespace rz::gui
