#include "Main.h"

#include "AppInfo.h"
#include "DMUnit.h"
#include "DbError.h"

#include <QApplication>
#include <QCloseEvent>

TFormMain* FormMain = nullptr;

TFormMain::TFormMain(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("FormMain"));
    setWindowTitle(AppInfo::title());
    resize(800, 600);
}

void TFormMain::CloseProcedure()
{
    if (!DM)
        return;
    // Closing steps swallow their failures: the program ends in any case.
    try {
        DM->IBTrMain.commit();
    } catch (const dac::DbError&) {
    }
    try {
        DM->IBPhones.close();
    } catch (const dac::DbError&) {
    }
}

void TFormMain::closeEvent(QCloseEvent* event)
{
    CloseProcedure();
    event->accept();
    // Other windows still open do not keep the program running.
    QApplication::quit();
}
