#pragma once

#include "core/workorders/LineRules.h"
#include "gui/workorders/WorkOrderLinesPage.h"

#include <QDialog>
#include <QHash>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace rz {
class RecordDataset;
struct ShellState;
} // namespace rz

namespace rz::gui {

class ChoiceGroup;
class WorkOrderPaymentPage;

// The work order window, on the current row of the shared work order dataset, which the opening
// command has put into insert state (a new work order: only the customer, the vehicle and the problem, and
// "Next") or edit state (every page). Lines and account changes made from the window go into the command's
// transaction; OK leaves the row ready to post.
class WorkOrderWindow : public QDialog
{
    Q_OBJECT
public:
    enum Page { CustomerPage, PartsPage, LaborPage, ToolsPage, MiscPage, PaymentPage };
    // What a new document is: a work order, or an estimate that stays one through its lines.
    enum class Document { WorkOrder, Estimate };

    explicit WorkOrderWindow(ShellState& shell, QWidget* parent = nullptr, Document document = Document::WorkOrder);
    ~WorkOrderWindow() override;

    // A completed, voided or estimate work order: everything shown, nothing changeable, the window can only be
    // cancelled. Called between creating the window and showing it.
    void setViewOnly();
    bool isViewOnly() const { return m_viewOnly; }
    class VehicleHistoryPanel* history() const { return m_history; }
    bool isNewWorkOrder() const { return m_new; }
    // What "Print Work Order" runs: the main window's print command.
    void setPrintCommand(std::function<void()> print) { m_print = std::move(print); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildHeader();
    QWidget* buildCustomerPage();
    void buildLinePages();
    void loadCustomer();
    void showVehicle();
    void chooseCustomer();
    void chooseVehicle();
    void partsRule();
    void laborRule();
    void miscRule();
    void computeTotals();
    void writeStatus();
    void onLaborButton(WorkOrderLinesPage::Button which);
    void onPartsButton(WorkOrderLinesPage::Button which);
    void onMiscButton(WorkOrderLinesPage::Button which);
    void accept() override;
    int workid() const;
    int statusShown() const;
    void showStatus(int code);
    // The lines move the status shown: not for an estimate, not in view only.
    bool linesDecideStatus() const;

    ShellState& m_shell;
    RecordDataset& m_row;
    bool m_new;
    bool m_viewOnly = false;
    class VehicleHistoryPanel* m_history = nullptr;
    bool m_shown = false;
    workorders::LineSummary m_parts;
    workorders::LineSummary m_labor;
    workorders::LineSummary m_misc;
    std::function<void()> m_print;

    QWidget* m_header = nullptr;
    QLineEdit* m_id = nullptr;
    QComboBox* m_status = nullptr;
    QTabWidget* m_pages = nullptr;
    QHash<QString, QLineEdit*> m_customerBoxes; // by column of the customer statement
    QHash<QString, QLineEdit*> m_otherPhones;   // home and mobile, beside the work number
    QHash<QString, QLineEdit*> m_vehicleBoxes;  // by lookup field of the work order row
    ChoiceGroup* m_sex = nullptr;
    QPushButton* m_customerButton = nullptr;
    QPushButton* m_vehicleButton = nullptr;
    QPlainTextEdit* m_problem = nullptr;
    WorkOrderLinesPage* m_partsPage = nullptr;
    WorkOrderLinesPage* m_laborPage = nullptr;
    WorkOrderLinesPage* m_miscPage = nullptr;
    WorkOrderPaymentPage* m_payment = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_printButton = nullptr;
};

} // namespace rz::gui
