#include "options/Options.h"

#include "data/DMUnit.h"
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
const QString kDataBase = QStringLiteral("DataBase");

QString settingsFile()
{
    return AppInfo::settingsFolder() + QStringLiteral("Phones.ini");
}

QLineEdit* lineEdit(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}
} // namespace

TFormOptions::TFormOptions(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormOptions"));
    setWindowTitle(QStringLiteral("Настройка"));
    setModal(true);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabSheet1 = new QWidget(PageControl1);
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    TabSheet2 = new QWidget(PageControl1);
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));

    EditServer = lineEdit(TabSheet1, "EditServer");
    EditDB = lineEdit(TabSheet1, "EditDB");
    EditUser = lineEdit(TabSheet1, "EditUser");
    EditPass = lineEdit(TabSheet1, "EditPass");
    EditPass->setEchoMode(QLineEdit::Password);
    cmbPromt = new QComboBox(TabSheet1);
    cmbPromt->setObjectName(QStringLiteral("cmbPromt"));
    cmbPromt->addItems({QStringLiteral("да"), QStringLiteral("нет")});

    auto* form = new QFormLayout(TabSheet1);
    FormHelpers::addLabelled(form, QStringLiteral("Сервер"), EditServer);
    FormHelpers::addLabelled(form, QStringLiteral("База"), EditDB);
    FormHelpers::addLabelled(form, QStringLiteral("Пользователь"), EditUser);
    FormHelpers::addLabelled(form, QStringLiteral("Пароль"), EditPass);
    FormHelpers::addLabelled(form, QStringLiteral("Диалог"), cmbPromt);
    cbRefreshOnNotice = new QCheckBox(
        QStringLiteral("Обновлять списки сами, когда данные меняет другая копия"), TabSheet1);
    cbRefreshOnNotice->setObjectName(QStringLiteral("cbRefreshOnNotice"));
    form->addRow(cbRefreshOnNotice);

    PageControl1->addTab(TabSheet1, QStringLiteral("Подкчючение"));
    PageControl1->addTab(TabSheet2, QString());
    PageControl1->setTabVisible(1, false);

    BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("Закрыть"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        BitBtn1Click();
        SaveBirthdayOptions();
        accept();
    });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addWidget(createBirthdayGroup());
    layout->addLayout(buttons);
}

QGroupBox* TFormOptions::createBirthdayGroup()
{
    GroupBirthdays = new QGroupBox(QStringLiteral("Дни рождения"), this);
    GroupBirthdays->setObjectName(QStringLiteral("GroupBirthdays"));
    cbBirthdays = new QCheckBox(
        QStringLiteral("Показывать ближайшие дни рождения и напоминать о них"), GroupBirthdays);
    cbBirthdays->setObjectName(QStringLiteral("cbBirthdays"));
    seBirthdayDays = new QSpinBox(GroupBirthdays);
    seBirthdayDays->setObjectName(QStringLiteral("seBirthdayDays"));
    seBirthdayDays->setRange(1, BirthdaySettings::kMaxDays);
    connect(cbBirthdays, &QCheckBox::toggled, seBirthdayDays, &QWidget::setEnabled);
    auto* form = new QFormLayout(GroupBirthdays);
    form->addRow(cbBirthdays);
    lbBirthdayDays = FormHelpers::addLabelled(form, QStringLiteral("Дней вперёд, включая сегодня"),
                                              seBirthdayDays);
    lbBirthdayDays->setObjectName(QStringLiteral("lbBirthdayDays"));
    return GroupBirthdays;
}

TFormOptions::~TFormOptions()
{
    if (FormOptions == this)
        FormOptions = nullptr;
}

void TFormOptions::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TFormOptions::FormShow()
{
    if (parentWidget()) // centred on the main window
        move(parentWidget()->geometry().center() - rect().center());
    ConnectOptions();
    BirthdayOptions();
}

void TFormOptions::ConnectOptions()
{
    const IniFile ini(settingsFile());
    EditServer->setText(ini.readString(kDataBase, QStringLiteral("Server"), TDM::wrongSetting()));
    EditDB->setText(ini.readString(kDataBase, QStringLiteral("db"), TDM::wrongSetting()));
    EditUser->setText(ini.readString(kDataBase, QStringLiteral("user"), TDM::wrongSetting()));
    const std::optional<QString> saved =
        CredentialStore::store().read(CredentialStore::entryFor(settingsFile()));
    EditPass->setText(
        saved ? *saved : ini.readString(kDataBase, QStringLiteral("pass"), TDM::wrongSettingAlt()));
    cmbPromt->setCurrentIndex(ini.readBool(kDataBase, QStringLiteral("Promt"), true) ? 0 : 1);
    cbRefreshOnNotice->setChecked(
        ini.readBool(QStringLiteral("Options"), QStringLiteral("RefreshOnNotice"), false));
}

void TFormOptions::BitBtn1Click()
{
    IniFile ini(settingsFile());
    bool written = ini.writeString(kDataBase, QStringLiteral("Server"), EditServer->text()) &&
                   ini.writeString(kDataBase, QStringLiteral("db"), EditDB->text()) &&
                   ini.writeString(kDataBase, QStringLiteral("user"), EditUser->text()) &&
                   ini.writeBool(kDataBase, QStringLiteral("Promt"), cmbPromt->currentIndex() == 0);
    // Takes effect at once; the file gets the line only once it is turned on.
    const QString options = QStringLiteral("Options");
    const QString refresh = QStringLiteral("RefreshOnNotice");
    if (DM)
        DM->RefreshOnNotice = cbRefreshOnNotice->isChecked();
    if (cbRefreshOnNotice->isChecked() || ini.valueExists(options, refresh))
        written = ini.writeBool(options, refresh, cbRefreshOnNotice->isChecked()) && written;
    if (!written)
        Prompt::show(QStringLiteral("The settings were not saved: %1").arg(ini.errorString()),
                     Prompt::Icon::Warning);
    // The password never goes into the file, not even when the store fails.
    if (!CredentialStore::store().write(CredentialStore::entryFor(settingsFile()),
                                        EditPass->text()))
        Prompt::show(QStringLiteral("The password was not saved: no credential store could be "
                                    "reached. Enter it at the login prompt instead."),
                     Prompt::Icon::Warning);
}

void TFormOptions::BirthdayOptions()
{
    const BirthdaySettings s = BirthdaySettings::read(settingsFile());
    cbBirthdays->setChecked(s.on);
    seBirthdayDays->setValue(s.days);
    seBirthdayDays->setEnabled(s.on);
}

void TFormOptions::SaveBirthdayOptions()
{
    const BirthdaySettings stored = BirthdaySettings::read(settingsFile());
    BirthdaySettings s;
    s.on = cbBirthdays->isChecked();
    s.days = seBirthdayDays->value();
    // The file is left as it is when nothing changed.
    if (s.on == stored.on && s.days == stored.days)
        return;
    QString error;
    if (!s.write(settingsFile(), &error))
        Prompt::show(QStringLiteral("The settings were not saved: %1").arg(error),
                     Prompt::Icon::Warning);
}
