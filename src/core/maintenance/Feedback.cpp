/*
 * Checks, encodes and posts the feedback form to a support page. The three typed texts are trimmed
 * and Base64-encoded, then joined with two fixed fields into one form line: formText keeps the
 * values as they are, and encodedForm percent-encodes them for sending. The address comes from the
 * environment first, then from the program's settings. post blocks its caller in a local event
 * loop until the reply finishes or a timer aborts it.
 */
#include "core/maintenance/Feedback.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSettings>
#include <QTimer>

namespace rz::feedback {

namespace {

QByteArray base64(const QString& text)
{
    // Trimmed before encoding, so "  Ann " gives "QW5u".
    return text.trimmed().toUtf8().toBase64();
}

struct Field
{
    const char* name;
    QByteArray value;
};

QByteArray join(const Letter& letter, QByteArray (*encode)(const QByteArray&))
{
    // The order of this array is the order of the line, and the last two values are sent as
    // written rather than in Base64.
    const Field fields[] = {{"name", base64(letter.name)},
                            {"email", base64(letter.email)},
                            {"body", base64(letter.body)},
                            {"subject", QByteArrayLiteral("Rozizoda")},
                            {"feedback", QByteArrayLiteral("1")}};
    QByteArray line;
    for (const Field& f : fields) {
        if (!line.isEmpty())
            line += '&';
        line += f.name;
        line += '=';
        // Only the values pass through the encoder, and the names, '=' and '&' are written as they
        // are. With percentEncoded, a Base64 value "a+b=" travels as "a%2Bb%3D".
        line += encode(f.value);
    }
    return line;
}

QByteArray unchanged(const QByteArray& value)
{
    return value;
}

QByteArray percentEncoded(const QByteArray& value)
{
    return value.toPercentEncoding();
}

} // namespace

QString refusal(const Letter& letter)
{
    if (letter.name.trimmed().isEmpty())
        return QStringLiteral("Please enter a valid name");
    if (letter.email.trimmed().isEmpty())
        return QStringLiteral("Please enter a valid email address");
    if (letter.body.trimmed().isEmpty())
        return QStringLiteral("Please enter a valid message");
    return {};
}

QByteArray formText(const Letter& letter)
{
    return join(letter, unchanged);
}

QByteArray encodedForm(const Letter& letter)
{
    return join(letter, percentEncoded);
}

QUrl configuredAddress()
{
    // The environment variable wins over the setting, and a variable holding only blanks counts as
    // unset.
    QString address = qEnvironmentVariable("ROZIZODA_FEEDBACK_URL").trimmed();
    if (address.isEmpty()) {
        const QSettings settings(QStringLiteral("Vozavorav"), QStringLiteral("Rozizoda"));
        address = settings.value(QStringLiteral("Feedback/Address")).toString().trimmed();
    }
    return address.isEmpty() ? QUrl() : QUrl::fromUserInput(address);
}

QString post(const QUrl& address, const Letter& letter, std::chrono::milliseconds timeout)
{
    QNetworkAccessManager network;
    network.setCookieJar(new QNetworkCookieJar(&network)); // the support page may keep a session across redirects

    QNetworkRequest request(address);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    request.setRawHeader("Accept", "text/html, */*");
    request.setHeader(QNetworkRequest::UserAgentHeader, QByteArrayLiteral("Mozilla/3.0 (compatible"));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);

    QNetworkReply* reply = network.post(request, encodedForm(letter));
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    bool timedOut = false;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // abort() makes the reply finish, which quits the loop. timedOut lets the message below name
    // the timeout rather than the cancel that abort leaves as the reply's error.
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        reply->abort();
    });
    timer.start(timeout);
    // A reply that has already finished would never quit the loop, so the loop runs only while the
    // reply is pending. User input is held back while it waits.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);

    QString error;
    // With the default 15000 ms, the message says 15 seconds.
    if (timedOut)
        error = QStringLiteral("The support page at %1 did not answer within %2 seconds.")
                    .arg(address.toDisplayString())
                    .arg(timeout.count() / 1000.0);
    else if (reply->error() != QNetworkReply::NoError)
        error = reply->errorString();
    delete reply;
    return error;
}

} // namespace rz::feedback
