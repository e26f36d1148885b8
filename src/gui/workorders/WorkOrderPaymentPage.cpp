#include "gui/workorders/WorkOrderPaymentPage.h"

#include "core/base/Catalogue.h"
#include "core/base/Error.h"
#include "core/base/Formats.h"
#include "core/base/MessageFunnel.h"
#include "core/base/Money.h"
#include "core/base/NumberInput.h"
#include "core/data/RecordDataset.h"
#include "core/app/RunStep.h"
#include "core/app/ShellState.h"
#include "core/workorders/WorkOrderRecords.h"
#include "core/workorders/WorkOrderSave.h"
#include "core/workorders/WorkOrderTotals.h"
#include "gui/widgets/CharacterLimit.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace rz::gui {

namespace {

const QString kDiscount = QStringLiteral("DISCOUNT");
const QString kPaid = QStringLiteral("PAID");
const QString kTypeANumber = QStringLiteral("Type a valid number");

// A row of the page: the label, the column shown and the kind of control; labels that change later are named.
using Kind = WorkOrderPaymentPage::RowKind;
struct PageRow
{
    QString caption;
    const char* column;
    const char* objectName;
    Kind kind;
    const char* labelName = nullptr;
};

// An amount of the row as the user types it back: no thousands separators, a full stop.
QString editText(const QVariant& stored)
{
    return Money::fromStored(stored).toPlainString();
}

// An amount of the row as the page shows it. A stored value is shown as it is, even one that is no number, so
// that the window still opens on it and the user can put it right.
QString shownText(const QVariant& stored)
{
    return format::money(stored.toDouble());
}

} // namespace

// The shell's funnel with the page's guard up while a message shows: the focus changes the message causes
// are not the user's, and a box left for the message must not be checked again under it.
class WorkOrderPaymentPage::GuardedMessages : public MessageFunnel
{
public:
    GuardedMessages(ShellState& shell, bool& guard) : m_shell(shell), m_guard(guard) {}

    int box(const QString& text, int style) override
    {
        const QScopedValueRollback<bool> up(m_guard, true);
        return m_shell.messages->box(text, style);
    }

private:
    ShellState& m_shell;
    bool& m_guard;
};

WorkOrderPaymentPage::WorkOrderPaymentPage(ShellState& shell, RecordDataset& row, QWidget* parent)
    : QWidget(parent), m_shell(shell), m_row(row), m_messages(std::make_unique<GuardedMessages>(shell, m_warning))
{
    const PageRow totals[] = {
        {catalogue::text(Text::PartsTotalCaption), "PARTSTOTAL", "partsTotalLineEdit", Kind::Shown},
        {catalogue::text(Text::LaborTotalCaption), "LABORTOTAL", "laborTotalLineEdit", Kind::Shown},
        {catalogue::text(Text::MiscellaneousCaption), "SPECIAL", "miscellaneousLineEdit", Kind::Shown},
        {catalogue::text(Text::SubTotalCaption), "SUBTOTAL", "subTotalLineEdit", Kind::Shown},
        {catalogue::text(Text::DiscountPercentCaption), nullptr, "discountPercentLineEdit", Kind::Percent},
        {catalogue::text(Text::DiscountCaption), "DISCOUNT", "discountLineEdit", Kind::Discount},
        {catalogue::text(Text::Tax1Caption), "TAX1", "tax1LineEdit", Kind::Shown, "tax1Label"},
        {catalogue::text(Text::Tax2Caption), "TAX2", "tax2LineEdit", Kind::Shown, "tax2Label"},
        {catalogue::text(Text::GrandTotalCaption), "GRANDTOTAL", "grandTotalLineEdit", Kind::Shown},
    };
    const PageRow payment[] = {
        {QStringLiteral("Customer Account Balance"), "Accbal", "accountBalanceLineEdit", Kind::Shown},
        {QStringLiteral("Deducted From Account"), "ACCDEDUCTION", "deductedLineEdit", Kind::Shown},
        {QStringLiteral("Payment Method"), "PAYMENTMETHOD", "paymentMethodComboBox", Kind::Method},
        {QStringLiteral("Check/Bank Card #"), "PAYMENTDETAILS", "paymentDetailsLineEdit", Kind::Details},
        {QStringLiteral("Paid"), "PAID", "paidLineEdit", Kind::Paid},
        {QStringLiteral("Change"), "CHANGE", "changeLineEdit", Kind::Shown},
        {QStringLiteral("Work Order Balance"), "CUSTBALANCE", "balanceLineEdit", Kind::Shown},
        {catalogue::text(Text::BalanceCreditedDebited), "ADDBALANCE", "addBalanceLineEdit", Kind::Shown,
         "addBalanceLabel"},
    };
    const auto place = [this](const PageRow& r, QGridLayout* grid, int line) {
        QWidget* control = makeControl(r.objectName, r.kind);
        if (r.kind == Kind::Shown || r.kind == Kind::Discount)
            m_amounts.insert(QLatin1String(r.column), static_cast<QLineEdit*>(control));
        auto* label = new QLabel(r.caption, this);
        label->setBuddy(control);
        if (r.labelName)
            label->setObjectName(QLatin1String(r.labelName));
        grid->addWidget(label, line, 0);
        grid->addWidget(control, line, 1);
    };

    auto* left = new QGridLayout;
    for (int i = 0; i < int(std::size(totals)); ++i)
        place(totals[i], left, i);
    left->setRowStretch(int(std::size(totals)), 1);
    auto* group = new QGroupBox(QStringLiteral("Payment"), this);
    group->setObjectName(QStringLiteral("paymentGroupBox"));
    auto* right = new QGridLayout(group);
    for (int i = 0; i < int(std::size(payment)); ++i)
        place(payment[i], right, i);
    m_tax1Label = findChild<QLabel*>(QStringLiteral("tax1Label"));
    m_tax2Label = findChild<QLabel*>(QStringLiteral("tax2Label"));
    m_addBalanceLabel = findChild<QLabel*>(QStringLiteral("addBalanceLabel"));

    connect(m_details, &QLineEdit::textEdited, this, [this](const QString& text) {
        runStep(*m_messages, [this, text] { m_row.setValue(QStringLiteral("PAYMENTDETAILS"), text); });
    });

    m_deduct = new QPushButton(catalogue::text(Text::DeductFromAccount), this);
    m_deduct->setObjectName(QStringLiteral("deductPushButton"));
    m_deduct->setAutoDefault(false);
    connect(m_deduct, &QPushButton::clicked, this, [this] { runStep(*m_messages, [this] { onDeduct(); }); });
    connect(m_percent, &QLineEdit::textChanged, this,
            [this](const QString& text) { runStep(*m_messages, [this, text] { onPercentChanged(text); }); });

    for (QLineEdit* box :
         {m_paid, m_percent, m_amounts.value(kDiscount), m_details, m_amounts.value(QStringLiteral("CHANGE")),
          m_amounts.value(QStringLiteral("CUSTBALANCE")), m_amounts.value(QStringLiteral("ADDBALANCE"))})
        box->installEventFilter(this);

    auto* column = new QVBoxLayout;
    column->addWidget(group);
    column->addWidget(m_deduct, 0, Qt::AlignLeft);
    column->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(column, 1);
    showAddBalance(false);
}

WorkOrderPaymentPage::~WorkOrderPaymentPage() = default;

QWidget* WorkOrderPaymentPage::makeControl(const char* objectName, RowKind kind)
{
    if (kind == Kind::Method) {
        m_paymentMethod = new QComboBox(this);
        m_paymentMethod->setObjectName(QLatin1String(objectName));
        m_paymentMethod->addItems(workorders::paymentList());
        return m_paymentMethod;
    }
    auto* box = new QLineEdit(this);
    box->setObjectName(QLatin1String(objectName));
    box->setReadOnly(kind == Kind::Shown);
    box->setAlignment(Qt::AlignRight);
    switch (kind) {
    case Kind::Percent:
        m_percent = box;
        break;
    case Kind::Paid:
        m_paid = box;
        break;
    case Kind::Details:
        // The card number is text, not an amount.
        m_details = box;
        box->setAlignment(Qt::AlignLeft);
        limitCharacters(box, 200);
        break;
    default:
        break;
    }
    return box;
}

void WorkOrderPaymentPage::load(bool existing)
{
    const QSignalBlocker quiet(m_percent);
    if (existing) {
        m_paymentMethod->setCurrentIndex(m_row.value(QStringLiteral("PAYMENTMETHOD")).toInt() - 1);
        m_percent->setText(workorders::percentShown(Money::fromStored(m_row.value(kDiscount)),
                                                    Money::fromStored(m_row.value(QStringLiteral("SUBTOTAL")))));
        m_deduct->setEnabled(m_row.value(QStringLiteral("ACCDEDUCTED")).toInt() == 0);
    } else {
        m_paymentMethod->setCurrentIndex(0);
    }
    m_details->setText(m_row.value(QStringLiteral("PAYMENTDETAILS")).toString());
    m_paid->setText(shownText(m_row.value(kPaid)));
    // The outlet's own names for its taxes ("VAT", "State Tax"); the plain captions while it has none.
    const OptionCache& options = m_shell.options;
    m_tax1Label->setText(options.tax1Name.trimmed().isEmpty() ? catalogue::text(Text::Tax1Caption) : options.tax1Name);
    m_tax2Label->setText(options.tax2Name.trimmed().isEmpty() ? catalogue::text(Text::Tax2Caption) : options.tax2Name);
    showAmounts();
}

void WorkOrderPaymentPage::showAmounts()
{
    for (auto it = m_amounts.cbegin(); it != m_amounts.cend(); ++it) {
        if (it.key() == kDiscount && m_editingDiscount)
            continue;
        const QVariant v = m_row.value(it.key());
        it.value()->setText(v.isNull() && it.key() == QLatin1String("Accbal") ? QString() : shownText(v));
    }
    if (!m_editingPaid)
        m_paid->setText(shownText(m_row.value(kPaid)));
}

void WorkOrderPaymentPage::showAddBalance(bool shown)
{
    m_addBalanceLabel->setVisible(shown);
    m_amounts.value(QStringLiteral("ADDBALANCE"))->setVisible(shown);
}

void WorkOrderPaymentPage::alignPaidRight()
{
    m_paid->setAlignment(Qt::AlignRight);
}

int WorkOrderPaymentPage::paymentIndex() const
{
    return m_paymentMethod->currentIndex();
}

bool WorkOrderPaymentPage::eventFilter(QObject* watched, QEvent* event)
{
    if (m_warning || (event->type() != QEvent::FocusIn && event->type() != QEvent::FocusOut))
        return QWidget::eventFilter(watched, event);
    // A failure of the database behind a box (the customer's balance read, say) cannot travel up through the
    // event loop: it is told, with the guard up, and the box stays as it was.
    runStep(*m_messages, [&] { focusChanged(watched, event->type() == QEvent::FocusIn); });
    return QWidget::eventFilter(watched, event);
}

void WorkOrderPaymentPage::focusChanged(QObject* watched, bool in)
{
    if (watched == m_paid) {
        if (in)
            enterPaid();
        else
            leavePaid();
    } else if (watched == m_amounts.value(kDiscount)) {
        if (in) {
            // Back in the box after a refusal, the user finds what he typed.
            if (!m_editingDiscount)
                m_amounts.value(kDiscount)->setText(editText(m_row.value(kDiscount)));
            m_editingDiscount = true;
        } else {
            leaveDiscount();
        }
    } else if (watched == m_percent) {
        // Leaving the percentage shows it as the other amounts are shown, with two decimals; what is no
        // number stays for the user to put right.
        if (!in && numberFromText(m_percent->text(), false))
            showPercent();
    } else if (!in) {
        // Leaving the boxes around the discount shows the percentage that the discount now is.
        showPercent();
    }
}

void WorkOrderPaymentPage::onPercentChanged(const QString& text)
{
    if (text.trimmed().isEmpty())
        return;
    const std::optional<QVariant> percent = numberFromText(text, false);
    if (!percent) {
        m_messages->plain(kTypeANumber);
        return;
    }
    m_typedPercent = percent->toDouble();
    m_row.setValue(kDiscount, workorders::discountForPercent(Money::fromStored(m_row.value(QStringLiteral("SUBTOTAL"))),
                                                             *m_typedPercent)
                                  .toVariant());
    emit totalsChanged();
}

void WorkOrderPaymentPage::showPercent()
{
    {
        const QSignalBlocker quiet(m_percent);
        m_percent->setText(workorders::percentShown(Money::fromStored(m_row.value(kDiscount)),
                                                    Money::fromStored(m_row.value(QStringLiteral("SUBTOTAL"))),
                                                    m_typedPercent));
    }
    // The discount is taken from the percentage again, as when the percentage is typed: the percentage shown
    // gives the discount back to the cent.
    onPercentChanged(m_percent->text());
}

bool WorkOrderPaymentPage::leaveDiscount()
{
    QLineEdit* box = m_amounts.value(kDiscount);
    const std::optional<Money> amount = Money::fromText(box->text());
    if (!amount) {
        // The box keeps what was typed, the discount stays as it was, and the user is back in the box.
        m_messages->plain(kTypeANumber);
        box->setFocus();
        return false;
    }
    m_editingDiscount = false;
    m_row.setValue(kDiscount, amount->toVariant());
    showPercent();
    showAmounts();
    return true;
}

bool WorkOrderPaymentPage::finishDiscount()
{
    return !m_editingDiscount || leaveDiscount();
}

void WorkOrderPaymentPage::enterPaid()
{
    // Back in the box after a refusal, the user finds what he typed.
    if (!m_editingPaid)
        m_paid->setText(editText(m_row.value(kPaid)));
    m_paid->setAlignment(Qt::AlignLeft);
    m_editingPaid = true;
}

std::optional<Money> WorkOrderPaymentPage::typedPaid()
{
    if (m_paid->text().trimmed().isEmpty())
        m_paid->setText(QStringLiteral("0"));
    const std::optional<Money> paid = Money::fromText(m_paid->text());
    if (!paid) {
        m_messages->warn(workorders::paidRefusal());
        m_paid->setFocus();
    }
    return paid;
}

void WorkOrderPaymentPage::leavePaid()
{
    if (const std::optional<Money> paid = typedPaid()) {
        m_row.setValue(kPaid, paid->toVariant());
        m_editingPaid = false;
        m_paid->setText(paid->toString());
        m_paid->setAlignment(Qt::AlignRight);
    }
    workorders::rebalance(m_row);
    showAmounts();
}

std::optional<QString> WorkOrderPaymentPage::paidAsTyped()
{
    if (m_paid->text().trimmed().isEmpty())
        m_paid->setText(QStringLiteral("0"));
    if (!m_editingPaid)
        return std::nullopt;
    return m_paid->text();
}

void WorkOrderPaymentPage::paidTaken()
{
    m_editingPaid = false;
}

void WorkOrderPaymentPage::refusePaid(const QString& reason)
{
    m_messages->warn(reason);
    m_paid->setFocus();
}

void WorkOrderPaymentPage::onDeduct()
{
    if (workorders::deductFromAccount(m_row, Money::fromStored(m_row.value(QStringLiteral("Accbal"))))) {
        m_deduct->setEnabled(false);
        m_deductionPending = true;
    }
    emit totalsChanged();
}

} // namespace rz::gui
