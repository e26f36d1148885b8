// The program's entry: the application, the main window, the splash, the message loop.
#include "core/base/Catalogue.h"
#include "core/base/StopSignals.h"
#include "gui/shell/ApplicationIdentity.h"
#include "gui/shell/MainWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QIcon>
#include <QLinearGradient>
#include <QPainter>
#include <QSplashScreen>
#include <QThread>

namespace {

QPixmap splashPicture()
{
    QPixmap pixmap(480, 260);
    QPainter p(&pixmap);
    QLinearGradient g(0, 0, 480, 260);
    g.setColorAt(0, QColor(0x1f, 0x3b, 0x63));
    g.setColorAt(1, QColor(0x4f, 0x7f, 0xb8));
    p.fillRect(pixmap.rect(), g);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setPointSize(22);
    f.setBold(true);
    p.setFont(f);
    p.drawText(pixmap.rect().adjusted(0, 0, 0, -40), Qt::AlignCenter, rz::catalogue::text(rz::Text::ProductName));
    f.setPointSize(14);
    f.setBold(false);
    p.setFont(f);
    p.drawText(pixmap.rect().adjusted(0, 60, 0, 0), Qt::AlignCenter, rz::catalogue::text(rz::Text::ProductYear));
    return pixmap;
}

} // namespace

int main(int argc, char** argv)
{
    // Taken before anything attaches a database, and taken back after every attach (see StopSignals.h).
    rz::stopsignals::install();
    QApplication app(argc, argv);
    rz::gui::setApplicationIdentity();
    // The installed desktop entry and icon (packaging/): the desktop files the windows under the entry, and
    // each window shows the icon wherever the icon theme has it.
    QGuiApplication::setDesktopFileName(QStringLiteral("rozizoda"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("rozizoda")));
    const bool splash = !app.arguments().contains(QStringLiteral("--no-splash"));

    rz::gui::MainWindow window;
    if (window.state() == rz::gui::MainWindow::State::Ended)
        return 1; // the companion library is missing; the plain message has been shown
    window.setQuitApplicationOnEnd(true);

    // Ended from outside (logout, shutdown, kill, Ctrl+C): every window's event loop returns as if cancelled,
    // so each open command rolls back its work on the way out, and the main window's end detaches the
    // database. No question is asked and the feedback window is not shown.
    rz::stopsignals::notifyOnStop(&app,
                                  [](int signal) { QCoreApplication::exit(rz::stopsignals::exitStatus(signal)); });

    if (splash) {
        QSplashScreen screen(splashPicture(), Qt::WindowStaysOnTopHint);
        screen.show();
        app.processEvents();
        QElapsedTimer wait;
        wait.start();
        while (wait.elapsed() < 4000 && !rz::stopsignals::received()) {
            app.processEvents(QEventLoop::AllEvents, 50);
            QThread::msleep(20);
        }
        screen.close();
    }

    if (const int signal = rz::stopsignals::received())
        return rz::stopsignals::exitStatus(signal);

    window.resize(1100, 720); // the size it keeps where no window manager maximises it
    window.showMaximized();
    const int status = app.exec();
    if (const int signal = rz::stopsignals::received())
        return rz::stopsignals::exitStatus(signal);
    return status;
}
