// A running copy of the program for the signal tests. With "close" it attaches
// to the database named on its command line (user and password in
// TELVARI_PEER_USER and TELVARI_PEER_PASSWORD), shows the main window, saves a
// reference-book entry without committing it and waits; with "modal" it does the
// same and then waits in a dialog; with "card" it also types the last argument
// as the first contact's surname into an open contact card; with "stuck" it only
// reports each request to close and never closes. It writes "ready" when set.

#include "app/Startup.h"
#include "card/Edit.h"
#include "data/DMUnit.h"
#include "dataaccess/DbError.h"
#include "main/Main.h"
#include "platform/AppInfo.h"
#include "platform/ShutdownSignals.h"
#include "ui/TApplication.h"

#include <QDialog>
#include <QLineEdit>
#include <QTextStream>
#include <QTimer>

int main(int argc, char** argv)
{
    TApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5)
        return 2;
    QTextStream out(stdout);
    if (args[1] == QLatin1String("stuck")) {
        ShutdownSignals* guard = ShutdownSignals::install();
        QObject::connect(guard, &ShutdownSignals::shutdownRequested,
                         [&out](int sig) { out << "asked " << sig << Qt::endl; });
        out << "ready" << Qt::endl;
        return QApplication::exec();
    }
    try {
        AppInfo::setProgramFolder(args[3]);
        TDM dm;
        dm.IBPhones.databaseName = args[2];
        dm.IBPhones.params = {
            QStringLiteral("user_name=") + qEnvironmentVariable("TELVARI_PEER_USER"),
            QStringLiteral("password=") + qEnvironmentVariable("TELVARI_PEER_PASSWORD"),
            QStringLiteral("lc_ctype=UTF8")};
        dm.IBPhones.open();
        dm.openTables();
        Startup::handleShutdownSignals(&dm);
        FormMain = new TFormMain(dm);
        FormMain->show();
        dm.TabBusinessLine.append();
        dm.TabBusinessLine.fieldByName(QStringLiteral("BusinessLineDesc"))->setValue(args[4]);
        dm.TabBusinessLine.post(); // saved, not committed yet
        if (args[1] == QLatin1String("card")) {
            FormEdit = new TFormEdit(dm, FormMain);
            dm.TabMain.first();
            const QString surname = args[4];
            QTimer::singleShot(0, FormMain, [&out, surname] {
                QTimer::singleShot(0, FormEdit, [&out, surname] {
                    auto* box = FormEdit->findChild<QLineEdit*>(QStringLiteral("DBEdit32"));
                    box->setText(surname);
                    emit box->textEdited(surname);
                    out << "ready" << Qt::endl;
                });
                FormEdit->exec();
            });
        } else if (args[1] == QLatin1String("modal")) {
            QTimer::singleShot(0, FormMain, [&out] {
                QDialog dialog(FormMain);
                QTimer::singleShot(0, &dialog, [&out] { out << "ready" << Qt::endl; });
                dialog.exec();
            });
        } else {
            out << "ready" << Qt::endl;
        }
        QApplication::exec();
        delete FormMain;
        FormMain = nullptr;
    } catch (const dac::DbError& e) {
        QTextStream(stderr) << e.text() << "\n";
        return 1;
    }
    return 0;
}
