#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <chrono>

namespace rz::feedback {

// What the user typed into the feedback form.
struct Letter
{
    QString name;
    QString email;
    QString body;
};

// The refusal for a letter that may not be sent (a blank name, e-mail address or message, checked in that
// order); empty when it may go.
QString refusal(const Letter& letter);

// The one line the support page expects: "name=N&email=E&body=B&subject=Rozizoda&feedback=1", each of N, E and
// B the trimmed text in Base64.
QByteArray formText(const Letter& letter);

// The form text as it travels: every value percent-encoded, so that the "+", "/" and "=" of Base64 reach the
// support page as they were written.
QByteArray encodedForm(const Letter& letter);

// Where feedback goes: ROZIZODA_FEEDBACK_URL when set, otherwise the "Feedback/Address" setting of the
// program; an empty address when neither is given.
QUrl configuredAddress();

constexpr std::chrono::milliseconds kDefaultTimeout{15000};

// Posts the letter and waits for the support page's answer, following redirects. Returns the error's own text
// when the post failed or the page did not answer within the timeout; empty when it was delivered.
QString post(const QUrl& address, const Letter& letter, std::chrono::milliseconds timeout = kDefaultTimeout);

} // namespace rz::feedback
