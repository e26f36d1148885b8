/*
 * Builds the vendor dialog over the current row of the shared vendor dataset. Every box, the notes
 * included, is bound through a RecordBinder from kMainFields, so the constructor only opens the
 * record, loads the binder and focuses the ID. On OK, vendorRefusal checks the ID and the name,
 * the boxes are stored into the row, and settleVendor is called. Posting stays with the calling
 * command.
 */
#include "gui/inventory/VendorWindow.h"

#include "core/base/Catalogue.h"
#include "core/base/Error.h"
#include "core/base/MessageFunnel.h"
#include "core/data/RecordDataset.h"
#include "core/inventory/Vendors.h"
#include "core/shell/SharedDatasets.h"
#include "core/shell/ShellState.h"
#include "gui/widgets/OkCancelButtons.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QVBoxLayout>

namespace rz::gui {

namespace {

// Page "Main", in the order of its labels.
constexpr FieldSpec kMainFields[] = {
    {127, "ID", FieldKind::Text, "idLineEdit"},
    {128, "NAME", FieldKind::Text, "nameLineEdit"},
    {129, "ACCNUM", FieldKind::Text, "accountNumberLineEdit"},
    {130, "ADDRESS1", FieldKind::Text, "address1LineEdit"},
    {131, "ADDRESS2", FieldKind::Text, "address2LineEdit"},
    {132, "CITY", FieldKind::Text, "cityLineEdit"},
    {133, "STATE", FieldKind::Text, "stateLineEdit"},
    {134, "ZIP", FieldKind::Text, "zipLineEdit"},
    {135, "TEL1", FieldKind::Text, "tel1LineEdit"},
    {136, "TEL2", FieldKind::Text, "tel2LineEdit"},
    {137, "FAX", FieldKind::Text, "faxLineEdit"},
    {138, "CONTACTNAME", FieldKind::Text, "contactNameLineEdit"},
    {139, "EMAIL", FieldKind::Text, "emailLineEdit"},
    {140, "WEBSITE", FieldKind::Text, "websiteLineEdit"},
    {static_cast<int>(Text::TaxIdCaption), "TAXID", FieldKind::Text, "taxIdLineEdit"},
};

} // namespace

// m_binder is built from m_vendors, which the header declares before it.
VendorWindow::VendorWindow(ShellState& state, QWidget* parent)
    : QDialog(parent), m_state(state), m_vendors(*state.data->vendorsData), m_binder(m_vendors)
{
    setObjectName(QStringLiteral("vendorDialog"));
    setWindowTitle(catalogue::text(Text::VendorsCaption));

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("pagesTabWidget"));
    m_pages->addTab(buildMainPage(), catalogue::text(Text::MainPage));
    auto* notes = new QPlainTextEdit(m_pages);
    notes->setObjectName(QStringLiteral("notesPlainTextEdit"));
    // The vendor memo column is NOTE, unlike the NOTES column used for technicians.
    m_binder.bind(notes, "NOTE", FieldKind::Memo);
    m_pages->addTab(notes, catalogue::text(Text::MemoPage));
    m_pages->setCurrentIndex(0);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    layout->addLayout(okCancelButtons(this, [this] { onOk(); }));
    resize(480, sizeHint().height()); // room for a web address or an e-mail at a glance

    // Must run before load(): it sets up the row that the binder then reads.
    inventory::openVendorRecord(m_state);
    m_binder.load();
    m_id->setFocus();
}

// Each spec's caption is a catalogue entry, turned into the label text; the rows follow the table
// order.
QWidget* VendorWindow::buildMainPage()
{
    auto* page = new QWidget(this);
    auto* form = new QFormLayout(page);
    for (const FieldSpec& f : kMainFields)
        form->addRow(catalogue::text(f.caption), m_binder.add(f, page));
    // onOk uses both boxes, found by object name. Renaming either entry in kMainFields leaves its
    // pointer null.
    m_id = page->findChild<QLineEdit*>(QStringLiteral("idLineEdit"));
    m_name = page->findChild<QLineEdit*>(QStringLiteral("nameLineEdit"));
    return page;
}

void VendorWindow::onOk()
{
    try {
        const QString refused = inventory::vendorRefusal(*m_state.helpers, m_id->text(), m_name->text(),
                                                         m_vendors.value(QStringLiteral("VENID")));
        if (!refused.isEmpty()) {
            m_pages->setCurrentIndex(0);
            (refused == catalogue::text(Text::VendorNameBlank) ? m_name : m_id)->setFocus();
            m_state.messages->warn(refused);
            return;
        }
        m_binder.store();
        inventory::settleVendor(*m_state.session, m_vendors);
        accept();
    } catch (const rz::Error& e) {
        // A data error keeps the dialog open so that the user can correct the row or cancel.
        m_state.messages->warn(e.userMessage());
    }
}

} // namespace rz::gui
