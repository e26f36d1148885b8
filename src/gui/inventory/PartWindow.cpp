/*
 * Builds and runs the part window, a tabbed dialog over the current row of the shared parts
 * dataset, with a main page, a picture page and a memo page. The constructor builds every page
 * first, then opens the record with openPartRecord, loads the bound boxes through RecordBinder,
 * recomputes the markup from the stored prices and fills the price boxes, lookups, last-used date
 * and picture itself. Most boxes belong to the binder; the four price boxes belong to the window,
 * which writes a price to the row when its box loses focus and derives the selling price or markup
 * from the other. onOk checks the part number, the numbers and the lead time in that order, stores
 * everything and calls settlePart before accepting; any rz::Error becomes a warning and leaves the
 * window open.
 */
#include "gui/inventory/PartWindow.h"

#include "core/base/Catalogue.h"
#include "core/base/Characters.h"
#include "core/base/Clock.h"
#include "core/base/Error.h"
#include "core/base/MessageFunnel.h"
#include "core/base/Money.h"
#include "core/base/NumberInput.h"
#include "core/data/RecordDataset.h"
#include "core/inventory/PartRules.h"
#include "core/app/SharedDatasets.h"
#include "core/app/ShellState.h"
#include "gui/dialogs/Pickers.h"
#include "gui/inventory/CatalogueLists.h"
#include "gui/inventory/LookupBox.h"
#include "gui/shell/DialogRunner.h"
#include "gui/widgets/OkCancelButtons.h"

#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <map>

namespace rz::gui {

namespace {

// The labels of the Main page in their order of creation; each is named "label" and its entry's number.
constexpr Text kLabels[] = {
    Text::PartIdCaption,           Text::PartNameCaption,     Text::PartVendorCaption,   Text::PartCategoryCaption,
    Text::PartManufacturerCaption, Text::PartLocationCaption, Text::BoughtOnCaption,     Text::LastUsedCaption,
    Text::InStockCaption,          Text::CostPriceCaption,    Text::MarkupCaption,       Text::SellingPriceCaption,
    Text::WholesalePriceCaption,   Text::SpecialTaxCaption,   Text::StockMinimumCaption, Text::StockMaximumCaption,
    Text::ReorderPointCaption,     Text::OnOrderCaption,      Text::OnHoldCaption,       Text::TotalSoldCaption,
};

// The Main page's boxes that the binder keeps: the part number, the name, the date bought and the quantities.
constexpr FieldSpec kIdField = {Text::PartIdCaption, "ID", FieldKind::Text, "idLineEdit"};
constexpr FieldSpec kNameField = {Text::PartNameCaption, "DESCRIPTION", FieldKind::Text, "descriptionLineEdit"};
constexpr FieldSpec kBoughtField = {Text::BoughtOnCaption, "DATEBOUGHT", FieldKind::Date, "boughtDateEdit"};
// Their order fixes each box's index in the quantities array of buildMainPage, where the quantity
// lambda finds a box by its column.
constexpr FieldSpec kQuantityFields[] = {
    {Text::InStockCaption, "QTY", FieldKind::Text, "inStockLineEdit"},
    {Text::SpecialTaxCaption, "TAX", FieldKind::Text, "taxLineEdit"},
    {Text::StockMinimumCaption, "MINIMUM", FieldKind::Text, "minimumLineEdit"},
    {Text::StockMaximumCaption, "MAXIMUM", FieldKind::Text, "maximumLineEdit"},
    {Text::ReorderPointCaption, "REORDER", FieldKind::Text, "reorderLineEdit"},
    {Text::OnOrderCaption, "ONORDER", FieldKind::Text, "onOrderLineEdit"},
    {Text::OnHoldCaption, "ONHOLD", FieldKind::Text, "onHoldLineEdit"},
    {Text::TotalSoldCaption, "SOLD", FieldKind::Text, "soldLineEdit"},
};

// The price boxes, which the window keeps itself: they show money as "####0.00" and price each other.
struct PriceSpec
{
    // Named in the refusal that priceRefusal returns for a box that holds no number.
    Text caption;
    const char* column;
    // True for amounts read and shown through Money; false for the markup, which is read as a
    // plain number.
    bool money;
    const char* objectName;
};
// The order counts: buildMainPage assigns the boxes to m_cost, m_markup, m_sell and m_wholesale by
// position, so reordering these entries swaps those members.
constexpr PriceSpec kPrices[] = {
    {Text::CostPriceCaption, "COST", true, "costLineEdit"},
    {Text::MarkupCaption, "MARKUP", false, "markupLineEdit"},
    {Text::SellingPriceCaption, "SELL", true, "sellLineEdit"},
    {Text::WholesalePriceCaption, "WHOLESALE", true, "wholesaleLineEdit"},
};

// Has no catalogue entry; it is also handed to the binder as the caption its messages use for the
// lead-time box.
const QString kLeadTimeCaption = QStringLiteral("Lead Time(days)");
// Stands for "no date" in the hidden last-used picker: it is the picker's minimum, is shown when
// DATELAST is null, and onOk turns it back into null.
const QDate kNoDate(1800, 1, 1);

// Matches a widget to its price rule by object name; a null widget or any other box gives nullptr,
// which is how onOk and priceLeft tell price boxes from the rest.
const PriceSpec* priceSpec(const QObject* box)
{
    for (const PriceSpec& p : kPrices)
        if (box && box->objectName() == QLatin1String(p.objectName))
            return &p;
    return nullptr;
}

// What a price box holds: the amount (money to the cent), nothing when it holds no number.
std::optional<QVariant> priceValue(const PriceSpec& rule, const QString& text)
{
    // The markup is returned as numberFromText gives it; callers store a null variant found inside
    // as 0.0.
    if (!rule.money)
        return numberFromText(text, false);
    // Nothing when the text is not an amount, so the caller leaves the row alone.
    const std::optional<Money> m = Money::fromText(text);
    return m ? std::optional<QVariant>(m->toVariant()) : std::nullopt;
}

} // namespace

// The minimum size keeps the area visible with no picture; the expanding policy lets it take
// whatever room the page has.
PictureView::PictureView(QWidget* parent) : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
    setMinimumSize(320, 240);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void PictureView::setPicture(const QImage& image)
{
    // A null image leaves a null pixmap, which makes rescale clear the label.
    m_picture = image.isNull() ? QPixmap() : QPixmap::fromImage(image);
    rescale();
}

void PictureView::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    // Rescaled on every resize so the pixmap follows the area instead of keeping its first size.
    rescale();
}

void PictureView::rescale()
{
    if (m_picture.isNull()) {
        clear();
        return;
    }
    // Never larger than the picture itself, never distorted.
    const QSize room = size().boundedTo(m_picture.size());
    // A 1600x1200 picture in a 400x400 area gets room 400x400 and is drawn at 400x300; a 200x100
    // picture in the same area gets room 200x100 and is drawn at its own size.
    setPixmap(m_picture.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

// The order of the steps matters: the pages and the binder's boxes must exist before the record is
// opened and loaded, and the price boxes are filled only after the markup is settled.
PartWindow::PartWindow(ShellState& state, QWidget* parent)
    : QDialog(parent), m_state(state), m_parts(*state.data->parts), m_binder(m_parts)
{
    setObjectName(QStringLiteral("partDialog"));
    setWindowTitle(catalogue::text(Text::PartsForm));

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("pagesTabWidget"));
    m_pages->addTab(buildMainPage(), catalogue::text(Text::MainPage));
    m_pages->addTab(buildPicturePage(), catalogue::text(Text::PicturePage));
    auto* memo = new QPlainTextEdit(m_pages);
    memo->setObjectName(QStringLiteral("memoPlainTextEdit"));
    m_binder.bind(memo, "NOTE", FieldKind::Memo);
    m_pages->addTab(memo, catalogue::text(Text::MemoPage));
    m_pages->setCurrentIndex(0);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    layout->addLayout(okCancelButtons(this, [this] { onOk(); }));

    // Opening: the key generator is brought up to the table, and a new part gets its proposed number, "New" and zeros.
    const QDate today = clock::today();
    // The returned flag tells a new part from an existing one; it only chooses the last-used date
    // below.
    const bool isNew = inventory::openPartRecord(*m_state.session, m_parts, today);
    // Loads after openPartRecord so a new part's proposed number and defaults reach the boxes.
    m_binder.load();
    // ISNEW counts from 1 and the group from 0: an ISNEW of 2 selects the second button.
    m_status->setCurrentIndex(m_parts.value(QStringLiteral("ISNEW")).toInt() - 1);
    // When partConditionName gives no name for the stored value, the group shows no choice at all.
    if (partConditionName(m_parts.value(QStringLiteral("ISNEW"))).isEmpty())
        m_status->clearChoice();
    // The markup as the prices stand (a receipt may have brought a new cost); "&Ok" keeps what is shown.
    const QVariant storedMarkup = m_parts.value(QStringLiteral("MARKUP"));
    const QVariant markup = inventory::markupOfStoredPrices(m_parts.value(QStringLiteral("COST")),
                                                            m_parts.value(QStringLiteral("SELL")), storedMarkup);
    // Written only when the recomputed markup differs from the stored one.
    if (markup != storedMarkup)
        m_parts.setValue(QStringLiteral("MARKUP"), markup);
    // showPrice also records the shown text, which storePrices and priceLeft later compare to tell
    // an edited box.
    for (const PriceSpec& p : kPrices)
        showPrice(findChild<QLineEdit*>(QLatin1String(p.objectName)), m_parts.value(QLatin1String(p.column)));
    showLookups();
    // "Last used" is kept by the work orders; its picker is hidden, and a date is written back only when the
    // picker was changed.
    const QVariant lastUsed = m_parts.value(QStringLiteral("DATELAST"));
    // A new part proposes today; a stored null shows kNoDate; otherwise the stored date.
    m_lastUsed->setDate(isNew ? today : (lastUsed.isNull() ? kNoDate : lastUsed.toDate()));
    // Remembered so onOk writes DATELAST only when the picker's date changed.
    m_lastUsedAtOpening = m_lastUsed->date();
    showPictureFile(m_parts.value(QStringLiteral("PICTURE")).toString());
    // Opens with the part number focused.
    m_id->setFocus();
}

QWidget* PartWindow::buildMainPage()
{
    auto* page = new QWidget(this);
    // Keyed by catalogue entry so later code can fetch each label; label() uses at(), which throws
    // for an entry missing from kLabels.
    std::map<Text, QLabel*> labels;
    for (const Text entry : kLabels) {
        auto* shown = new QLabel(catalogue::text(entry), page);
        shown->setObjectName(QStringLiteral("label%1").arg(static_cast<int>(entry)));
        labels[entry] = shown;
    }
    const auto label = [&](Text entry) { return labels.at(entry); };
    auto* leadTimeLabel = new QLabel(kLeadTimeCaption, page);
    leadTimeLabel->setObjectName(QStringLiteral("leadTimeLabel"));

    // Two columns of their own: the part and where it comes from at the left, stock and prices at the right.
    auto* columns = new QHBoxLayout(page);
    auto* grid = new QGridLayout;
    auto* figures = new QGridLayout;
    // The left column takes three parts of the width, the right two, with 12 pixels between.
    columns->addLayout(grid, 3);
    columns->addSpacing(12);
    columns->addLayout(figures, 2);
    // Column 0 goes to the left grid and any other column to the right one; each row holds the
    // caption at 0 and the box at 1, and the buddy lets the caption's mnemonic focus the box.
    const auto place = [&](int row, int column, QLabel* caption, QWidget* field) {
        QGridLayout* side = column == 0 ? grid : figures;
        side->addWidget(caption, row, 0);
        side->addWidget(field, row, 1);
        caption->setBuddy(field);
    };
    // Always the left grid; a layout cannot be a buddy, so the caller sets the buddy on the box
    // itself.
    const auto placeLayout = [&](int row, QLabel* caption, QLayout* fields) {
        grid->addWidget(caption, row, 0);
        grid->addLayout(fields, row, 1);
    };

    // The cast relies on a text field coming back from the binder as a line edit.
    m_id = static_cast<QLineEdit*>(m_binder.add(kIdField, page));
    place(0, 0, label(Text::PartIdCaption), m_id);
    place(1, 0, label(Text::PartNameCaption), m_binder.add(kNameField, page));

    // One lookup row; box points at the member that receives the created LookupBox.
    struct Related
    {
        Text caption;
        LookupBox** box;
        inventory::Lookup list;
        const char* column;
        const char* boxName;
        const char* buttonName;
    };
    const Related related[] = {
        {Text::PartVendorCaption, &m_vendor, inventory::Lookup::Vendors, "VENID", "vendorComboBox", "vendorPushButton"},
        {Text::PartCategoryCaption, &m_category, inventory::Lookup::PartsCategories, "CATID", "categoryComboBox",
         "categoryPushButton"},
        {Text::PartManufacturerCaption, &m_manufacturer, inventory::Lookup::Manufacturers, "MANID",
         "manufacturerComboBox", "manufacturerPushButton"},
        {Text::PartLocationCaption, &m_location, inventory::Lookup::Locations, "LOCID", "locationComboBox",
         "locationPushButton"},
    };
    // Lookup rows follow the part number and name in rows 0 and 1.
    int row = 2;
    for (const Related& r : related) {
        LookupBox* box = addLookup(r.list, r.boxName);
        *r.box = box;
        // A pointer to a string literal, so the lambdas below may keep it after the loop ends.
        const char* column = r.column;
        // A choice in the drop-down writes its key to the row at once, without waiting for "&Ok".
        connect(box, &LookupBox::chosen, this,
                [this, column](const QVariant& key) { m_parts.setValue(QLatin1String(column), key); });
        auto* choose = new QPushButton(QStringLiteral("..."), page);
        choose->setObjectName(QLatin1String(r.buttonName));
        choose->setAutoDefault(false);
        // Just wide enough for "..." plus 16 pixels.
        choose->setFixedWidth(choose->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 16);
        connect(choose, &QPushButton::clicked, this, [this, column] { this->choose(column); });
        auto* fields = new QHBoxLayout;
        fields->addWidget(box, 1);
        fields->addWidget(choose);
        // The buddy is the drop-down, not the row's layout.
        label(r.caption)->setBuddy(box);
        placeLayout(row++, label(r.caption), fields);
    }
    place(row++, 0, label(Text::BoughtOnCaption), m_binder.add(kBoughtField, page));
    m_lastUsed = new QDateEdit(page);
    m_lastUsed->setObjectName(QStringLiteral("lastUsedDateEdit"));
    m_lastUsed->setMinimumDate(kNoDate);
    place(row++, 0, label(Text::LastUsedCaption), m_lastUsed);
    // Both the caption and the picker are hidden but kept, so the constructor and onOk can still
    // use the picker's date.
    label(Text::LastUsedCaption)->hide();
    m_lastUsed->hide();
    m_status = new ChoiceGroup(QStringLiteral("Status"), partConditions(), page);
    m_status->setObjectName(QStringLiteral("statusGroupBox"));
    // One name per button, in the order of partConditions.
    m_status->setButtonNames({QStringLiteral("newRadioButton"), QStringLiteral("usedRadioButton"),
                              QStringLiteral("oemRadioButton"), QStringLiteral("rebuiltRadioButton")});
    // Spans both columns; the stretch on the next row pushes the rows to the top.
    grid->addWidget(m_status, row++, 0, 1, 2);
    grid->setRowStretch(row, 1);

    // The second column: stock and prices, right-aligned as figures are.
    QWidget* quantities[std::size(kQuantityFields)];
    // The binder keeps these boxes; the cast again relies on text fields being line edits.
    for (size_t i = 0; i < std::size(kQuantityFields); ++i) {
        quantities[i] = m_binder.add(kQuantityFields[i], page);
        static_cast<QLineEdit*>(quantities[i])->setAlignment(Qt::AlignRight);
        quantities[i]->setMinimumWidth(110);
    }
    // A linear search by column; a column not in kQuantityFields gives nullptr.
    const auto quantity = [&](const char* column) {
        for (size_t i = 0; i < std::size(kQuantityFields); ++i)
            if (qstrcmp(kQuantityFields[i].column, column) == 0)
                return static_cast<QLineEdit*>(quantities[i]);
        return static_cast<QLineEdit*>(nullptr);
    };
    QLineEdit* prices[std::size(kPrices)];
    // Not bound: the window keeps these boxes itself, and the event filter lets eventFilter see
    // each box lose focus.
    for (size_t i = 0; i < std::size(kPrices); ++i) {
        auto* box = new QLineEdit(page);
        box->setObjectName(QLatin1String(kPrices[i].objectName));
        box->setAlignment(Qt::AlignRight);
        box->setMinimumWidth(110);
        box->installEventFilter(this);
        prices[i] = box;
    }
    // Positions follow the order of kPrices.
    m_cost = prices[0];
    m_markup = prices[1];
    m_sell = prices[2];
    m_wholesale = prices[3];
    m_leadTime = new QLineEdit(page);
    m_leadTime->setObjectName(QStringLiteral("leadTimeLineEdit"));
    m_leadTime->setAlignment(Qt::AlignRight);
    // Bound by hand, as it has no FieldSpec, with its own caption for the binder's messages.
    m_binder.bind(m_leadTime, "LEADTIME", FieldKind::Text, kLeadTimeCaption);

    // The special tax is shown, not offered; what is on order or on hold is kept by purchasing; the total
    // sold is not shown.
    quantity("TAX")->setEnabled(false);
    quantity("ONORDER")->setReadOnly(true);
    quantity("ONHOLD")->setReadOnly(true);
    quantity("SOLD")->setReadOnly(true);
    quantity("SOLD")->hide();
    label(Text::TotalSoldCaption)->hide();

    // The right column's order is not that of kQuantityFields: the lead time sits between the
    // reorder point and what is on order.
    int right = 0;
    place(right++, 2, label(Text::InStockCaption), quantity("QTY"));
    place(right++, 2, label(Text::CostPriceCaption), m_cost);
    place(right++, 2, label(Text::MarkupCaption), m_markup);
    place(right++, 2, label(Text::SellingPriceCaption), m_sell);
    place(right++, 2, label(Text::WholesalePriceCaption), m_wholesale);
    place(right++, 2, label(Text::SpecialTaxCaption), quantity("TAX"));
    place(right++, 2, label(Text::StockMinimumCaption), quantity("MINIMUM"));
    place(right++, 2, label(Text::StockMaximumCaption), quantity("MAXIMUM"));
    place(right++, 2, label(Text::ReorderPointCaption), quantity("REORDER"));
    place(right++, 2, leadTimeLabel, m_leadTime);
    place(right++, 2, label(Text::OnOrderCaption), quantity("ONORDER"));
    place(right++, 2, label(Text::OnHoldCaption), quantity("ONHOLD"));
    place(right++, 2, label(Text::TotalSoldCaption), quantity("SOLD"));
    figures->setRowStretch(right, 1);
    grid->setColumnStretch(1, 1);
    figures->setColumnStretch(1, 1);
    return page;
}

QWidget* PartWindow::buildPicturePage()
{
    auto* page = new QWidget(this);
    // The note under the picture stays hidden until showPictureFile has a reason to show it.
    m_picture = new PictureView(page);
    m_picture->setObjectName(QStringLiteral("pictureLabel"));
    m_pictureNote = new QLabel(page);
    m_pictureNote->setObjectName(QStringLiteral("pictureNoteLabel"));
    m_pictureNote->setWordWrap(true);
    m_pictureNote->hide();
    auto* choose = new QPushButton(QStringLiteral("Choose Picture"), page);
    choose->setObjectName(QStringLiteral("choosePicturePushButton"));
    choose->setAutoDefault(false);
    connect(choose, &QPushButton::clicked, this, &PartWindow::choosePicture);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(m_picture, 1);
    layout->addWidget(m_pictureNote);
    layout->addWidget(choose, 0, Qt::AlignLeft);
    return page;
}

LookupBox* PartWindow::addLookup(inventory::Lookup list, const char* objectName)
{
    // Parented to the window here; buildMainPage puts it into a row layout afterwards.
    auto* box = new LookupBox(*m_state.session, list, this);
    box->setObjectName(QLatin1String(objectName));
    return box;
}

void PartWindow::showLookups()
{
    // Each box gets its key column and the display text from the matching "the..." column; it is
    // called again after a pick so the new key shows.
    const auto show = [this](LookupBox* box, const char* column, const char* lookup) {
        box->setCurrent(m_parts.value(QLatin1String(column)), m_parts.value(QLatin1String(lookup)).toString());
    };
    show(m_vendor, "VENID", "thevendor");
    show(m_category, "CATID", "thecategory");
    show(m_manufacturer, "MANID", "themanufacturer");
    show(m_location, "LOCID", "thelocation");
}

void PartWindow::choose(const char* column)
{
    const QString which = QLatin1String(column);
    // -1 means nothing was picked; only keys of 1 or more are written.
    int key = -1;
    try {
        if (which == QLatin1String("VENID")) {
            int venid = 0;
            // The vendor picker reports a cancel with an empty number, not with the key.
            if (!pickVendor(m_state, this, venid).isEmpty())
                key = venid;
        } else if (which == QLatin1String("CATID")) {
            key = pickPartsCategory(m_state, this);
        } else if (which == QLatin1String("MANID")) {
            key = pickManufacturer(m_state, this);
        } else {
            // Any column other than the three named above opens the location picker.
            key = pickLocation(m_state, this);
        }
        if (key >= 1) {
            m_parts.setValue(which, key);
            showLookups();
        }
    } catch (const rz::Error& e) {
        // A failing picker or write is reported and the row keeps what it had.
        m_state.messages->warn(e.userMessage());
    }
}

bool PartWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Watches every price box; qobject_cast gives nullptr for anything else, and priceLeft ignores
    // nullptr and any box that is not a price box.
    if (event->type() == QEvent::FocusOut) {
        // Leaving the box, not the window: a message box or a list that opens over it is no reason to price.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            priceLeft(qobject_cast<QLineEdit*>(watched));
    }
    // Always passed on, so the focus change itself still takes place.
    return QDialog::eventFilter(watched, event);
}

void PartWindow::showPrice(QLineEdit* box, const QVariant& value)
{
    // Expects a price box: the rule is dereferenced below without a check.
    const PriceSpec* rule = priceSpec(box);
    QString text = numberText(value);
    if (rule->money) {
        try {
            text = Money::fromStored(value).toPlainString();
        } catch (const rz::Error&) {
            // A stored value that is no amount is shown as it is; the user types over it.
        }
    }
    box->setText(text);
    // The "shown" property is what later counts as unedited: a box whose text still equals it is
    // neither stored nor repriced.
    box->setProperty("shown", text);
}

// Stores the left box if its text changed, then, when the cost box holds an amount, derives the
// selling price from the markup or the markup from the selling price; leaving the cost or
// wholesale box derives nothing.
void PartWindow::priceLeft(QLineEdit* box)
{
    const PriceSpec* rule = priceSpec(box);
    if (!rule)
        return;
    // A box that holds no number prices nothing; "&Ok" names it.
    const std::optional<QVariant> value = priceValue(*rule, box->text());
    if (!value)
        return;
    try {
        if (box->text() != box->property("shown").toString()) {
            // A null value inside is stored as 0.0.
            const QVariant stored = value->isNull() ? QVariant(0.0) : *value;
            m_parts.setValue(QLatin1String(rule->column), stored);
            // Shown as it is kept: money to the cent ("3.999" is 4.00).
            showPrice(box, stored);
        }
        const std::optional<Money> cost = Money::fromText(m_cost->text());
        // Without a cost amount neither price can be derived.
        if (!cost)
            return;
        if (box == m_markup) {
            const std::optional<Money> sellingNow = Money::fromText(m_sell->text());
            const Money selling =
                inventory::sellingPriceFromMarkup(*cost, value->toDouble(), sellingNow.value_or(Money()));
            // The selling price is written when the selling box held no amount or the new price
            // differs from it.
            if (!sellingNow || selling != *sellingNow) {
                m_parts.setValue(QStringLiteral("SELL"), selling.toVariant());
                showPrice(m_sell, selling.toVariant());
            }
        } else if (box == m_sell) {
            const std::optional<QVariant> markupNow = numberFromText(m_markup->text(), false);
            // The markup shown before, or 0.0 when the box holds no number, is handed to
            // markupFromSellingPrice as the previous markup.
            const double was = markupNow ? markupNow->toDouble() : 0.0;
            const double markup = inventory::markupFromSellingPrice(*cost, Money::fromStored(value->toDouble()), was);
            // Written when the markup box held no number, held a null value, or the derived markup
            // differs.
            if (!markupNow || markupNow->isNull() || markup != was) {
                m_parts.setValue(QStringLiteral("MARKUP"), markup);
                showPrice(m_markup, markup);
            }
        }
    } catch (const rz::Error& e) {
        m_state.messages->warn(e.userMessage());
    }
}

// Checks the boxes in kPrices order; the first that refuses gets the focus and its message is
// returned, and an empty string means all passed.
QString PartWindow::priceRefusal() const
{
    for (const PriceSpec& p : kPrices) {
        auto* box = findChild<QLineEdit*>(QLatin1String(p.objectName));
        const QString refused = numberRefusal(catalogue::text(p.caption), box->text(), false);
        if (!refused.isEmpty()) {
            box->setFocus();
            return refused;
        }
    }
    return {};
}

// Writes only boxes whose text differs from what showPrice last put there; onOk calls it only
// after priceRefusal found no refusal.
void PartWindow::storePrices()
{
    for (const PriceSpec& p : kPrices) {
        auto* box = findChild<QLineEdit*>(QLatin1String(p.objectName));
        if (box->text() == box->property("shown").toString())
            continue;
        if (const std::optional<QVariant> value = priceValue(p, box->text()))
            m_parts.setValue(QLatin1String(p.column), value->isNull() ? QVariant(0.0) : *value);
    }
}

void PartWindow::choosePicture()
{
    QFileDialog dialog(this, QStringLiteral("Select Picture"));
    dialog.setObjectName(QStringLiteral("selectPictureDialog"));
    // Qt's own dialog rather than the platform's, limited to one existing file.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({QStringLiteral("jpeg Files (*.jpg)"), QStringLiteral("Bitmap Files (*.bmp)"),
                           QStringLiteral("PNG Files (*.png)"), QStringLiteral("All Files (*.*)")});
    dialog.selectNameFilter(QStringLiteral("jpeg Files (*.jpg)"));
    if (execDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // Kept as an absolute path with the platform's separators.
    const QString path = QDir::toNativeSeparators(QFileInfo(dialog.selectedFiles().constFirst()).absoluteFilePath());
    const schema::Column* column = m_parts.table().column(QStringLiteral("PICTURE"));
    // The path must fit the PICTURE column; a longer one is refused with a warning and the row
    // keeps its old path.
    if (characterCount(path) > column->length) {
        m_state.messages->warn(QStringLiteral("The picture's path is longer than %1 characters, which the part "
                                              "cannot keep. Please move the picture to a folder with a shorter "
                                              "path and choose it again.")
                                   .arg(column->length));
        return;
    }
    try {
        // A write that fails is reported and the picture area is left as it was.
        m_parts.setValue(QStringLiteral("PICTURE"), path);
    } catch (const rz::Error& e) {
        m_state.messages->warn(e.userMessage());
        return;
    }
    showPictureFile(path);
}

void PartWindow::showPictureFile(const QString& path)
{
    // Cleared first so a previous picture or note never lingers; a blank path ends with an empty
    // area and no note.
    m_picture->setPicture({});
    m_pictureNote->clear();
    m_pictureNote->hide();
    if (path.trimmed().isEmpty())
        return;
    // A picture that moved or was damaged is no reason to lose the part: the area stays empty and says why.
    const QString file = QDir::fromNativeSeparators(path);
    if (!QFileInfo(file).isFile()) {
        m_pictureNote->setText(QStringLiteral("The picture file %1 cannot be found.").arg(path));
        m_pictureNote->show();
        return;
    }
    QImageReader reader(file);
    // Applies the orientation recorded in the file, such as EXIF rotation, before showing.
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull()) {
        m_pictureNote->setText(
            QStringLiteral("The picture file %1 cannot be shown: %2.").arg(path, reader.errorString()));
        m_pictureNote->show();
        return;
    }
    m_picture->setPicture(image);
}

void PartWindow::onOk()
{
    try {
        // "&Ok" pressed with Enter in a price box: the box is left all the same.
        if (QWidget* focused = focusWidget(); priceSpec(focused))
            priceLeft(static_cast<QLineEdit*>(focused));
        const QString refused =
            inventory::partNumberRefusal(*m_state.helpers, m_id->text(), m_parts.value(QStringLiteral("PID")));
        if (!refused.isEmpty()) {
            m_pages->setCurrentIndex(0);
            m_id->setFocus();
            m_state.messages->warn(refused);
            return;
        }
        // The binder's boxes are checked before the price boxes; the first refusal is shown on the
        // Main page.
        QString notNumber = m_binder.numberRefusal();
        if (notNumber.isEmpty())
            notNumber = priceRefusal();
        if (!notNumber.isEmpty()) {
            m_pages->setCurrentIndex(0);
            m_state.messages->warn(notNumber);
            return;
        }
        m_binder.store();
        storePrices();
        // Checked after storing, since it reads the row rather than the box.
        if (const QString noLeadTime = inventory::leadTimeRefusal(m_parts); !noLeadTime.isEmpty()) {
            m_pages->setCurrentIndex(0);
            m_leadTime->setFocus();
            m_state.messages->warn(noLeadTime);
            return;
        }
        // Overwrites the ID the binder just stored with the trimmed text.
        m_parts.setValue(QStringLiteral("ID"), m_id->text().trimmed());
        // No choice (-1) leaves ISNEW as it is; otherwise the third button, for one, stores 3.
        if (m_status->currentIndex() >= 0)
            m_parts.setValue(QStringLiteral("ISNEW"), m_status->currentIndex() + 1);
        // Written only when the picker changed; kNoDate goes back to the row as null.
        if (m_lastUsed->date() != m_lastUsedAtOpening)
            m_parts.setValue(QStringLiteral("DATELAST"),
                             m_lastUsed->date() == kNoDate ? QVariant() : QVariant(m_lastUsed->date()));
        inventory::settlePart(*m_state.session, m_parts);
        accept();
    } catch (const rz::Error& e) {
        // Values already written to the row stay there and the window stays open.
        m_state.messages->warn(e.userMessage());
    }
}

} // namespace rz::gui
