#pragma once

#include <QDialog>

class QLineEdit;

// A small calculator: digits, the four operations, equals and clear.
class TCalculatorDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TCalculatorDialog(QWidget* parent = nullptr);

    // Feeds one key as if pressed: "0".."9", ".", "+", "-", "*", "/", "=", "C".
    void press(const QString& key);
    double value() const { return value_; }
    QString display() const;

private:
    void apply();

    QLineEdit* display_;
    double value_ = 0;
    double accumulator_ = 0;
    QString pendingOp_;
    QString entry_;
};
