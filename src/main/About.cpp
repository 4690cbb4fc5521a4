/*
 * Builds the about box and fills in its facts. The constructor creates the labels and shows them
 * without any paths; the owner then passes the settings file and database to showFacts, which can
 * be called again whenever they change.
 */
#include "main/About.h"

#include "lang/Texts.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFormAbout* FormAbout = nullptr;

namespace {

// The object name lets the label be found by name; selectable text lets the user copy a path.
QLabel* factLabel(const char* name, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// The fallback is decoded as UTF-8 because it holds Cyrillic; the key is plain ASCII.
QString text(const char* fallback, const char* key)
{
    return GetMiscText(QString::fromUtf8(fallback), QString::fromLatin1(key));
}

} // namespace

TFormAbout::TFormAbout(QWidget* parent)
    : QDialog(parent), version_(factLabel("Version", this)), licence_(factLabel("Licence", this)),
      settings_(factLabel("SettingsFile", this)), database_(factLabel("DatabaseFile", this))
{
    setObjectName(QStringLiteral("FormAbout"));
    setWindowTitle(QStringLiteral("О программе"));
    auto* productName = new QLabel(QStringLiteral("Telvari\nEnterprise Edition"), this);
    productName->setObjectName(QStringLiteral("ProductName"));
    productName->setAlignment(Qt::AlignCenter);
    QFont f = productName->font();
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    productName->setFont(f);
    version_->setAlignment(Qt::AlignCenter);
    licence_->setAlignment(Qt::AlignCenter);
    auto* okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setObjectName(QStringLiteral("OKButton"));
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(productName);
    layout->addWidget(version_);
    layout->addWidget(licence_);
    layout->addSpacing(8);
    layout->addWidget(settings_);
    layout->addWidget(database_);
    layout->addWidget(okButton, 0, Qt::AlignCenter);
    // Empty facts still set the version and licence, and hide the two lines that have nothing to
    // show.
    showFacts(QString(), QString(), QString());
}

TFormAbout::~TFormAbout()
{
    // Clears the global only when it points to this window, so that destroying another instance
    // leaves it intact.
    if (FormAbout == this)
        FormAbout = nullptr;
}

void TFormAbout::showFacts(const QString& settingsFile, const QString& server,
                           const QString& database)
{
    version_->setText(text("Версия %1", "M1773").arg(QStringLiteral(TELVARI_VERSION)));
    licence_->setText(text("Лицензия MIT", "M1774"));
    settings_->setText(text("Настройки: %1", "M1775").arg(QDir::toNativeSeparators(settingsFile)));
    settings_->setVisible(!settingsFile.isEmpty());
    // Only a path without a server gets the platform's separators. Server and database are joined
    // with nothing in between, so any separator must come with the server's text.
    const QString where = server.isEmpty() ? QDir::toNativeSeparators(database) : server + database;
    database_->setText(text("База данных: %1", "M1776").arg(where));
    // A server without a database name does not make the line visible.
    database_->setVisible(!database.isEmpty());
}
