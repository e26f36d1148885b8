#include "core/inventory/PartRecords.h"

#include "core/base/Catalogue.h"
#include "core/base/Error.h"
#include "core/base/MessageFunnel.h"
#include "core/data/RecordDataset.h"
#include "core/data/RecordHelpers.h"
#include "core/app/RecordCommand.h"

namespace rz::inventory {

namespace {

// While it lives the parts dataset shows one part number; afterwards every part again, whatever happened in
// between: other windows look parts up in this dataset.
class NarrowedToNumber
{
public:
    NarrowedToNumber(RecordDataset& parts, const QString& number) : m_parts(parts)
    {
        m_parts.setFilter(QStringLiteral("ID = ?"), {number});
    }
    ~NarrowedToNumber()
    {
        try {
            m_parts.setFilter({});
        } catch (const rz::Error&) {
            // The filter is off already; the dataset is read again by the next command that moves in it.
        }
    }
    NarrowedToNumber(const NarrowedToNumber&) = delete;
    NarrowedToNumber& operator=(const NarrowedToNumber&) = delete;

private:
    RecordDataset& m_parts;
};

RecordDataset& openedParts(RecordDataset& parts)
{
    if (!parts.isActive())
        parts.open();
    return parts;
}

} // namespace

QVariant addParts(Session& session, MessageFunnel& messages, RecordDataset& parts,
                  const std::function<bool()>& showWindow)
{
    return RecordCommand{.session = session, .messages = messages, .dataset = parts, .window = showWindow}.add(
        RecordCommand::Repeat::AskForAnother);
}

bool editPart(Session& session, MessageFunnel& messages, RecordDataset& parts, const QString& number, int key,
              const std::function<bool()>& showWindow)
{
    try {
        NarrowedToNumber narrowed(openedParts(parts), number);
        // A number picked without its key: the one part the narrowed dataset shows.
        const QVariant pid = key > 0 ? QVariant(key) : (parts.isEmpty() ? QVariant(0) : parts.key());
        return RecordCommand{.session = session, .messages = messages, .dataset = parts, .window = showWindow}.edit(
                   pid) == RecordCommand::Outcome::Saved;
    } catch (const rz::Error& e) {
        showRecordFailure(messages, e);
        return false;
    }
}

bool deletePart(Session& session, MessageFunnel& messages, RecordHelpers& helpers, RecordDataset& parts,
                const QString& number, int key)
{
    if (number.trimmed().isEmpty())
        return false;
    try {
        openedParts(parts);
        const int pid = key > 0 ? key
                                : helpers.lookUpInteger(QStringLiteral("id"), QStringLiteral("Parts"), number.trimmed(),
                                                        QStringLiteral("pid"));
        if (!RecordCommand{.session = session, .messages = messages, .dataset = parts}.remove(
                pid, Text::ConfirmDeleteRecord))
            return false;
        messages.inform(catalogue::text(Text::RecordDeleted));
        return true;
    } catch (const rz::Error& e) {
        showRecordFailure(messages, e);
        return false;
    }
}

} // namespace rz::inventory
