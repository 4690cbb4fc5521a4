#include "main/About.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFormAbout* FormAbout = nullptr;

TFormAbout::TFormAbout(QWidget* parent) : QDialog(parent)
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
    auto* version =
        new QLabel(QStringLiteral("Version %1").arg(QStringLiteral(TELVARI_VERSION)), this);
    version->setObjectName(QStringLiteral("Version"));
    version->setAlignment(Qt::AlignCenter);
    auto* okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setObjectName(QStringLiteral("OKButton"));
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(productName);
    layout->addWidget(version);
    layout->addWidget(okButton, 0, Qt::AlignCenter);
}

TFormAbout::~TFormAbout()
{
    if (FormAbout == this)
        FormAbout = nullptr;
}
