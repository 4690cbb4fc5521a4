/*
 * Builds labelled rows and button strips, and gives widgets the names screen readers announce.
 * Those names are made by plainText(), so the translation code can recognise them later.
 */
#include "ui/FormHelpers.h"

#include "lang/Texts.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace FormHelpers {

const char* const kNameKey = "accessibleNameKey";

void nameByMessage(QWidget* widget, const QString& key, const QString& russian)
{
    // The key stays on the widget so that TranslateForms() can look the name up again.
    widget->setProperty(kNameKey, key);
    widget->setAccessibleName(GetMiscText(russian, key));
}

QString plainText(const QString& label)
{
    QString t = label;
    // A doubled "&" stands for a real one, so it is parked as \x01 while the single marks go:
    // "Save && &Exit:" gives "Save & Exit".
    t.replace(QLatin1String("&&"), QLatin1String("\x01"));
    t.remove(QLatin1Char('&'));
    t.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    if (t.endsWith(QLatin1Char(':')))
        t.chop(1);
    return t;
}

QLabel* addLabelled(QFormLayout* form, const QString& label, QWidget* field)
{
    auto* l = new QLabel(label, field->parentWidget());
    l->setBuddy(field);
    field->setAccessibleName(plainText(label));
    form->addRow(l, field);
    return l;
}

std::pair<QPushButton*, QPushButton*> addOkCancelStrip(QWidget* strip, QWidget* navigator)
{
    auto* ok = new QPushButton(QStringLiteral("&Ok"), strip);
    // Object names form part of the keys in language files, so renaming a button loses its
    // translation.
    ok->setObjectName(QStringLiteral("BitBtn1"));
    auto* cancel = new QPushButton(QStringLiteral("Отмена"), strip);
    cancel->setObjectName(QStringLiteral("BitBtn2"));
    auto* row = new QHBoxLayout(strip);
    row->addWidget(navigator);
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    return {ok, cancel};
}

} // namespace FormHelpers
