#include "myapis/myapis.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QMessageBox>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace {

constexpr int kOk = 1;
constexpr int kYes = 6;
constexpr int kNo = 7;

// The names of the work order statuses 1 to 8.
constexpr const char* kStatusNames[] = {
    "Open",      "In Progress", "Waiting For Parts", "Waiting For Tools", "Waiting For Labor",
    "Completed", "Voided",      "Estimate"};

// The status name of each work order, from a derived table over the work orders themselves that the engine
// joins by the primary key: one index lookup per row, and the listing keeps walking the descending work order
// index. The work order search upper-cases the query text before it adds its conditions; the names are
// hexadecimal literals, which come through that unchanged.
std::string statusSource()
{
    std::string text = "select w2.workid as wsid, case w2.status";
    int number = 0;
    for (const char* name : kStatusNames)
        text += " when " + std::to_string(++number) + " then cast(_utf8 x'" +
                QByteArray(name).toHex().toUpper().toStdString() + "' as varchar(20))";
    return text + " end as wonamex from workorders w2";
}

// Every join follows a key from the work order, and the work order comes first, so with " order by workid
// desc" the engine walks the work order index from the newest row and the first screenful arrives at once,
// however many work orders the shop has.
std::string workOrderListQuery()
{
    return "select wo.workid, ws.wonamex, wo.id, c.id as id2, c.companyname, c.firstname, c.lastname, "
           "wo.custbalance, wo.thedate, v.reg, v.make, v.model, v.tyear, v.vin, v.color, wo.datecomp, w.username "
           "from workorders wo "
           "left join customers c on c.cid = wo.cid "
           "left join vehicles v on v.vid = wo.vid "
           "left join worker w on w.wid = wo.completeduser "
           "left join (" +
           statusSource() + ") ws on ws.wsid = wo.workid";
}

QMessageBox::Icon iconFor(int style)
{
    switch (style & 0xF0) {
    case 16:
        return QMessageBox::Critical;
    case 32:
        return QMessageBox::Question;
    case 48:
        return QMessageBox::Warning;
    case 64:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

} // namespace

int xBox(void* ownerWindow, const char16_t* text, int style)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        throw std::runtime_error("A message box needs the program's windows, which are not running.");
    // Over the window that asked: the caller names it; without one, the modal window on top or the active
    // window, so that the box never opens behind a dialog.
    QWidget* owner = static_cast<QWidget*>(ownerWindow);
    if (!owner)
        owner = QApplication::activeModalWidget();
    if (!owner)
        owner = QApplication::activeWindow();
    QMessageBox box(owner);
    box.setWindowTitle(QStringLiteral("Vozavorav"));
    box.setText(text ? QString::fromUtf16(text) : QString());
    box.setIcon(iconFor(style));
    constexpr int kYesNo = 4;
    if ((style & 0x0F) == kYesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::No);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
    }
    switch (box.exec()) {
    case QMessageBox::Yes:
        return kYes;
    case QMessageBox::No:
        return kNo;
    default:
        return kOk;
    }
}

const char* GetQuery()
{
    static const std::string text = workOrderListQuery();
    return text.c_str();
}

void DataPath(char16_t* buffer, int capacity, void*)
{
    if (!buffer || capacity <= 0)
        return;
    QString folder = qEnvironmentVariable("ROZIZODA_DOCUMENTS");
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    folder = QDir(folder).absolutePath();
    // Half a path is worse than none: the caller would create its data folder in the wrong place.
    const qsizetype length = folder.size() < capacity ? folder.size() : 0;
    std::copy_n(reinterpret_cast<const char16_t*>(folder.utf16()), length, buffer);
    buffer[length] = u'\0';
}

void bsite(int page)
{
    struct Page
    {
        int number;
        const char* key;
        const char* address;
    };
    static constexpr Page kPages[] = {
        {1, "Pages/Help", "https://www.vozavorav.example/help"},
        {2, "Pages/Home", "https://www.vozavorav.example/"},
        {4, "Pages/Forum", "https://www.vozavorav.example/forum"},
    };
    const auto found =
        std::find_if(std::begin(kPages), std::end(kPages), [page](const Page& p) { return p.number == page; });
    if (found == std::end(kPages))
        return;
    const QSettings settings(QStringLiteral("Vozavorav"), QStringLiteral("Rozizoda"));
    const QString address = settings.value(QLatin1String(found->key), QLatin1String(found->address)).toString();
    if (!QDesktopServices::openUrl(QUrl::fromUserInput(address)))
        throw std::runtime_error(("The page " + address + " could not be opened in the browser.").toStdString());
}
