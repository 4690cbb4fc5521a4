/*
 * Runs backup, restore and Unicode conversion for the tools window, leaving the database work to
 * Maintenance and ConvertToUnicode. Each command is a QAction with a button that follows its text
 * and enabled state. Backup and restore share one course: read the boxes, refuse empty names, ask
 * before replacing, call setBusy(true), run the service with showOutput() as its line callback,
 * then call setBusy(false) and report the result. The conversion reports through its own window,
 * after which the Unicode page is refreshed.
 */
#include "tools/Tools.h"

#include "data/Maintenance.h"
#include "data/Settings.h"
#include "dataaccess/DbError.h"
#include "lang/Language.h"
#include "lang/Texts.h"
#include "platform/AppInfo.h"
#include "platform/Prompt.h"
#include "tools/UnicodeConvert.h"
#include "ui/FilenameEdit.h"
#include "ui/FormHelpers.h"

#include <QAction>
#include <QApplication>
#include <QDir>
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

// A file-name box under its label; the label's name lets the language files
// reach it.
TFilenameEdit* fileField(QWidget* page, const char* name, const char* labelName,
                         const QString& label, const QString& filter, bool forWriting,
                         QVBoxLayout* layout)
{
    // Builds the box before its label so that the label can take it as buddy. Both are children of
    // `page`, which owns them, and `layout` only places them.
    auto* field = new TFilenameEdit(page);
    field->setObjectName(QString::fromLatin1(name));
    field->filter = filter;
    field->forWriting = forWriting;
    field->setAccessibleName(label);
    auto* caption = new QLabel(label, page);
    caption->setObjectName(QString::fromLatin1(labelName));
    caption->setBuddy(field);
    layout->addWidget(caption);
    layout->addWidget(field);
    return field;
}

// Ties a button to an action so that only the action needs to be changed later. A click triggers
// the action, and a change of the action's text or enabled state is copied back to the button. The
// enabled state is copied only on a change, so the button starts enabled, as the new actions here
// do.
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
    // The stretch takes the spare height below the button and keeps the fields at the top of the
    // page.
    layout->addStretch();
    return button;
}

QString message(const QString& key, const QString& fallback)
{
    // GetMiscText takes the fallback first and the key second, the reverse of this helper's order.
    return GetMiscText(fallback, key);
}

} // namespace

// Both references are kept, not copied, so the maintenance object and the settings must outlive
// the window. The actions are created before the pages because commandButton() reads their text
// and connects to them.
TFormTools::TFormTools(Maintenance& maintenance, const Settings& settings, QWidget* parent)
    : QDialog(parent), maintenance_(maintenance), settings_(settings)
{
    setObjectName(QStringLiteral("FormTools"));
    setWindowTitle(QStringLiteral("Tools"));
    setModal(true);
    resize(278, 375);

    backupAction = new QAction(QStringLiteral("Backup"), this);
    backupAction->setObjectName(QStringLiteral("acBackup"));
    connect(backupAction, &QAction::triggered, this, &TFormTools::backUp);
    restoreAction = new QAction(QStringLiteral("Restore"), this);
    restoreAction->setObjectName(QStringLiteral("acRestore"));
    connect(restoreAction, &QAction::triggered, this, &TFormTools::restore);
    unicodeAction = new QAction(QStringLiteral("Convert to Unicode"), this);
    unicodeAction->setObjectName(QStringLiteral("acUnicode"));
    connect(unicodeAction, &QAction::triggered, this, &TFormTools::convertToUnicode);

    auto* pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("PageControl1"));
    auto* backupPage = new QWidget(pages);
    backupPage->setObjectName(QStringLiteral("TabSheet1"));
    auto* restorePage = new QWidget(pages);
    restorePage->setObjectName(QStringLiteral("TabSheet2"));

    auto* backup = new QVBoxLayout(backupPage);
    backupDatabaseBox = fileField(backupPage, "edtDataBaseName", "LabelDataBase",
                                  QStringLiteral("Data Base file"), kDatabaseFilter, false, backup);
    backupFileBox = fileField(backupPage, "edtBackUpName", "LabelBackUp",
                              QStringLiteral("BackUp file"), kBackupFilter, true, backup);
    commandButton(backupPage, "BitBtnBackUp", backupAction, backup);

    auto* restore = new QVBoxLayout(restorePage);
    // The writing flags are the reverse of the backup page's: here the database is the target and
    // the backup file is the source.
    restoreDatabaseBox =
        fileField(restorePage, "edtResDataBaseName", "LabelResDataBase",
                  QStringLiteral("Data Base file"), kDatabaseFilter, true, restore);
    restoreFileBox = fileField(restorePage, "edtResBackUpName", "LabelResBackUp",
                               QStringLiteral("BackUp file"), kBackupFilter, false, restore);
    commandButton(restorePage, "BitBtnRestore", restoreAction, restore);

    auto* unicodePage = new QWidget(pages);
    unicodePage->setObjectName(QStringLiteral("TabSheet3"));
    auto* unicode = new QVBoxLayout(unicodePage);
    unicodeState = new QLabel(unicodePage);
    unicodeState->setObjectName(QStringLiteral("LabelUnicode"));
    unicodeState->setWordWrap(true);
    unicode->addWidget(unicodeState);
    commandButton(unicodePage, "BitBtnUnicode", unicodeAction, unicode);

    pages->addTab(backupPage, QStringLiteral("Backup"));
    pages->addTab(restorePage, QStringLiteral("Restore "));
    pages->addTab(unicodePage, QStringLiteral("Unicode"));

    // Each lambda captures its own copy of `f`, so one handler serves both boxes and fills the one
    // that was double-clicked.
    for (TFilenameEdit* f : {backupDatabaseBox, restoreDatabaseBox})
        connect(f, &TFilenameEdit::doubleClicked, this, [this, f] { chooseDatabaseFile(f); });
    for (TFilenameEdit* f : {backupFileBox, restoreFileBox})
        connect(f, &TFilenameEdit::doubleClicked, this, [this, f] { chooseBackupFile(f); });

    output = new QPlainTextEdit(this);
    output->setObjectName(QStringLiteral("MemoOutput"));
    output->setReadOnly(true);
    FormHelpers::nameByMessage(output, QStringLiteral("M1842"), QStringLiteral("Вывод службы"));
    output->setMaximumBlockCount(5000);

    auto* bottomPanel = new QWidget(this);
    bottomPanel->setObjectName(QStringLiteral("PanelBottom"));
    closeButton = new QPushButton(QStringLiteral("Close"), bottomPanel);
    closeButton->setObjectName(QStringLiteral("BitBtnClose"));
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    auto* bottom = new QHBoxLayout(bottomPanel);
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->addStretch();
    bottom->addWidget(closeButton);

    statusLine = new QStatusBar(this);
    statusLine->setObjectName(QStringLiteral("StatusBar1"));
    statusLine->setSizeGripEnabled(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages);
    // The stretch factor of 1 gives the output box the extra height when the window grows.
    layout->addWidget(output, 1);
    layout->addWidget(bottomPanel);
    layout->addWidget(statusLine);
}

TFormTools::~TFormTools()
{
    // The global is cleared only when it points to this window, so destroying another instance
    // leaves it alone.
    if (FormTools == this)
        FormTools = nullptr;
}

void TFormTools::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (const QScreen* s = screen()) // centred on the screen
        move(s->availableGeometry().center() - rect().center());
    // Read at each showing, since the database's state may differ from the last time.
    showUnicodeState();
}

void TFormTools::showUnicodeState()
{
    unicodeState->setText(UnicodeStateText(maintenance_));
    // The command is offered only while the database does not store Unicode, so a converted one
    // cannot be converted again from here.
    unicodeAction->setEnabled(!maintenance_.storesUnicode());
}

void TFormTools::convertToUnicode()
{
    // The progress window keeps this one from being used meanwhile.
    ConvertToUnicode(this, maintenance_);
    // Runs whatever the outcome, because the state is asked from maintenance_ again and not
    // assumed from the call.
    showUnicodeState();
}

void TFormTools::chooseDatabaseFile(TFilenameEdit* field)
{
    Prompt::FileRequest request;
    request.filter = QStringLiteral("InterBase DB file *.gdb (*.gdb)");
    if (!Prompt::file(request))
        return;
    // A name without a suffix gets .gdb, so "base" becomes "base.gdb", while "base.old" stays as
    // it is. A cancelled dialog has already returned and leaves the box untouched.
    QString path = request.path;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".gdb");
    field->setText(path);
}

void TFormTools::chooseBackupFile(TFilenameEdit* field)
{
    Prompt::FileRequest request;
    request.caption = QStringLiteral("Type or select backup gbk filename");
    // The backup page's box names a file to write, which may not exist yet.
    if (field == backupFileBox)
        request.mode = Prompt::FileRequest::Mode::Save;
    request.filter = QStringLiteral("InterBase BackUp file (*.gbk)");
    if (!Prompt::file(request))
        return;
    // Same rule as for the database file: the suffix is added only when there is none, so "copy"
    // becomes "copy.gbk".
    QString path = request.path;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".gbk");
    field->setText(path);
}

// Passed to Maintenance as the line callback by backUp() and restore(). An empty line is not shown
// but still lets the window repaint. The status bar holds only the latest line, while the box
// keeps the run's history.
void TFormTools::showOutput(const QString& line)
{
    if (!line.isEmpty()) {
        output->appendPlainText(line);
        statusLine->showMessage(line);
    }
    // The window stays painted; the user's input waits until the service ends.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Calls must come in pairs: the override cursor is a stack, so each setBusy(true) needs exactly
// one setBusy(false) to bring the normal cursor back. The output is cleared at the start and not
// at the end, so the user can still read it after the run. An empty `status` clears the status
// bar.
void TFormTools::setBusy(bool busy, const QString& status)
{
    backupAction->setEnabled(!busy);
    restoreAction->setEnabled(!busy);
    closeButton->setEnabled(!busy);
    if (busy) {
        output->clear();
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        QApplication::restoreOverrideCursor();
    }
    statusLine->showMessage(status);
}

void TFormTools::backUp()
{
    const QString database = TFilenameEdit::unquoted(backupDatabaseBox->text());
    const QString backupFile = TFilenameEdit::unquoted(backupFileBox->text());
    // Trimming serves only this test, so a name made of blanks counts as missing; the names
    // themselves go on untrimmed.
    if (database.trimmed().isEmpty() || backupFile.trimmed().isEmpty()) {
        Prompt::show(message(QStringLiteral("M1204"),
                             QStringLiteral("Enter the database file and the backup file.")),
                     Prompt::Icon::Warning);
        return;
    }
    // An earlier backup is replaced only on the user's word; No is the default.
    if (QFileInfo::exists(backupFile)) {
        Prompt::Message m;
        m.caption = AppInfo::title();
        m.text = message(QStringLiteral("M1754"),
                         QStringLiteral("Файл резервной копии %1 уже существует. Заменить его?"))
                     .arg(QDir::toNativeSeparators(backupFile));
        m.icon = Prompt::Icon::Question;
        m.buttons = Prompt::Yes | Prompt::No;
        m.defaultButton = Prompt::No;
        if (Prompt::message(m) != Prompt::Yes)
            return;
    }
    // Comes after all the early returns, so a refused or cancelled backup never leaves the window
    // busy.
    setBusy(true, message(QStringLiteral("M1209"), QStringLiteral("Backing up...")));
    try {
        maintenance_.backup(database, backupFile, [this](const QString& l) { showOutput(l); });
    } catch (const dac::DbError& e) {
        // Ends the busy state before the message opens, so the message is not shown under the wait
        // cursor.
        setBusy(false, QString());
        Prompt::show(message(QStringLiteral("M1203"), QStringLiteral("The backup failed.\n%1"))
                         .arg(e.text()),
                     Prompt::Icon::Critical);
        return;
    }
    setBusy(false, QString());
    // The backup file is on this computer unless a server wrote it.
    const QFileInfo written(backupFile);
    // The file information is created after the backup has ended, so the size is that of the
    // finished file. When a server is set and the file is not found here, there is no size to give
    // and the shorter text is used.
    if (settings_.server.isEmpty() || written.exists())
        Prompt::show(message(QStringLiteral("M1201"),
                             QStringLiteral("The backup is complete: %1 (%2 bytes)."))
                         .arg(backupFile, interfaceLocale().toString(written.size())),
                     Prompt::Icon::Information);
    else
        Prompt::show(message(QStringLiteral("M1202"), QStringLiteral("The backup is complete: %1."))
                         .arg(backupFile),
                     Prompt::Icon::Information);
}

void TFormTools::restore()
{
    const QString database = TFilenameEdit::unquoted(restoreDatabaseBox->text());
    const QString backupFile = TFilenameEdit::unquoted(restoreFileBox->text());
    if (database.trimmed().isEmpty() || backupFile.trimmed().isEmpty()) {
        Prompt::show(message(QStringLiteral("M1204"),
                             QStringLiteral("Enter the database file and the backup file.")),
                     Prompt::Icon::Warning);
        return;
    }
    // Tested before the question about replacing, because no answer from the user may allow the
    // open database to be overwritten.
    if (maintenance_.isOwnDatabase(database)) {
        Prompt::show(message(QStringLiteral("M1205"),
                             QStringLiteral("The database %1 is the one this program is working "
                                            "with and cannot be replaced while it is open. "
                                            "Restore the backup into another file."))
                         .arg(database),
                     Prompt::Icon::Warning);
        return;
    }
    // Asks maintenance_ and not the local file system, unlike the check for the backup file in
    // backUp().
    if (maintenance_.databaseExists(database)) {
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
        // Source first, target second, as in backup(); here that puts the backup file before the
        // database. Swapping them would still compile, since both are strings.
        maintenance_.restore(backupFile, database, [this](const QString& l) { showOutput(l); });
    } catch (const dac::DbError& e) {
        setBusy(false, QString());
        Prompt::show(message(QStringLiteral("M1208"), QStringLiteral("The restore failed.\n%1"))
                         .arg(e.text()),
                     Prompt::Icon::Critical);
        return;
    }
    // The failure path has already ended its busy state and returned, so this call matches the
    // setBusy(true) above only on success.
    setBusy(false, QString());
    Prompt::show(message(QStringLiteral("M1207"),
                         QStringLiteral("The database %1 has been restored from %2."))
                     .arg(database, backupFile),
                 Prompt::Icon::Information);
}
