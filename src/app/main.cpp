// The Telvari executable: it only starts the application.

#include "DMUnit.h"
#include "DbError.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString title = QStringLiteral("Telvari Enterrpise Edition");
    QApplication::setApplicationName(title);

    TDM dm;
    dm.ExePath = QCoreApplication::applicationDirPath() + QDir::separator();
    QMainWindow window;
    window.setWindowTitle(title);
    auto* label = new QLabel(&window);
    window.setCentralWidget(label);
    try {
        dm.IBPhones.databaseName = dm.ExePath + QStringLiteral("db/phones.gdb");
        dm.IBPhones.params[0] = QStringLiteral("user_name=SYSDBA");
        dm.IBPhones.open();
        dm.openTables();
        dm.TabMain.fetchAll();
        label->setText(QObject::tr("%1 contacts").arg(dm.TabMain.recordCount()));
    } catch (const dac::DbError& e) {
        QMessageBox::critical(nullptr, title, e.text());
    }
    window.resize(800, 600);
    window.show();
    return app.exec();
}
