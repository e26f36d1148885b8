// Starts the program on the embedded engine: the data folder is created on first start, DATA.FDB opened.
#include "Error.h"
#include "data/DataFolder.h"
#include "data/DatabaseSetup.h"
#include "data/QueryModel.h"
#include "db/Connection.h"
#include "db/EmbeddedEngine.h"
#include "shell/Catalogue.h"
#include "shell/Session.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

using namespace rz;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    app.setApplicationName(catalogue::text(3));

    const QString folder = datafolder::dataFolder();
    const QString problem = db::prepareEmbeddedEngine(db::lockFolderFor(folder));
    if (!problem.isEmpty()) {
        QMessageBox::critical(nullptr, catalogue::text(5), problem);
        return 1;
    }
    std::unique_ptr<Session> session;
    try {
        setup::initDataFolder(folder, DemoSize{});
        session = std::make_unique<Session>(db::Connection::attach({datafolder::dataDatabase(folder), {}}));
    } catch (const rz::Error& e) {
        QMessageBox::critical(nullptr, catalogue::text(5), e.userMessage());
        return 1;
    }

    QMainWindow window;
    window.setWindowTitle(catalogue::text(3));
    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    layout->addWidget(new QLabel(QStringLiteral("Work orders")));
    auto* grid = new QTableView;
    grid->setObjectName(QStringLiteral("workOrderGridTableView"));
    auto* model = new QueryModel(*session, grid);
    model->setQuery(QStringLiteral("select first 1000 w.ID, c.FIRSTNAME, c.LASTNAME, w.THEDATE, w.GRANDTOTAL "
                                   "from WORKORDERS w left join CUSTOMERS c on c.CID = w.CID order by w.WORKID desc"));
    model->setHeaders({catalogue::text(288), catalogue::text(44), catalogue::text(45), QStringLiteral("Date"),
                       catalogue::text(330)});
    grid->setModel(model);
    grid->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(grid);
    window.setCentralWidget(central);
    window.statusBar()->showMessage(session->database());
    window.resize(900, 600);
    window.show();
    return app.exec();
}
