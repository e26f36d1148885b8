/*
 * Builds a fixed-size box under the program's name with a centred, word-wrapped message and a
 * centred row of buttons taken from one of two tables: Ok alone, or Yes then No. The box is made
 * once; showMessage or ask then replaces the text and runs it modally through execDialog, and
 * message reads the text back.
 */
#include "gui/shell/MessageDialog.h"

#include "core/base/Catalogue.h"
#include "gui/shell/DialogRunner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <span>

namespace rz::gui {

namespace {

// A button of the row: its caption with the mnemonic, the name scripts find it by, and whether it
// accepts or rejects the dialog.
struct ButtonSpec
{
    const char* text;
    const char* objectName;
    bool accepts;
};

constexpr ButtonSpec kOk[] = {{"&Ok", "okPushButton", true}};
constexpr ButtonSpec kYesNo[] = {{"&Yes", "yesPushButton", true}, {"&No", "noPushButton", false}};

} // namespace

MessageDialog::MessageDialog(QWidget* parent, Buttons buttons) : QDialog(parent)
{
    // Scripts tell the two kinds apart by name.
    setObjectName(buttons == Buttons::Ok ? QStringLiteral("okBoxDialog") : QStringLiteral("yesNoBoxDialog"));
    setWindowTitle(catalogue::text(Text::MakerName));
    auto* layout = new QVBoxLayout(this);
    m_text = new QLabel;
    m_text->setObjectName(QStringLiteral("messageLabel"));
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setWordWrap(true);
    m_text->setMinimumWidth(320);
    layout->addWidget(m_text, 1);

    auto* row = new QHBoxLayout;
    row->addStretch();
    const std::span<const ButtonSpec> specs =
        buttons == Buttons::Ok ? std::span<const ButtonSpec>(kOk) : std::span<const ButtonSpec>(kYesNo);
    // Only the first entry becomes the default button, so Enter answers Ok or Yes.
    bool first = true;
    for (const ButtonSpec& b : specs) {
        auto* button = new QPushButton(QLatin1String(b.text));
        button->setObjectName(QLatin1String(b.objectName));
        button->setDefault(first);
        first = false;
        // Any button that does not accept rejects, so in a question both No and the close button
        // make ask return false.
        connect(button, &QPushButton::clicked, this, b.accepts ? &QDialog::accept : &QDialog::reject);
        row->addWidget(button);
    }
    row->addStretch();
    layout->addLayout(row);
    setFixedSize(380, 150);
}

void MessageDialog::showMessage(const QString& text)
{
    m_text->setText(text);
    execDialog(*this);
}

bool MessageDialog::ask(const QString& text)
{
    m_text->setText(text);
    return execDialog(*this) == QDialog::Accepted;
}

QString MessageDialog::message() const
{
    return m_text->text();
}

} // namespace rz::gui
