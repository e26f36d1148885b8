#pragma once

#include "core/reports/DateRange.h"

#include <QWidget>

class QDateEdit;
class QListWidget;

namespace rz::gui {

class ChoiceGroup;
class MainWindow;

// The Reports page: the date range at the left, the report list at the right. A press on an entry checks the
// right to view reports (on every press, even beside the entries) and runs that report with the range chosen.
class ReportsLauncher : public QWidget
{
    Q_OBJECT
public:
    explicit ReportsLauncher(MainWindow& main, QWidget* parent = nullptr);

    // The entries of the report list, in their order.
    static QStringList entries();

    reports::RangeChoice choice() const;
    void setChoice(reports::RangeChoice choice);
    QDateEdit* fromPicker() const { return m_from; }
    QDateEdit* toPicker() const { return m_to; }
    QListWidget* list() const { return m_list; }

    // A press on the list: the rights check, then the entry at index (-1: beside the entries).
    void press(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void chosen(int index);
    void run(int index);

    MainWindow& m_main;
    ChoiceGroup* m_choice = nullptr;
    QDateEdit* m_from = nullptr;
    QDateEdit* m_to = nullptr;
    QListWidget* m_list = nullptr;
};

} // namespace rz::gui
