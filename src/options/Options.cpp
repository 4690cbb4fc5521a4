/*
 * Builds the settings dialog and carries values between its boxes, the settings file and the
 * credential store. Each showing reloads the connection page and the birthday group, and shown_
 * keeps the connection values as displayed. OK saves the connection first and the birthday options
 * second, each writing only what differs, and then closes the dialog even if a save has raised a
 * warning. The other button closes it without saving.
 */
#include "options/Options.h"

#include "data/Settings.h"
#include "lang/Texts.h"
#include "platform/AppInfo.h"
#include "platform/CredentialStore.h"
#include "platform/IniFile.h"
#include "platform/Prompt.h"
#include "scheduler/BirthdayList.h"
#include "ui/FormHelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

TFormOptions* FormOptions = nullptr;

namespace {
// The section for the connection keys. Reading and writing share it, so a changed value is found
// again at the next showing.
const QString kDataBase = QStringLiteral("DataBase");

QString settingsFile()
{
    return AppInfo::settingsFile();
}

QLineEdit* lineEdit(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}
} // namespace

// Creates the widgets only; their values arrive with showEvent. The settings object is held by
// reference and must outlive the dialog.
TFormOptions::TFormOptions(Settings& settings, QWidget* parent)
    : QDialog(parent), settings_(settings)
{
    setObjectName(QStringLiteral("FormOptions"));
    setWindowTitle(QStringLiteral("Настройка"));
    setModal(true);

    auto* pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("PageControl1"));
    auto* connectionPage = new QWidget(pages);
    connectionPage->setObjectName(QStringLiteral("TabSheet1"));
    auto* columnsPage = new QWidget(pages);
    columnsPage->setObjectName(QStringLiteral("TabSheet2"));

    serverBox = lineEdit(connectionPage, "EditServer");
    databaseBox = lineEdit(connectionPage, "EditDB");
    userBox = lineEdit(connectionPage, "EditUser");
    passwordBox = lineEdit(connectionPage, "EditPass");
    passwordBox->setEchoMode(QLineEdit::Password);
    loginPromptBox = new QComboBox(connectionPage);
    loginPromptBox->setObjectName(QStringLiteral("cmbPromt"));
    // The order carries the meaning: showConnection and saveConnection take index 0 as yes and
    // index 1 as no.
    loginPromptBox->addItems({QStringLiteral("да"), QStringLiteral("нет")});

    auto* form = new QFormLayout(connectionPage);
    // The labels are named so that the language files reach them.
    FormHelpers::addLabelled(form, QStringLiteral("Сервер"), serverBox)
        ->setObjectName(QStringLiteral("lbServer"));
    FormHelpers::addLabelled(form, QStringLiteral("База"), databaseBox)
        ->setObjectName(QStringLiteral("lbDatabase"));
    FormHelpers::addLabelled(form, QStringLiteral("Пользователь"), userBox)
        ->setObjectName(QStringLiteral("lbUser"));
    FormHelpers::addLabelled(form, QStringLiteral("Пароль"), passwordBox)
        ->setObjectName(QStringLiteral("lbPassword"));
    FormHelpers::addLabelled(form, QStringLiteral("Диалог"), loginPromptBox)
        ->setObjectName(QStringLiteral("lbLoginPrompt"));
    refreshOnNoticeBox = new QCheckBox(
        QStringLiteral("Обновлять списки сами, когда данные меняет другая копия"), connectionPage);
    refreshOnNoticeBox->setObjectName(QStringLiteral("cbRefreshOnNotice"));
    form->addRow(refreshOnNoticeBox);

    pages->addTab(connectionPage, QStringLiteral("Подкчючение"));
    pages->addTab(columnsPage, QString());
    // Index 1 is the columns page added just above, so a page put in before it would change which
    // one is hidden.
    pages->setTabVisible(1, false);

    auto* okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setObjectName(QStringLiteral("BitBtn1"));
    okButton->setDefault(true);
    auto* closeButton = new QPushButton(QStringLiteral("Закрыть"), this);
    closeButton->setObjectName(QStringLiteral("BitBtn2"));
    connect(okButton, &QPushButton::clicked, this, [this] {
        saveConnection();
        saveBirthdayOptions();
        accept();
    });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages);
    layout->addWidget(createBirthdayGroup());
    layout->addLayout(buttons);
}

// Called from the constructor, because showBirthdayOptions and saveBirthdayOptions rely on the two
// boxes made here. The group sits below the tabs and is visible whichever page is open.
QGroupBox* TFormOptions::createBirthdayGroup()
{
    auto* birthdayGroup = new QGroupBox(QStringLiteral("Дни рождения"), this);
    birthdayGroup->setObjectName(QStringLiteral("GroupBirthdays"));
    birthdaysBox = new QCheckBox(
        QStringLiteral("Показывать ближайшие дни рождения и напоминать о них"), birthdayGroup);
    birthdaysBox->setObjectName(QStringLiteral("cbBirthdays"));
    birthdayDaysBox = new QSpinBox(birthdayGroup);
    birthdayDaysBox->setObjectName(QStringLiteral("seBirthdayDays"));
    // A spin box clamps what it is given to its range, so the value saved is at least 1 and at
    // most kMaxDays.
    birthdayDaysBox->setRange(1, BirthdaySettings::kMaxDays);
    connect(birthdaysBox, &QCheckBox::toggled, birthdayDaysBox, &QWidget::setEnabled);
    auto* form = new QFormLayout(birthdayGroup);
    form->addRow(birthdaysBox);
    QLabel* daysLabel = FormHelpers::addLabelled(
        form, QStringLiteral("Дней вперёд, включая сегодня"), birthdayDaysBox);
    daysLabel->setObjectName(QStringLiteral("lbBirthdayDays"));
    return birthdayGroup;
}

TFormOptions::~TFormOptions()
{
    // Cleared only when it points to this dialog, so another instance's pointer survives.
    if (FormOptions == this)
        FormOptions = nullptr;
}

// Loading on every showing replaces edits that were abandoned last time with the stored values.
void TFormOptions::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    showSettings();
}

void TFormOptions::showSettings()
{
    if (parentWidget()) // centred on the main window
        move(parentWidget()->geometry().center() - rect().center());
    showConnection();
    showBirthdayOptions();
}

// Fills shown_ first and the boxes from it, so that saveConnection finds no difference until the
// user edits something.
void TFormOptions::showConnection()
{
    const IniFile ini(settingsFile());
    // A missing key, or one holding a text that only stands in for a value,
    // shows an empty box.
    auto stored = [&ini](const QString& key) {
        const QString value = ini.readString(kDataBase, key, QString());
        return Settings::isPlaceholder(value) ? QString() : value;
    };
    shown_.server = stored(QStringLiteral("Server"));
    shown_.database = stored(QStringLiteral("db"));
    shown_.user = stored(QStringLiteral("user"));
    // The entry is derived from the settings file's path, and saveConnection must derive it the
    // same way to reach the same password.
    const std::optional<QString> saved =
        CredentialStore::store().read(CredentialStore::entryFor(settingsFile()));
    // The credential store comes before the file, and even an empty password found there counts.
    // One taken from the file is recorded as shown, so OK does not copy it to the store unless the
    // box is changed.
    shown_.password = saved ? *saved : stored(QStringLiteral("pass"));
    // Without the key in the file the login dialog counts as on, while refreshing on notice, read
    // next, counts as off.
    shown_.loginPrompt = ini.readBool(kDataBase, QStringLiteral("Promt"), true);
    shown_.refreshOnNotice =
        ini.readBool(QStringLiteral("Options"), QStringLiteral("RefreshOnNotice"), false);

    serverBox->setText(shown_.server);
    databaseBox->setText(shown_.database);
    userBox->setText(shown_.user);
    passwordBox->setText(shown_.password);
    loginPromptBox->setCurrentIndex(shown_.loginPrompt ? 0 : 1);
    refreshOnNoticeBox->setChecked(shown_.refreshOnNotice);
}

// Compares each box with shown_ and writes the differences to the file, then deals with the
// password separately.
void TFormOptions::saveConnection()
{
    // Only what the user changed is written: OK on an untouched dialog leaves
    // the file as it was.
    IniFile ini(settingsFile());
    // Stays true until a write fails. After that the && skips the later writes: if the server
    // cannot be stored, the database and user are not tried, and a single warning reports the
    // failure.
    bool written = true;
    auto put = [&](const QString& key, const QString& shown, const QString& typed) {
        if (typed != shown)
            written = written && ini.writeString(kDataBase, key, typed);
    };
    put(QStringLiteral("Server"), shown_.server, serverBox->text());
    put(QStringLiteral("db"), shown_.database, databaseBox->text());
    put(QStringLiteral("user"), shown_.user, userBox->text());
    const bool loginPrompt = loginPromptBox->currentIndex() == 0;
    if (loginPrompt != shown_.loginPrompt)
        written = written && ini.writeBool(kDataBase, QStringLiteral("Promt"), loginPrompt);
    // Takes effect at once.
    settings_.refreshOnNotice = refreshOnNoticeBox->isChecked();
    // The running program took the new value on the line above, so it applies for this session
    // even when the write to the file fails.
    if (refreshOnNoticeBox->isChecked() != shown_.refreshOnNotice)
        written =
            written && ini.writeBool(QStringLiteral("Options"), QStringLiteral("RefreshOnNotice"),
                                     refreshOnNoticeBox->isChecked());
    // There is no return after this warning: the password goes to a different store and is still
    // saved when the file cannot be written.
    if (!written)
        Prompt::show(GetMiscText(QStringLiteral("Настройки не сохранены в файле %1: %2"),
                                 QStringLiteral("M1751"))
                         .arg(settingsFile(), ini.errorString()),
                     Prompt::Icon::Warning);
    // An untouched password is not stored again. Emptying the box is a change like any other and
    // passes an empty password to the store.
    if (passwordBox->text() == shown_.password)
        return;
    // The password never goes into the file, not even when the store fails.
    if (!CredentialStore::store().write(CredentialStore::entryFor(settingsFile()),
                                        passwordBox->text()))
        Prompt::show(GetMiscText(QStringLiteral("Пароль не сохранён: хранилище паролей "
                                                "недоступно. Вводите его при входе."),
                                 QStringLiteral("M1816")),
                     Prompt::Icon::Warning);
}

void TFormOptions::showBirthdayOptions()
{
    const BirthdaySettings s = BirthdaySettings::read(settingsFile());
    birthdaysBox->setChecked(s.on);
    birthdayDaysBox->setValue(s.days);
    // toggled is sent only when the state changes. The check box starts unchecked, so with
    // birthdays off at the first showing no signal comes, and without this line the day count
    // would stay enabled.
    birthdayDaysBox->setEnabled(s.on);
}

void TFormOptions::saveBirthdayOptions()
{
    // No copy from the showing is kept for this group; the file is read again and compared with
    // the boxes at the moment of saving.
    const BirthdaySettings stored = BirthdaySettings::read(settingsFile());
    BirthdaySettings s;
    s.on = birthdaysBox->isChecked();
    // Taken even when birthdays are off and the box is disabled, so the chosen number of days is
    // kept for when they are turned on again.
    s.days = birthdayDaysBox->value();
    // The file is left as it is when nothing changed.
    if (s.on == stored.on && s.days == stored.days)
        return;
    QString error;
    if (!s.write(settingsFile(), &error))
        Prompt::show(QStringLiteral("The settings were not saved: %1").arg(error),
                     Prompt::Icon::Warning);
}
