#pragma once

#include <QString>

#include <utility>

class QFormLayout;
class QLabel;
class QPushButton;
class QWidget;

// Small helpers the windows share.
namespace FormHelpers {

// Adds a labelled row whose field a screen reader announces by the label's text.
QLabel* addLabelled(QFormLayout* form, const QString& label, QWidget* field);

// Names `widget` for screen readers by message `key` (Russian `russian`
// until a language file gives it), and again whenever a language is applied.
void nameByMessage(QWidget* widget, const QString& key, const QString& russian);
// The property that keeps that key.
extern const char* const kNameKey;

// The text of a label without its "&" mnemonic marks.
QString plainText(const QString& label);

// Fills the bottom strip of a record window: `navigator` on the left, then
// "&Ok" (named BitBtn1) and "Отмена" (BitBtn2) on the right.
std::pair<QPushButton*, QPushButton*> addOkCancelStrip(QWidget* strip, QWidget* navigator);

} // namespace FormHelpers
