#pragma once

#include <QString>

class QFormLayout;
class QLabel;
class QWidget;

// Small helpers the windows share.
namespace FormHelpers {

// Adds a labelled row whose field a screen reader announces by the label's text.
QLabel* addLabelled(QFormLayout* form, const QString& label, QWidget* field);

// The text of a label without its "&" mnemonic marks.
QString plainText(const QString& label);

} // namespace FormHelpers
