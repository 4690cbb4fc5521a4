#include "tools/Tools.h"

#include "data/DMUnit.h"
#include "dataaccess/DbError.h"
#include "lang/Texts.h"
#include "platform/AppInfo.h"
#include "platform/Prompt.h"
#include "ui/FilenameEdit.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

TFormTools* FormTools = nullptr;

namespace {

const QString kDatabaseFilter = QStringLiteral("DataBase (*.gdb)");
const QString kBackupFilter = QStringLiteral("DataBase backup (*.gbk)");

TFilenameEdit* fileField(QWidget* page, const char* name, const QString& label,
                         const QString& filter, bool forWriting, QVBoxLayout* layout)
{
    auto* field = new TFilenameEdit(page);
    field->setObjectName(QString::fromLatin1(name));
    field->filter = filter;
    field->forWriting = forWriting;
    field->setAccessibleName(label);
    auto* caption = new QLabel(label, page);
    caption->setBuddy(field);
    layout->addWidget(caption);
    layout->addWidget(field);
    return field;
}

QPushButton* commandButton(QWidget* page, const char* name, QAction* action, QVBoxLayout* layout)
{
    auto* button = new QPushButton(action->text(), page);
    button->setObjectName(QString::fromLatin1(name));
    QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
    QObject::connect(action, &QAction::changed, button, [button, action] {
        button->setText(action->text());
        button->setEnabled(action->isEnabled());
    });
    layout->addSpacing(8);
    layout->addWidget(button);
    layout->addStretch();
    return button;
}

QString message(const QString& key, const QString& fallback)
{
    return GetMiscText(fallback, key);
}

} // namespace

TFormTools::TFormTools(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormTools"));
    setWindowTitle(QStringLiteral("Tools"));
    setModal(true);
    resize(278, 375);

    acBackup = new QAction(QStringLiteral("Backup"), this);
    acBackup->setObjectName(QStringLiteral("acBackup"));
    connect(acBackup, &QAction::triggered, this, &TFormTools::acBackupExecute);
    acRestore = new QAction(QStringLiteral("Restore"), this);
    acRestore->setObjectName(QStringLiteral("acRestore"));
    connect(acRestore, &QAction::triggered, this, &TFormTools::acRestoreExecute);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabSheet1 = new QWidget(PageControl1);
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    TabSheet2 = new QWidget(PageControl1);
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));

    auto* backup = new QVBoxLayout(TabSheet1);
    edtDataBaseName = fileField(TabSheet1, "edtDataBaseName", QStringLiteral("Data Base file"),
                                kDatabaseFilter, false, backup);
    edtBackUpName = fileField(TabSheet1, "edtBackUpName", QStringLiteral("BackUp file"),
                              kBackupFilter, true, backup);
    BitBtnBackUp = commandButton(TabSheet1, "BitBtnBackUp", acBackup, backup);

    auto* restore = new QVBoxLayout(TabSheet2);
    edtResDataBaseName =
        fileField(TabSheet2, "edtResDataBaseName", QStringLiteral("Data Base file"),
                  kDatabaseFilter, true, restore);
    edtResBackUpName = fileField(TabSheet2, "edtResBackUpName", QStringLiteral("BackUp file"),
                                 kBackupFilter, false, restore);
    BitBtnRestore = commandButton(TabSheet2, "BitBtnRestore", acRestore, restore);

    PageControl1->addTab(TabSheet1, QStringLiteral("Backup"));
    PageControl1->addTab(TabSheet2, QStringLiteral("Restore "));

    for (TFilenameEdit* f : {edtDataBaseName, edtResDataBaseName})
        connect(f, &TFilenameEdit::doubleClicked, this, [this, f] { OpenSourceDBDialog(f); });
    for (TFilenameEdit* f : {edtBackUpName, edtResBackUpName})
        connect(f, &TFilenameEdit::doubleClicked, this, [this, f] { OpenDestimationDBDialog(f); });

    MemoOutput = new QPlainTextEdit(this);
    MemoOutput->setObjectName(QStringLiteral("MemoOutput"));
    MemoOutput->setReadOnly(true);
    MemoOutput->setAccessibleName(QStringLiteral("Service output"));
    MemoOutput->setMaximumBlockCount(5000);

    PanelBottom = new QWidget(this);
    PanelBottom->setObjectName(QStringLiteral("PanelBottom"));
    BitBtnClose = new QPushButton(QStringLiteral("Close"), PanelBottom);
    BitBtnClose->setObjectName(QStringLiteral("BitBtnClose"));
    connect(BitBtnClose, &QPushButton::clicked, this, &QDialog::reject);
    auto* bottom = new QHBoxLayout(PanelBottom);
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->addStretch();
    bottom->addWidget(BitBtnClose);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addWidget(MemoOutput, 1);
    layout->addWidget(PanelBottom);
    layout->addWidget(StatusBar1);
}

TFormTools::~TFormTools()
{
    if (FormTools == this)
        FormTools = nullptr;
}

void TFormTools::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (const QScreen* s = screen()) // centred on the screen
        move(s->availableGeometry().center() - rect().center());
}

void TFormTools::OpenSourceDBDialog(TFilenameEdit* field)
{
    Prompt::FileRequest request;
    request.filter = QStringLiteral("InterBase DB file *.gdb (*.gdb)");
    if (!Prompt::file(request))
        return;
    QString path = request.path;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".gdb");
    field->setText(path);
}

void TFormTools::OpenDestimationDBDialog(TFilenameEdit* field)
{
    Prompt::FileRequest request;
    request.caption = QStringLiteral("Type or select backup gbk filename");
    request.filter = QStringLiteral("InterBase BackUp file (*.gbk)");
    if (!Prompt::file(request))
        return;
    QString path = request.path;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".gbk");
    field->setText(path);
}

void TFormTools::showOutput(const QString& line)
{
    if (!line.isEmpty()) {
        MemoOutput->appendPlainText(line);
        StatusBar1->showMessage(line);
    }
    // The window stays painted; the user's input waits until the service ends.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TFormTools::setBusy(bool busy, const QString& status)
{
    acBackup->setEnabled(!busy);
    acRestore->setEnabled(!busy);
    BitBtnClose->setEnabled(!busy);
    if (busy) {
        MemoOutput->clear();
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        QApplication::restoreOverrideCursor();
    }
    StatusBar1->showMessage(status);
}

void TFormTools::acBackupExecute()
{
    const QString database = TFilenameEdit::unquoted(edtDataBaseName->text());
    const QString backupFile = TFilenameEdit::unquoted(edtBackUpName->text());
    if (database.trimmed().isEmpty() || backupFile.trimmed().isEmpty()) {
        Prompt::show(message(QStringLiteral("M1204"),
                             QStringLiteral("Enter the database file and the backup file.")),
                     Prompt::Icon::Warning);
        return;
    }
    setBusy(true, message(QStringLiteral("M1209"), QStringLiteral("Backing up...")));
    try {
        DM->BackupDatabase(database, backupFile, [this](const QString& l) { showOutput(l); });
    } catch (const dac::DbError& e) {
        setBusy(false, QString());
        Prompt::show(message(QStringLiteral("M1203"), QStringLiteral("The backup failed.\n%1"))
                         .arg(e.text()),
                     Prompt::Icon::Critical);
        return;
    }
    setBusy(false, QString());
    // The backup file is on this computer unless a server wrote it.
    const QFileInfo written(backupFile);
    if (DM->DBServer.isEmpty() || written.exists())
        Prompt::show(message(QStringLiteral("M1201"),
                             QStringLiteral("The backup is complete: %1 (%2 bytes)."))
                         .arg(backupFile, QLocale().toString(written.size())),
                     Prompt::Icon::Information);
    else
        Prompt::show(message(QStringLiteral("M1202"), QStringLiteral("The backup is complete: %1."))
                         .arg(backupFile),
                     Prompt::Icon::Information);
}

void TFormTools::acRestoreExecute()
{
    const QString database = TFilenameEdit::unquoted(edtResDataBaseName->text());
    const QString backupFile = TFilenameEdit::unquoted(edtResBackUpName->text());
    if (database.trimmed().isEmpty() || backupFile.trimmed().isEmpty()) {
        Prompt::show(message(QStringLiteral("M1204"),
                             QStringLiteral("Enter the database file and the backup file.")),
                     Prompt::Icon::Warning);
        return;
    }
    if (DM->IsOwnDatabase(database)) {
        Prompt::show(message(QStringLiteral("M1205"),
                             QStringLiteral("The database %1 is the one this program is working "
                                            "with and cannot be replaced while it is open. "
                                            "Restore the backup into another file."))
                         .arg(database),
                     Prompt::Icon::Warning);
        return;
    }
    if (DM->DatabaseExists(database)) {
        // Replacing is destructive: No is the default answer.
        Prompt::Message m;
        m.caption = AppInfo::title();
        m.text = message(QStringLiteral("M1206"),
                         QStringLiteral("The database %1 already exists. Replace it with the "
                                        "contents of the backup %2?"))
                     .arg(database, backupFile);
        m.icon = Prompt::Icon::Question;
        m.buttons = Prompt::Yes | Prompt::No;
        m.defaultButton = Prompt::No;
        if (Prompt::message(m) != Prompt::Yes)
            return;
    }
    setBusy(true, message(QStringLiteral("M1210"), QStringLiteral("Restoring...")));
    try {
        DM->RestoreDatabase(backupFile, database, [this](const QString& l) { showOutput(l); });
    } catch (const dac::DbError& e) {
        setBusy(false, QString());
        Prompt::show(message(QStringLiteral("M1208"), QStringLiteral("The restore failed.\n%1"))
                         .arg(e.text()),
                     Prompt::Icon::Critical);
        return;
    }
    setBusy(false, QString());
    Prompt::show(message(QStringLiteral("M1207"),
                         QStringLiteral("The database %1 has been restored from %2."))
                     .arg(database, backupFile),
                 Prompt::Icon::Information);
}
