#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace rz {

// Every message the program shows passes here. The desktop program installs the real message box; tests
// install a ScriptedMessages and read what was shown.
class MessageFunnel
{
public:
    // The style and result numbers of the classic message box; Plain is the platform's simple message
    // (text and an OK button, no icon) used for start-up failures and a few refusals.
    enum Style { Plain = 0, Warning = 48, Information = 64, Question = 36 };
    static constexpr int kYes = 6;

    virtual ~MessageFunnel() = default;
    // Shows text in the given style; returns the number of the button pressed (6 for Yes), 0 for none.
    virtual int box(const QString& text, int style) = 0;

    void plain(const QString& text) { box(text, Plain); }
    void warn(const QString& text) { box(text, Warning); }
    void inform(const QString& text) { box(text, Information); }
    // Every answer other than Yes counts as No.
    bool ask(const QString& text) { return box(text, Question) == kYes; }
};

// The funnel every window uses. The main window installs the companion library's box; tests install a
// ScriptedMessages. Before anything is installed, messages go to the standard error stream and questions are
// answered No.
MessageFunnel& messages();
void installMessageFunnel(MessageFunnel* funnel);

// A funnel for tests and scripts: records every message and answers questions from a queue (No when the
// queue is empty).
class ScriptedMessages : public MessageFunnel
{
public:
    struct Shown
    {
        QString text;
        int style;
    };

    int box(const QString& text, int style) override
    {
        m_shown.push_back({text, style});
        if (style != Question)
            return 1;
        return m_answers.isEmpty() ? 7 : (m_answers.takeFirst() ? kYes : 7);
    }

    void answer(bool yes) { m_answers.push_back(yes); }
    const QList<Shown>& shown() const { return m_shown; }
    QStringList texts() const
    {
        QStringList t;
        for (const Shown& s : m_shown)
            t << s.text;
        return t;
    }
    void clear()
    {
        m_shown.clear();
        m_answers.clear();
    }

private:
    QList<bool> m_answers;
    QList<Shown> m_shown;
};

} // namespace rz
