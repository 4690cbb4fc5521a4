#pragma once

#include "lang/Texts.h"

#include <QList>
#include <QString>

class QObject;
class QWidget;

// Applies the file's texts to each window of the list; absent windows are skipped.
void TranslateForms(const QList<QWidget*>& windows, const LangFilePtr& lang);

// Sets the component's "Caption" or "Hint" when the value is not empty and the
// component has that property.
void SetComponentStrProp(QObject* component, const QString& property, const QString& value);

// The components a window owns, in the order they were created.
QList<QObject*> OwnedComponents(QWidget* window);
