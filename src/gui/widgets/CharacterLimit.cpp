#include "gui/widgets/CharacterLimit.h"

#include "core/base/Characters.h"

#include <QComboBox>
#include <QLineEdit>
#include <QValidator>

namespace rz::gui {

namespace {

// The units of the character that ends at position end: two for a whole pair, otherwise one.
int unitsBefore(const QString& text, int end)
{
    return end >= 2 && text[end - 1].isLowSurrogate() && text[end - 2].isHighSurrogate() ? 2 : 1;
}

class CharacterValidator : public QValidator
{
public:
    CharacterValidator(int limit, QObject* parent) : QValidator(parent), m_limit(limit) {}

    State validate(QString& input, int& pos) const override
    {
        int over = characterCount(input) - m_limit;
        // What was just typed or pasted ends at the cursor: the surplus goes from there, whole characters at a
        // time; whatever is still over comes off the end.
        while (over > 0 && pos > 0) {
            const int n = unitsBefore(input, pos);
            input.remove(pos - n, n);
            pos -= n;
            --over;
        }
        while (over > 0 && !input.isEmpty()) {
            input.chop(unitsBefore(input, static_cast<int>(input.size())));
            --over;
        }
        pos = qMin(pos, static_cast<int>(input.size()));
        return Acceptable;
    }

private:
    int m_limit;
};

} // namespace

void limitCharacters(QLineEdit* box, int characters)
{
    // Room in units for the longest text of whole characters, so the box's own limit never cuts one in half.
    box->setMaxLength(qMin(2 * characters, 32767));
    box->setValidator(new CharacterValidator(characters, box));
}

void limitCharacters(QComboBox* list, int characters)
{
    if (QLineEdit* box = list->lineEdit())
        limitCharacters(box, characters);
}

} // namespace rz::gui
