// The feedback form: what is checked, the exact text that travels, and a real post received by a small web
// server of the test's own.
#include "TestShop.h"
#include "WindowDriver.h"
#include "core/base/Catalogue.h"
#include "core/base/MessageFunnel.h"
#include "core/maintenance/Feedback.h"
#include "gui/maintenance/FeedbackWindow.h"
#include "gui/shell/DialogRunner.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

using namespace rz;
using rz::gui::FeedbackWindow;

namespace {

// The support page, played by the test: it records each request and answers it with the next canned answer,
// or not at all when there is none.
class SupportPage : public QObject
{
public:
    // One request as the page received it, recorded by read only once its header and all of its
    // body have arrived.
    struct Request
    {
        QByteArray method;
        // Taken from the request line split on spaces, so "POST /support/feedback HTTP/1.1" gives
        // the method "POST" and the path "/support/feedback".
        QByteArray path;
        // Values are trimmed, and a header name that appears twice keeps only its last value,
        // because QMap::insert replaces.
        QMap<QByteArray, QByteArray> headers; // names in lower case
        // Exactly Content-Length bytes after the blank line; empty when the header is absent.
        QByteArray body;
    };

    // Nothing is accepted until listen() is called; from then on each accepted socket is
    // remembered and its incoming bytes are routed to read.
    SupportPage()
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal may stand for several waiting clients, so the queue is
            // drained until it returns null.
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                m_open << socket;
                // The socket is captured so that its bytes go to its own buffer in m_buffers, even
                // when several connections are open at once.
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
            }
        });
    }
    // No port is given, so the system picks a free one on the loopback address; url() reads that
    // port back and is only meaningful after this succeeds.
    bool listen() { return m_server.listen(QHostAddress::LocalHost); }
    QUrl url(const QString& path) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
    }
    // Answers form one queue shared by all connections, used in the order requests complete: the
    // redirect test queues the 302 first and the 200 second.
    void answer(const QByteArray& response) { m_answers << response; }
    // Counts every socket ever accepted, because m_open is never emptied; the tests use a count of
    // zero to show that no connection was made at all.
    int connections() const { return static_cast<int>(m_open.size()); }

    // Every completed request in the order it arrived, including requests that got no answer.
    QList<Request> requests;

private:
    // Bytes may arrive in pieces, so each call adds to the socket's buffer and returns early until
    // a whole request is there.
    void read(QTcpSocket* socket)
    {
        QByteArray& buffer = m_buffers[socket];
        buffer += socket->readAll();
        // The header ends at the first blank line; end is the index where "\r\n\r\n" begins.
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        Request request;
        // Lines are split on '\n' alone, so each line still ends in '\r'; the trimming below
        // removes it.
        const QList<QByteArray> lines = buffer.left(end).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        request.path = first.value(1);
        // Starts at 1 to skip the request line; lines without a colon, or with the colon first,
        // are ignored.
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
        }
        // A missing header counts as "0", and so does a value toLongLong cannot read, so such a
        // request is treated as having no body.
        const qsizetype length = request.headers.value("content-length", "0").toLongLong();
        // For example, a header of 100 bytes puts end at 100 and the body at 104; with a length of
        // 20 the buffer must hold 124 bytes before the request counts.
        if (buffer.size() < end + 4 + length)
            return; // the body is still on its way
        request.body = buffer.mid(end + 4, length);
        // The buffer is emptied after one request, so the next request on this socket is read from
        // new bytes only.
        buffer.clear();
        requests << request;
        // The request is already recorded at this point, which lets silentPageTimesOut count the
        // post that never got an answer.
        if (m_answers.isEmpty())
            return; // a page that never answers
        socket->write(m_answers.takeFirst());
        // Closing after the answer matches the "Connection: close" in httpAnswer, so a redirect's
        // follow-up request arrives on a new connection.
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QList<QTcpSocket*> m_open;
    // Partial bytes per socket; an entry is created empty on the first read.
    QHash<QTcpSocket*, QByteArray> m_buffers;
    QList<QByteArray> m_answers;
};

// Builds a whole response with the fixed two-byte body "ok", matching its Content-Length of 2;
// each extra header must end in "\r\n", as the redirect's Location and Set-Cookie do.
QByteArray httpAnswer(const QByteArray& status, const QByteArray& extraHeaders = {})
{
    return "HTTP/1.1 " + status + "\r\n" + extraHeaders +
           "Content-Type: text/html\r\nContent-Length: 2\r\n"
           "Connection: close\r\n\r\nok";
}

// Pointers to a window's widgets, found by object name; any of them is null when no widget has
// that name, so callers check them before use.
struct Form
{
    QLineEdit* name;
    QLineEdit* email;
    QPlainTextEdit* body;
    QPushButton* send;
};

Form formOf(QDialog& window)
{
    return {window.findChild<QLineEdit*>(QStringLiteral("nameLineEdit")),
            window.findChild<QLineEdit*>(QStringLiteral("emailLineEdit")),
            window.findChild<QPlainTextEdit*>(QStringLiteral("bodyPlainTextEdit")),
            window.findChild<QPushButton*>(QStringLiteral("sendPushButton"))};
}

} // namespace

// init and cleanup reset the message funnel, the dialog script, the address variable and the
// Feedback settings group, so each test starts with no address configured.
class TestFeedback : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void formText_data();
    void formText();
    void encodedForm_data();
    void encodedForm();
    void configuredAddress_data();
    void configuredAddress();
    void windowAsShown();
    void blankFieldsAreRefused_data();
    void blankFieldsAreRefused();
    void postReachesTheSupportPage();
    void redirectIsFollowedWithItsCookie();
    void refusedPostKeepsTheWindowOpen();
    void silentPageTimesOut();
    void noAddressConfigured();
    void closingWithoutSending();

private:
    // Fills the form of a shown window and presses "Send FeedBack".
    void fillAndSend(FeedbackWindow& window, const QString& name, const QString& email, const QString& body);

    ScriptedMessages m_messages;
    QByteArray m_environment;
};

void TestFeedback::initTestCase()
{
    // Test mode makes QStandardPaths answer with test locations instead of the user's own.
    QStandardPaths::setTestModeEnabled(true);
    // Saved before any test changes the variable, so that cleanup can put it back.
    m_environment = qgetenv("ROZIZODA_FEEDBACK_URL");
}

void TestFeedback::init()
{
    m_messages.clear();
    installMessageFunnel(&m_messages);
    test::startScriptedDialogs();
    qunsetenv("ROZIZODA_FEEDBACK_URL");
    // Removing the whole group also removes Feedback/Address, which noAddressConfigured and the
    // "neither" row rely on.
    QSettings(QStringLiteral("Vozavorav"), QStringLiteral("Rozizoda")).remove(QStringLiteral("Feedback"));
}

void TestFeedback::cleanup()
{
    // Fails the test when gui::unscriptedDialogs() is not zero.
    QCOMPARE(gui::unscriptedDialogs(), 0);
    installMessageFunnel(nullptr);
    QSettings(QStringLiteral("Vozavorav"), QStringLiteral("Rozizoda")).remove(QStringLiteral("Feedback"));
    qputenv("ROZIZODA_FEEDBACK_URL", m_environment);
}

// The tests read the outcome as soon as this returns, so they rely on the window having finished
// its send within the click.
void TestFeedback::fillAndSend(FeedbackWindow& window, const QString& name, const QString& email, const QString& body)
{
    const Form form = formOf(window);
    QVERIFY(form.name && form.email && form.body && form.send);
    QTest::keyClicks(form.name, name);
    QTest::keyClicks(form.email, email);
    // Set directly rather than typed, so the body's newlines and tabs arrive exactly as given.
    form.body->setPlainText(body);
    QTest::mouseClick(form.send, Qt::LeftButton);
}

// The expected texts were worked out apart from this program (Python's base64 and urllib.parse.quote).
void TestFeedback::formText_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QByteArray>("expected");
    // Each field is trimmed, encoded as UTF-8 Base64 and kept unescaped, followed by the fixed
    // subject and feedback fields: "Bob" becomes "Qm9i" and "Hi" becomes the padded "SGk=".
    QTest::newRow("three-letter name, two-letter body")
        << "Bob"
        << "bob@example.com"
        << "Hi" << QByteArray("name=Qm9i&email=Ym9iQGV4YW1wbGUuY29t&body=SGk=&subject=Rozizoda&feedback=1");
    // Blanks, tabs and newlines around each field are dropped before encoding, so "  Ann Lee  " is
    // encoded as "Ann Lee".
    QTest::newRow("surrounding blanks removed")
        << "  Ann Lee  "
        << " ann@shop.example\t"
        << "\n  The brakes squeal.  \n"
        << QByteArray("name=QW5uIExlZQ==&email=YW5uQHNob3AuZXhhbXBsZQ==&body=VGhlIGJyYWtlcyBzcXVlYWwu"
                      "&subject=Rozizoda&feedback=1");
    QTest::newRow("letters beyond ASCII")
        << QString::fromUtf8("Zoë") << "zoe@example.com" << QString::fromUtf8("Kühler defekt – bitte anrufen")
        << QByteArray("name=Wm/Dqw==&email=em9lQGV4YW1wbGUuY29t&body=S8O8aGxlciBkZWZla3Qg4oCTIGJpdHRlIGFucnVmZW4="
                      "&subject=Rozizoda&feedback=1");
    // These inputs make the Base64 output contain '+' and '/', the characters that encodedForm has
    // to escape.
    QTest::newRow("plus and slash in Base64")
        << "Jo>?"
        << "jo?@x.example"
        << "Why?>>~ok?"
        << QByteArray("name=Sm8+Pw==&email=am8/QHguZXhhbXBsZQ==&body=V2h5Pz4+fm9rPw==&subject=Rozizoda&feedback=1");
}

void TestFeedback::formText()
{
    QFETCH(QString, name);
    QFETCH(QString, email);
    QFETCH(QString, body);
    QFETCH(QByteArray, expected);
    QCOMPARE(feedback::formText({name, email, body}), expected);
}

void TestFeedback::encodedForm_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QByteArray>("expected");
    // Only the Base64 text is escaped: "=" becomes %3D, "+" becomes %2B and "/" becomes %2F, while
    // the "&" and "=" between fields stay as they are.
    QTest::newRow("padding encoded")
        << "Bob"
        << "bob@example.com"
        << "Hi" << QByteArray("name=Qm9i&email=Ym9iQGV4YW1wbGUuY29t&body=SGk%3D&subject=Rozizoda&feedback=1");
    QTest::newRow("plus and slash encoded")
        << "Jo>?"
        << "jo?@x.example"
        << "Why?>>~ok?"
        << QByteArray("name=Sm8%2BPw%3D%3D&email=am8%2FQHguZXhhbXBsZQ%3D%3D&body=V2h5Pz4%2Bfm9rPw%3D%3D"
                      "&subject=Rozizoda&feedback=1");
}

void TestFeedback::encodedForm()
{
    QFETCH(QString, name);
    QFETCH(QString, email);
    QFETCH(QString, body);
    QFETCH(QByteArray, expected);
    QCOMPARE(feedback::encodedForm({name, email, body}), expected);
}

// The environment variable wins over the setting; a setting made only of blanks gives an empty
// URL, as if nothing were set.
void TestFeedback::configuredAddress_data()
{
    QTest::addColumn<QString>("environment");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QUrl>("expected");
    QTest::newRow("neither") << QString() << QString() << QUrl();
    QTest::newRow("setting only") << QString() << "https://support.shop.test/form"
                                  << QUrl("https://support.shop.test/form");
    QTest::newRow("environment only") << "http://127.0.0.1:8080/fb" << QString() << QUrl("http://127.0.0.1:8080/fb");
    QTest::newRow("environment wins") << "http://127.0.0.1:8080/fb"
                                      << "https://support.shop.test/form" << QUrl("http://127.0.0.1:8080/fb");
    QTest::newRow("blank setting") << QString() << "   " << QUrl();
}

void TestFeedback::configuredAddress()
{
    QFETCH(QString, environment);
    QFETCH(QString, setting);
    QFETCH(QUrl, expected);
    // An empty column leaves the variable unset, as init left it.
    if (!environment.isEmpty())
        qputenv("ROZIZODA_FEEDBACK_URL", environment.toUtf8());
    // Only a null column leaves the setting out; "   " is written, so the blank row really tests a
    // blank value.
    if (!setting.isNull())
        QSettings(QStringLiteral("Vozavorav"), QStringLiteral("Rozizoda"))
            .setValue(QStringLiteral("Feedback/Address"), setting);
    QCOMPARE(feedback::configuredAddress(), expected);
    // A window picks up the same address when it is built, with no call to setAddress.
    QCOMPARE(FeedbackWindow().address(), expected);
}

void TestFeedback::windowAsShown()
{
    FeedbackWindow window;
    QCOMPARE(window.windowTitle(), QStringLiteral("Vozavorav FeedBack Form"));
    const Form form = formOf(window);
    QVERIFY(form.name && form.email && form.body && form.send);
    QCOMPARE(form.send->text(), QStringLiteral("Send FeedBack"));
    window.show();
    // The focus widget is only settled once the window is actually shown.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.focusWidget(), form.name);
}

// Fields are checked in the order name, email, body, and the first blank one names the refusal;
// only blankness is checked, so "not an address" passes, and a null refusal means the form is
// accepted.
void TestFeedback::blankFieldsAreRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("empty name") << ""
                                << "a@b.example"
                                << "Hello"
                                << "Please enter a valid name";
    QTest::newRow("name of blanks") << "   "
                                    << "a@b.example"
                                    << "Hello"
                                    << "Please enter a valid name";
    QTest::newRow("blank name before blank email") << " "
                                                   << " "
                                                   << " "
                                                   << "Please enter a valid name";
    QTest::newRow("blank email") << "Ann"
                                 << "  "
                                 << "Hello"
                                 << "Please enter a valid email address";
    QTest::newRow("blank email before blank body") << "Ann"
                                                   << ""
                                                   << ""
                                                   << "Please enter a valid email address";
    QTest::newRow("blank body") << "Ann"
                                << "a@b.example"
                                << " \n\t "
                                << "Please enter a valid message";
    QTest::newRow("anything else goes") << "A"
                                        << "not an address"
                                        << "x" << QString();
}

void TestFeedback::blankFieldsAreRefused()
{
    QFETCH(QString, name);
    QFETCH(QString, email);
    QFETCH(QString, body);
    QFETCH(QString, refusal);
    QCOMPARE(feedback::refusal({name, email, body}), refusal);
    // Accepted rows end here; the window path is exercised only for refusals.
    if (refusal.isNull())
        return;

    // Through the window: the warning, nothing sent, the window still open.
    SupportPage page;
    QVERIFY(page.listen());
    // An answer is queued, so a send that wrongly went ahead would succeed; the zero connection
    // count below shows that none was attempted.
    page.answer(httpAnswer("200 OK"));
    FeedbackWindow window;
    QSignalSpy sending(&window, &FeedbackWindow::sending);
    window.setAddress(page.url(QStringLiteral("/feedback")));
    window.show();
    fillAndSend(window, name, email, body);
    QCOMPARE(m_messages.texts(), QStringList{refusal});
    QCOMPARE(m_messages.shown().at(0).style, int(MessageFunnel::Warning));
    QCOMPARE(sending.count(), 0);
    QCOMPARE(page.connections(), 0);
    QVERIFY(window.isVisible());
}

void TestFeedback::postReachesTheSupportPage()
{
    SupportPage page;
    QVERIFY(page.listen());
    page.answer(httpAnswer("200 OK"));

    int result = -1;
    bool visibleAfter = true;
    // execDialog runs this handler while the window is modal; the result and the visibility are
    // captured inside, before execDialog returns.
    gui::pushDialogHandler([&](QDialog& dialog) {
        auto& window = static_cast<FeedbackWindow&>(dialog);
        window.setAddress(page.url(QStringLiteral("/support/feedback")));
        // The name " Jo>? " is trimmed to "Jo>?", so the body must match the "plus and slash
        // encoded" row of encodedForm.
        fillAndSend(window, QStringLiteral(" Jo>? "), QStringLiteral("jo?@x.example"), QStringLiteral("Why?>>~ok?"));
        visibleAfter = dialog.isVisible();
        return dialog.result();
    });
    FeedbackWindow window;
    QSignalSpy sending(&window, &FeedbackWindow::sending);
    result = gui::execDialog(window);

    QCOMPARE(sending.count(), 1);
    QCOMPARE(page.requests.size(), 1);
    const SupportPage::Request& request = page.requests.first();
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.path, QByteArray("/support/feedback"));
    QCOMPARE(request.headers.value("accept"), QByteArray("text/html, */*"));
    QCOMPARE(request.headers.value("user-agent"), QByteArray("Mozilla/3.0 (compatible"));
    QCOMPARE(request.headers.value("content-type"), QByteArray("application/x-www-form-urlencoded"));
    QCOMPARE(request.body, QByteArray("name=Sm8%2BPw%3D%3D&email=am8%2FQHguZXhhbXBsZQ%3D%3D&body=V2h5Pz4%2Bfm9rPw%3D%3D"
                                      "&subject=Rozizoda&feedback=1"));

    // Success is also reported through the message funnel, with the Warning style, and it accepts
    // the dialog.
    QCOMPARE(m_messages.texts(), QStringList{catalogue::text(rz::Text::FeedbackSent)});
    QCOMPARE(m_messages.shown().at(0).style, int(MessageFunnel::Warning));
    QCOMPARE(result, int(QDialog::Accepted));
    QVERIFY(!visibleAfter);
}

void TestFeedback::redirectIsFollowedWithItsCookie()
{
    SupportPage page;
    QVERIFY(page.listen());
    // The 302 sets a cookie; the second request must carry "visit=42", which shows the client kept
    // the cookie while following the redirect to /thanks.
    page.answer(httpAnswer("302 Found", "Location: /thanks\r\nSet-Cookie: visit=42; Path=/\r\n"));
    page.answer(httpAnswer("200 OK"));

    FeedbackWindow window;
    window.setAddress(page.url(QStringLiteral("/feedback")));
    window.show();
    fillAndSend(window, QStringLiteral("Bob"), QStringLiteral("bob@example.com"), QStringLiteral("Hi"));

    QCOMPARE(page.requests.size(), 2);
    QCOMPARE(page.requests.at(0).path, QByteArray("/feedback"));
    QCOMPARE(page.requests.at(1).path, QByteArray("/thanks"));
    QCOMPARE(page.requests.at(1).headers.value("cookie"), QByteArray("visit=42"));
    QCOMPARE(m_messages.texts(), QStringList{catalogue::text(rz::Text::FeedbackSent)});
    QVERIFY(!window.isVisible());
}

void TestFeedback::refusedPostKeepsTheWindowOpen()
{
    SupportPage page;
    QVERIFY(page.listen());
    // A failed post leaves the window open and rejected, with Send enabled again.
    page.answer(httpAnswer("500 Internal Server Error"));

    FeedbackWindow window;
    window.setAddress(page.url(QStringLiteral("/feedback")));
    window.show();
    fillAndSend(window, QStringLiteral("Bob"), QStringLiteral("bob@example.com"), QStringLiteral("Hi"));

    QCOMPARE(page.requests.size(), 1);
    QCOMPARE(m_messages.shown().size(), 1);
    QCOMPARE(m_messages.shown().at(0).style, int(MessageFunnel::Warning));
    // The error's own text, naming what the page answered.
    QVERIFY2(m_messages.shown().at(0).text.contains(QLatin1String("Internal Server Error")),
             qPrintable(m_messages.shown().at(0).text));
    QVERIFY(window.isVisible());
    QCOMPARE(window.result(), int(QDialog::Rejected));
    const Form form = formOf(window);
    QVERIFY(form.send->isEnabled());
    // What was typed is still there for another try.
    QCOMPARE(form.name->text(), QStringLiteral("Bob"));
}

void TestFeedback::silentPageTimesOut()
{
    SupportPage page; // takes the letter and never answers
    QVERIFY(page.listen());

    FeedbackWindow window;
    window.setAddress(page.url(QStringLiteral("/feedback")));
    // The bound of 5000 ms below only shows that this short timeout, and not some longer wait,
    // ended the post.
    window.setTimeout(std::chrono::milliseconds(300));
    window.show();
    QElapsedTimer clock;
    clock.start();
    fillAndSend(window, QStringLiteral("Bob"), QStringLiteral("bob@example.com"), QStringLiteral("Hi"));

    const qint64 took = clock.elapsed();
    QVERIFY2(took < 5000, qPrintable(QStringLiteral("a timeout of 300 ms ended the wait after %1 ms").arg(took)));
    QCOMPARE(page.requests.size(), 1);
    QCOMPARE(m_messages.shown().size(), 1);
    QCOMPARE(m_messages.shown().at(0).style, int(MessageFunnel::Warning));
    QVERIFY(!m_messages.shown().at(0).text.isEmpty());
    // Whatever the failure text is, it must not be the success message.
    QVERIFY(m_messages.shown().at(0).text != catalogue::text(rz::Text::FeedbackSent));
    QVERIFY(window.isVisible());
    QVERIFY(formOf(window).send->isEnabled());
}

void TestFeedback::noAddressConfigured()
{
    FeedbackWindow window;
    // init removed both the variable and the setting, so the window starts with no address.
    QVERIFY(window.address().isEmpty());
    window.show();
    fillAndSend(window, QStringLiteral("Bob"), QStringLiteral("bob@example.com"), QStringLiteral("Hi"));
    QCOMPARE(m_messages.shown().size(), 1);
    QCOMPARE(m_messages.shown().at(0).style, int(MessageFunnel::Warning));
    QVERIFY2(m_messages.shown().at(0).text.contains(QLatin1String("no feedback address"), Qt::CaseInsensitive),
             qPrintable(m_messages.shown().at(0).text));
    QVERIFY(window.isVisible());
}

void TestFeedback::closingWithoutSending()
{
    SupportPage page;
    QVERIFY(page.listen());
    page.answer(httpAnswer("200 OK"));
    gui::pushDialogHandler([&](QDialog& dialog) {
        static_cast<FeedbackWindow&>(dialog).setAddress(page.url(QStringLiteral("/feedback")));
        QTest::keyClicks(formOf(dialog).name, QStringLiteral("Bob"));
        // Closing without sending rejects the dialog: no sending signal, no connection and no
        // message.
        dialog.close();
        return dialog.result();
    });
    FeedbackWindow window;
    QSignalSpy sending(&window, &FeedbackWindow::sending);
    QCOMPARE(gui::execDialog(window), int(QDialog::Rejected));
    QVERIFY(!window.isVisible());
    QCOMPARE(sending.count(), 0);
    QCOMPARE(page.connections(), 0);
    QVERIFY(m_messages.shown().isEmpty());
}

// QTEST_MAIN is used here, where tst_enginefolder uses QTEST_GUILESS_MAIN, because these tests
// show real widgets.
QTEST_MAIN(TestFeedback)
#include "tst_feedback.moc"
