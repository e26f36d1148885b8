#include "gui/maintenance/OptionsWindow.h"

#include "core/base/Catalogue.h"
#include "core/base/Error.h"
#include "core/base/MessageFunnel.h"
#include "core/data/RecordDataset.h"
#include "core/data/Schema.h"
#include "core/data/Session.h"
#include "core/shell/SharedDatasets.h"
#include "core/shell/ShellState.h"
#include "gui/shell/DialogRunner.h"
#include "gui/widgets/CharacterLimit.h"
#include "gui/widgets/OkCancelButtons.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QVBoxLayout>
#include <optional>

namespace rz::gui {

namespace {

constexpr int kCaption = 65;    // "Vozavorav Rozizoda Configuration"
constexpr int kOutletPage = 66; // "Outlet Information"

struct OptionField
{
    const char* label;
    const char* column;
    const char* objectName;
};

// Group "Company Details ", in the order of its labels.
constexpr OptionField kCompanyFields[] = {
    {"Name", "COMPANYNAME", "companyNameLineEdit"},
    {"Address1", "ADDRESS", "address1LineEdit"},
    {"Address2", "ADDRESS2", "address2LineEdit"},
    {"City", "CITY", "cityLineEdit"},
    {"State", "STATE", "stateLineEdit"},
    {"Zip", "ZIP", "zipLineEdit"},
    {"Tel", "PHONE", "telLineEdit"},
    {"Fax", "FAX", "faxLineEdit"},
    {"Email", "EMAIL", "emailLineEdit"},
};

// The two taxes: name and rate.
constexpr OptionField kTaxFields[][2] = {
    {{"Tax 1", "TAX1NAME", "tax1NameLineEdit"}, {"Tax 1 Rate(%)", "TAX1VALUE", "tax1RateLineEdit"}},
    {{"Tax 2", "TAX2NAME", "tax2NameLineEdit"}, {"Tax 2 Rate(%)", "TAX2VALUE", "tax2RateLineEdit"}},
};

// Page "Configure IDs": one group per numbered record, its prefix and its length.
struct IdGroup
{
    const char* title;
    OptionField prefix;
    OptionField length;
};
constexpr IdGroup kIdGroups[] = {
    {"Customers",
     {"Customers Prefix", "PRECUSTOMERS", "customersPrefixLineEdit"},
     {"Customers Length", "LENCUSTOMERS", "customersLengthLineEdit"}},
    {"Vendors",
     {"Vendors Prefix", "PREVENDORS", "vendorsPrefixLineEdit"},
     {"Vendors Length", "LENVENDORS", "vendorsLengthLineEdit"}},
    {"Parts", {"Parts Prefix", "PREPARTS", "partsPrefixLineEdit"}, {"Parts Length", "LENPARTS", "partsLengthLineEdit"}},
    {"Technicians",
     {"Technicians Prefix", "PRETECHNICIANS", "techniciansPrefixLineEdit"},
     {"Technicians Length", "LENTECHNICIANS", "techniciansLengthLineEdit"}},
    {"Purchase Orders",
     {"Purchase Orders Prefix", "PREPORDERS", "purchaseOrdersPrefixLineEdit"},
     {"Purchase Orders Length", "LENPORDERS", "purchaseOrdersLengthLineEdit"}},
    {"Work Order",
     {"Work Order Prefix", "PREWORDERS", "workOrderPrefixLineEdit"},
     {"Work Order Length", "LENWORDERS", "workOrderLengthLineEdit"}},
};

// Page "Other": the labels of the vehicles' custom data fields.
constexpr OptionField kCustomFields[] = {
    {"Data1", "CUSTOMDAT1", "data1LineEdit"}, {"Data2", "CUSTOMDAT2", "data2LineEdit"},
    {"Data3", "CUSTOMDAT3", "data3LineEdit"}, {"Data4", "CUSTOMDAT4", "data4LineEdit"},
    {"Data5", "CUSTOMDAT5", "data5LineEdit"},
};

const QStringList kBusinessTypes = {QStringLiteral("Vehicles"), QStringLiteral("Boats"), QStringLiteral("Ships"),
                                    QStringLiteral("Computers"), QStringLiteral("Airplanes")};

// The label in front of a box: the field's own label without the group's name in front.
QString shortLabel(const OptionField& f, const char* group)
{
    const QString label = QLatin1String(f.label);
    const QString prefix = QLatin1String(group) + QLatin1Char(' ');
    return label.startsWith(prefix) ? label.mid(prefix.size()) : label;
}

} // namespace

OptionsWindow::OptionsWindow(ShellState& state, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_state(state), m_binder(*state.data->optionsData)
{
    setObjectName(QStringLiteral("optionsDialog"));
    setWindowTitle(catalogue::text(kCaption));

    auto* band = new QLabel(catalogue::text(kCaption), this);
    band->setObjectName(QStringLiteral("bandLabel"));
    band->setMinimumHeight(36);
    band->setIndent(12);
    band->setStyleSheet(QStringLiteral("QLabel { color: white; font-weight: bold; background: qlineargradient(x1:0, "
                                       "y1:0, x2:1, y2:0, stop:0 #1c3f73, stop:1 #8fb3e0); }"));

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("pagesTabWidget"));
    m_pages->addTab(buildOutletPage(), catalogue::text(kOutletPage));
    m_pages->addTab(buildIdsPage(), QStringLiteral("Configure IDs"));
    m_pages->addTab(buildOtherPage(), QStringLiteral("Other"));
    m_pages->setCurrentIndex(0);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 9);
    layout->addWidget(band);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(9, 0, 9, 0);
    body->addWidget(m_pages);
    body->addLayout(okCancelButtons(this, [this] { onOk(); }));
    layout->addLayout(body);

    m_binder.load();
    setFixedSize(sizeHint().expandedTo(QSize(520, 0)));
}

QWidget* OptionsWindow::box(const char* column, const QString& caption, const char* objectName, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(objectName));
    const schema::Column* c = m_state.data->optionsData->table().column(QLatin1String(column));
    if (c && c->type == schema::ColumnType::Varchar)
        limitCharacters(edit, c->length);
    else if (c && c->type == schema::ColumnType::Integer)
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), edit));
    else if (c)
        edit->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("[-+]?[0-9]{0,12}([.,][0-9]{0,6})?")), edit));
    m_binder.bind(edit, column, FieldKind::Text, caption);
    return edit;
}

QWidget* OptionsWindow::buildOutletPage()
{
    auto* page = new QWidget(this);
    auto* layout = new QHBoxLayout(page);

    auto* company = new QGroupBox(QStringLiteral("Company Details "), page);
    auto* form = new QFormLayout(company);
    for (const OptionField& f : kCompanyFields)
        form->addRow(QLatin1String(f.label), box(f.column, QLatin1String(f.label), f.objectName, company));
    layout->addWidget(company, 3);

    auto* right = new QVBoxLayout;
    auto* taxes = new QGroupBox(page);
    auto* grid = new QGridLayout(taxes);
    grid->addWidget(new QLabel(QStringLiteral("Tax"), taxes), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Rate(%)"), taxes), 0, 1);
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 2; ++col) {
            const OptionField& f = kTaxFields[row][col];
            grid->addWidget(box(f.column, QLatin1String(f.label), f.objectName, taxes), row + 1, col);
        }
    grid->setColumnStretch(0, 2);
    grid->setColumnStretch(1, 1);
    right->addWidget(taxes);

    auto* business = new QGroupBox(QStringLiteral("Business Type"), page);
    auto* businessLayout = new QVBoxLayout(business);
    auto* list = new QComboBox(business);
    list->setObjectName(QStringLiteral("businessTypeComboBox"));
    list->setEditable(true);
    list->setInsertPolicy(QComboBox::NoInsert);
    list->addItems(kBusinessTypes);
    const schema::Column* c = m_state.data->optionsData->table().column(QStringLiteral("THEBIZTYPE"));
    if (c && c->type == schema::ColumnType::Varchar)
        limitCharacters(list, c->length);
    m_binder.bind(list, "THEBIZTYPE", FieldKind::List, QStringLiteral("Business Type"));
    businessLayout->addWidget(list);
    right->addWidget(business);
    right->addStretch();
    layout->addLayout(right, 2);
    return page;
}

QWidget* OptionsWindow::buildIdsPage()
{
    auto* page = new QWidget(this);
    auto* grid = new QGridLayout(page);
    int i = 0;
    for (const IdGroup& g : kIdGroups) {
        auto* group = new QGroupBox(QLatin1String(g.title), page);
        auto* form = new QFormLayout(group);
        form->addRow(shortLabel(g.prefix, g.title),
                     box(g.prefix.column, QLatin1String(g.prefix.label), g.prefix.objectName, group));
        form->addRow(shortLabel(g.length, g.title),
                     box(g.length.column, QLatin1String(g.length.label), g.length.objectName, group));
        grid->addWidget(group, i / 2, i % 2);
        ++i;
    }
    grid->setRowStretch(3, 1);
    return page;
}

QWidget* OptionsWindow::buildOtherPage()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    auto* group = new QGroupBox(QStringLiteral("Custom Field Names"), page);
    auto* form = new QFormLayout(group);
    for (const OptionField& f : kCustomFields)
        form->addRow(QLatin1String(f.label), box(f.column, QLatin1String(f.label), f.objectName, group));
    layout->addWidget(group);
    layout->addStretch();
    return page;
}

void OptionsWindow::onOk()
{
    const QString refused = m_binder.numberRefusal();
    if (!refused.isEmpty()) {
        // The box with the focus is on one of the pages: show that page.
        for (int i = 0; i < m_pages->count(); ++i)
            if (m_pages->widget(i)->isAncestorOf(focusWidget()))
                m_pages->setCurrentIndex(i);
        m_state.messages->warn(refused);
        return;
    }
    try {
        m_binder.store();
        accept();
    } catch (const rz::Error& e) {
        m_state.messages->warn(e.userMessage());
    }
}

void editOptions(ShellState& state, QWidget* parent)
{
    RecordDataset& options = *state.data->optionsData;
    std::optional<TransactionGuard> guard;
    try {
        guard.emplace(*state.session);
        if (!options.isActive())
            options.open();
        options.refresh();
        if (options.isEmpty())
            throw rz::Error(QStringLiteral("The options of the outlet are missing from the database."));
        options.edit();
        OptionsWindow window(state, parent);
        if (execDialog(window) == QDialog::Accepted) {
            options.post();
            guard->commit();
        } else {
            options.cancel();
            guard->rollback();
        }
    } catch (const rz::Error& e) {
        try {
            if (options.state() != RecordDataset::State::Browse && options.isActive())
                options.cancel();
        } catch (const rz::Error&) {
        }
        guard.reset(); // rolled back before anything is shown
        try {
            options.refresh();
        } catch (const rz::Error&) {
        }
        state.messages->warn(e.userMessage());
    }
}

} // namespace rz::gui
