/*
 * Builds the options window and runs the options command over the single options row. The
 * constructor builds five tab pages: the boxes of the first three come from the constant tables
 * through box(), which limits each box to its column and binds it to the shared options row
 * through m_binder. The backup and start pages read this computer's settings into stored copies
 * and show them. onOk checks the backup page, then the binder's numbers, then stores the row into
 * the dataset. editOptions reads the row, shows the window inside a record edit, and only after a
 * save writes the computer settings that changed.
 */
#include "gui/maintenance/OptionsWindow.h"

#include "core/base/Catalogue.h"
#include "core/base/Error.h"
#include "core/base/MessageFunnel.h"
#include "core/data/DataFolder.h"
#include "core/data/RecordDataset.h"
#include "core/data/Schema.h"
#include "core/data/Session.h"
#include "core/app/RecordCommand.h"
#include "core/app/RunStep.h"
#include "core/app/SharedDatasets.h"
#include "core/app/ShellState.h"
#include "gui/shell/DialogRunner.h"
#include "gui/widgets/CharacterLimit.h"
#include "gui/widgets/OkCancelButtons.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <optional>

namespace rz::gui {

namespace {

// One text box of the options row: the label shown in front of it (also passed to the binder as
// its caption), the row's column it is bound to, and the Qt object name it gets.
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
// buildIdsPage lays these groups out two to a row, so the six groups fill grid rows 0 to 2.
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

// The business type list offers these entries, but the combo box is editable, so any other text
// within the column's length can be typed and is stored as it stands.
const QStringList kBusinessTypes = {QStringLiteral("Vehicles"), QStringLiteral("Boats"), QStringLiteral("Ships"),
                                    QStringLiteral("Computers"), QStringLiteral("Airplanes")};

// The label in front of a box: the field's own label without the group's name in front.
QString shortLabel(const OptionField& f, const char* group)
{
    // The group's title plus one space is the prefix removed: "Customers Prefix" under "Customers"
    // gives "Prefix", and "Purchase Orders Length" under "Purchase Orders" gives "Length".
    const QString label = QLatin1String(f.label);
    const QString prefix = QLatin1String(group) + QLatin1Char(' ');
    // A label that does not start with the group's title and a space is returned whole.
    return label.startsWith(prefix) ? label.mid(prefix.size()) : label;
}

} // namespace

// The binder is built over the shared options row, so state.data->optionsRow must already exist
// when the window is created.
OptionsWindow::OptionsWindow(ShellState& state, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_state(state), m_binder(*state.data->optionsRow)
{
    setObjectName(QStringLiteral("optionsDialog"));
    setWindowTitle(catalogue::text(Text::ConfigurationCaption));

    // A coloured band at the top of the window repeats the window title in white bold text.
    auto* band = new QLabel(catalogue::text(Text::ConfigurationCaption), this);
    band->setObjectName(QStringLiteral("bandLabel"));
    band->setMinimumHeight(36);
    band->setIndent(12);
    band->setStyleSheet(QStringLiteral("QLabel { color: white; font-weight: bold; background: qlineargradient(x1:0, "
                                       "y1:0, x2:1, y2:0, stop:0 #1c3f73, stop:1 #8fb3e0); }"));

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("pagesTabWidget"));
    // The tabs are added in this order; building the backup page also sets m_backupPage, which
    // onOk switches to when the backup settings are refused.
    m_pages->addTab(buildOutletPage(), catalogue::text(Text::OutletInformationPage));
    m_pages->addTab(buildIdsPage(), QStringLiteral("Configure IDs"));
    m_pages->addTab(buildOtherPage(), QStringLiteral("Other"));
    m_pages->addTab(buildBackupPage(), QStringLiteral("Backups"));
    m_pages->addTab(buildStartPage(), QStringLiteral("Start and Exit"));
    m_pages->setCurrentIndex(0);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 9);
    layout->addWidget(band);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(9, 0, 9, 0);
    body->addWidget(m_pages);
    body->addLayout(okCancelButtons(this, [this] { onOk(); }));
    layout->addLayout(body);

    // Each build function binds its boxes as it creates them, so the row's values are loaded only
    // after every page exists; loading earlier would leave later boxes empty.
    m_binder.load();
    // The window is fixed at its size hint, widened to at least 520 pixels if the hint is
    // narrower.
    setFixedSize(sizeHint().expandedTo(QSize(520, 0)));
}

QWidget* OptionsWindow::box(const char* column, const QString& caption, const char* objectName, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(objectName));
    // The column is looked up in the options table's schema; if the column is not found, the box
    // gets neither a length limit nor a validator.
    const schema::Column* c = m_state.data->optionsRow->table().column(QLatin1String(column));
    // Varchar columns are cut to their length; Integer columns take at most 9 digits, so the
    // largest value is 999999999, which still fits a 32-bit int; every other type takes an
    // optional sign, up to 12 digits and an optional fraction of up to 6 digits after "." or ",",
    // so "-12,5" is accepted.
    if (c && c->type == schema::ColumnType::Varchar)
        limitCharacters(edit, c->length);
    else if (c && c->type == schema::ColumnType::Integer)
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), edit));
    else if (c)
        edit->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("[-+]?[0-9]{0,12}([.,][0-9]{0,6})?")), edit));
    // Every box is bound as text, whatever its column type; the binder's numberRefusal is what
    // checks the numbers on OK.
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
    // The company group and the right-hand column share the page width 3 to 2.
    layout->addWidget(company, 3);

    auto* right = new QVBoxLayout;
    auto* taxes = new QGroupBox(page);
    auto* grid = new QGridLayout(taxes);
    grid->addWidget(new QLabel(QStringLiteral("Tax"), taxes), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Rate(%)"), taxes), 0, 1);
    // Row 0 of the grid holds the "Tax" and "Rate(%)" headings, so the tax table's row r goes to
    // grid row r + 1, with names in column 0 and rates in column 1.
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 2; ++col) {
            const OptionField& f = kTaxFields[row][col];
            grid->addWidget(box(f.column, QLatin1String(f.label), f.objectName, taxes), row + 1, col);
        }
    // The name column gets twice the stretch of the rate column.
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
    // The business type column is looked up the same way as in box(); the length limit applies
    // only when it is a Varchar column.
    const schema::Column* c = m_state.data->optionsRow->table().column(QStringLiteral("THEBIZTYPE"));
    if (c && c->type == schema::ColumnType::Varchar)
        limitCharacters(list, c->length);
    // Bound as a list rather than text, unlike every box made by box().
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
        // The form shows the shortened label, while the binder gets the full label as its caption,
        // so the caption still names the group.
        form->addRow(shortLabel(g.prefix, g.title),
                     box(g.prefix.column, QLatin1String(g.prefix.label), g.prefix.objectName, group));
        form->addRow(shortLabel(g.length, g.title),
                     box(g.length.column, QLatin1String(g.length.label), g.length.objectName, group));
        // The running index places the groups: group 3 (Technicians) goes to row 1, column 1.
        grid->addWidget(group, i / 2, i % 2);
        ++i;
    }
    // Row 3 is empty and takes the spare height, which keeps the three rows of groups at the top
    // of the page.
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

QWidget* OptionsWindow::buildBackupPage()
{
    // This stored copy is what backupRefusal and editOptions compare the page against.
    m_storedBackup = backup::RotationSettings::load();
    const backup::RotationSettings& settings = m_storedBackup;
    m_backupPage = new QWidget(this);
    auto* layout = new QVBoxLayout(m_backupPage);
    auto* group = new QGroupBox(QStringLiteral("Automatic Backups of This Computer"), m_backupPage);
    auto* form = new QFormLayout(group);

    auto* folderRow = new QHBoxLayout;
    // The folder is shown with native separators; backupSettings turns them back before comparing
    // or saving.
    m_backupFolder = new QLineEdit(QDir::toNativeSeparators(settings.folder), group);
    m_backupFolder->setObjectName(QStringLiteral("backupFolderLineEdit"));
    auto* browse = new QPushButton(QStringLiteral("Browse..."), group);
    browse->setObjectName(QStringLiteral("browseBackupFolderPushButton"));
    // Without this, Browse could become the dialog's default button when focused, and pressing
    // Enter would open the folder dialog instead of reaching OK.
    browse->setAutoDefault(false);
    connect(browse, &QPushButton::clicked, this, [this] { browseBackupFolder(); });
    folderRow->addWidget(m_backupFolder, 1);
    folderRow->addWidget(browse);
    form->addRow(QStringLiteral("Folder"), folderRow);

    m_backupWhenClosing = new QCheckBox(QStringLiteral("Back up when the program closes"), group);
    m_backupWhenClosing->setObjectName(QStringLiteral("backupWhenClosingCheckBox"));
    m_backupWhenClosing->setChecked(settings.whenClosing);
    form->addRow(m_backupWhenClosing);
    m_backupAtFirstStart = new QCheckBox(QStringLiteral("Back up at the first start of each day"), group);
    m_backupAtFirstStart->setObjectName(QStringLiteral("backupAtFirstStartCheckBox"));
    m_backupAtFirstStart->setChecked(settings.atFirstStartOfDay);
    form->addRow(m_backupAtFirstStart);

    m_backupKeep = new QSpinBox(group);
    m_backupKeep->setObjectName(QStringLiteral("backupKeepSpinBox"));
    // QSpinBox clamps setValue into this range, so a stored count outside it is shown, and
    // returned by backupSettings, as the nearest bound.
    m_backupKeep->setRange(backup::RotationSettings::kLeastKept, backup::RotationSettings::kMostKept);
    m_backupKeep->setValue(settings.keep);
    form->addRow(QStringLiteral("Backups to keep"), m_backupKeep);

    auto* note = new QLabel(QStringLiteral("Each automatic backup is a checked archive named by its date and time; "
                                           "once a new one has passed its check, the oldest beyond this number are "
                                           "removed. Other files in the folder are never touched."),
                            group);
    note->setWordWrap(true);
    form->addRow(note);
    layout->addWidget(group);
    layout->addStretch();
    return m_backupPage;
}

QWidget* OptionsWindow::buildStartPage()
{
    // Stored copy compared with startSettings() by editOptions to decide whether to save.
    m_storedStart = startup::StartSettings::load();
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    auto* group = new QGroupBox(QStringLiteral("Start and Exit on This Computer"), page);
    auto* boxes = new QVBoxLayout(group);
    m_askDatabase = new QCheckBox(QStringLiteral("Ask at each start whether to open the demonstration or the "
                                                 "outlet's data"),
                                  group);
    m_askDatabase->setObjectName(QStringLiteral("askDatabaseCheckBox"));
    // The box is the inverse of the stored flag: checked means ask at each start, which is stored
    // as alwaysOpenData false.
    m_askDatabase->setChecked(!m_storedStart.alwaysOpenData);
    boxes->addWidget(m_askDatabase);
    m_feedbackAtExit = new QCheckBox(QStringLiteral("Show the feedback window when the program closes"), group);
    m_feedbackAtExit->setObjectName(QStringLiteral("feedbackAtExitCheckBox"));
    m_feedbackAtExit->setChecked(m_storedStart.feedbackAtExit);
    boxes->addWidget(m_feedbackAtExit);
    layout->addWidget(group);
    layout->addStretch();
    return page;
}

startup::StartSettings OptionsWindow::startSettings() const
{
    startup::StartSettings s;
    s.alwaysOpenData = !m_askDatabase->isChecked();
    s.feedbackAtExit = m_feedbackAtExit->isChecked();
    return s;
}

void OptionsWindow::browseBackupFolder()
{
    // A non-native dialog that lists and returns folders only.
    QFileDialog dialog(this, QStringLiteral("Folder for the Automatic Backups"));
    dialog.setObjectName(QStringLiteral("backupFolderDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    const QString current = QDir::fromNativeSeparators(m_backupFolder->text().trimmed());
    // Opens at the typed folder when it names an existing directory, otherwise at the documents
    // folder.
    dialog.setDirectory(!current.isEmpty() && QFileInfo(current).isDir() ? current : datafolder::documentsFolder());
    // The text changes only when the dialog is accepted with a selection; Cancel keeps what was
    // typed.
    if (execDialog(dialog) == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        m_backupFolder->setText(QDir::toNativeSeparators(dialog.selectedFiles().first()));
}

backup::RotationSettings OptionsWindow::backupSettings() const
{
    backup::RotationSettings s;
    const QString folder = QDir::fromNativeSeparators(m_backupFolder->text().trimmed());
    // An empty folder stays empty; any other is made absolute and cleaned, so
    // "D:/Backups/../Saves/" becomes "D:/Saves", and a relative name is resolved against the
    // program's current directory.
    s.folder = folder.isEmpty() ? QString() : QDir::cleanPath(QDir(folder).absolutePath());
    s.whenClosing = m_backupWhenClosing->isChecked();
    s.atFirstStartOfDay = m_backupAtFirstStart->isChecked();
    s.keep = m_backupKeep->value();
    return s;
}

QString OptionsWindow::backupRefusal() const
{
    const backup::RotationSettings s = backupSettings();
    if (s == m_storedBackup)
        return {}; // unchanged: a drive unplugged for now does not hold up the other options
    // An empty folder is refused only when at least one automatic backup is switched on; with both
    // off, it is accepted.
    if (s.folder.isEmpty())
        return s.whenClosing || s.atFirstStartOfDay
                   ? QStringLiteral("Please choose the folder for the automatic backups.")
                   : QString();
    // A non-empty folder must exist as a directory now; the message shows it with native
    // separators.
    if (!QFileInfo(s.folder).isDir())
        return QStringLiteral("The backup folder %1 does not exist.").arg(QDir::toNativeSeparators(s.folder));
    return {};
}

void OptionsWindow::onOk()
{
    // The backup page is checked first, then the numbers, and the row is stored only when both
    // pass, so a refusal leaves the dataset's row untouched.
    const QString backupProblem = backupRefusal();
    if (!backupProblem.isEmpty()) {
        // Shows the Backups tab and puts the cursor in the folder box before the warning.
        m_pages->setCurrentWidget(m_backupPage);
        m_backupFolder->setFocus();
        m_state.messages->warn(backupProblem);
        return;
    }
    const QString refused = m_binder.numberRefusal();
    if (!refused.isEmpty()) {
        // The box with the focus is on one of the pages: show that page.
        for (int i = 0; i < m_pages->count(); ++i)
            if (m_pages->widget(i)->isAncestorOf(focusWidget()))
                m_pages->setCurrentIndex(i);
        m_state.messages->warn(refused);
        return;
    }
    // The window is accepted only when storing the boxes into the row succeeds; otherwise runStep
    // receives the message funnel and the window stays open.
    if (runStep(*m_state.messages, [this] { m_binder.store(); }))
        accept();
}

void editOptions(ShellState& state, QWidget* parent)
{
    RecordDataset& options = *state.data->optionsRow;
    // An inactive dataset is opened first; refresh then reads the row as it is stored now, and an
    // empty dataset throws, so runStep fails and no window is shown.
    if (!runStep(*state.messages, [&] {
            if (!options.isActive())
                options.open();
            options.refresh();
            if (options.isEmpty())
                throw rz::Error(QStringLiteral("The options of the outlet are missing from the database."));
        }))
        return;
    // This computer's settings are kept outside the database: saved once the row is, and only when changed.
    std::optional<backup::RotationSettings> backupSettings;
    std::optional<startup::StartSettings> startSettings;
    // The window is built each time the record command calls this lambda; settings are captured
    // only after OK, and only when they differ from what the window loaded.
    const auto showWindow = [&] {
        OptionsWindow window(state, parent);
        if (execDialog(window) != QDialog::Accepted)
            return false;
        if (window.backupSettings() != window.storedBackupSettings())
            backupSettings = window.backupSettings();
        if (window.startSettings() != window.storedStartSettings())
            startSettings = window.startSettings();
        return true;
    };
    // Any outcome other than Saved returns before the computer settings are written.
    if (RecordCommand{.session = *state.session, .messages = *state.messages, .dataset = options, .window = showWindow}
            .edit({}) != RecordCommand::Outcome::Saved)
        return;
    // The computer settings are saved only after the row has been saved, and each one only if it
    // changed.
    if (backupSettings)
        backupSettings->save();
    if (startSettings)
        startSettings->save();
}

} // namespace rz::gui
