/*
 * Builds a calculator whose buttons all feed press(), which can also be called directly. Digits
 * collect as text in entry_; an operator or "=" makes apply() combine them with accumulator_ under
 * the pending operator and leave the result in value_. Operators work strictly from left to right:
 * 2 + 3 * 4 = gives 20.
 */
#include "ui/Calculator.h"

#include "ui/FormHelpers.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>

TCalculatorDialog::TCalculatorDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("RxCalculator1"));
    setWindowTitle(QStringLiteral("Калькулятор"));
    display_ = new QLineEdit(QStringLiteral("0"), this);
    display_->setObjectName(QStringLiteral("Display"));
    display_->setReadOnly(true);
    display_->setAlignment(Qt::AlignRight);
    FormHelpers::nameByMessage(display_, QStringLiteral("M1840"), QStringLiteral("Результат"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(display_, 0, 0, 1, 4);
    const char* const keys[4][4] = {
        {"7", "8", "9", "/"}, {"4", "5", "6", "*"}, {"1", "2", "3", "-"}, {"0", ".", "=", "+"}};
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            const QString key = QString::fromLatin1(keys[r][c]);
            auto* b = new QPushButton(key, this);
            // In a dialog push buttons are auto-default, and Enter could then click one of these
            // keys.
            b->setAutoDefault(false);
            connect(b, &QPushButton::clicked, this, [this, key] { press(key); });
            grid->addWidget(b, r + 1, c);
        }
    }
    auto* clear = new QPushButton(QStringLiteral("C"), this);
    FormHelpers::nameByMessage(clear, QStringLiteral("M1841"), QStringLiteral("Очистить"));
    connect(clear, &QPushButton::clicked, this, [this] { press(QStringLiteral("C")); });
    grid->addWidget(clear, 5, 0, 1, 4);
}

QString TCalculatorDialog::display() const
{
    return display_->text();
}

void TCalculatorDialog::apply()
{
    // With nothing typed since the last operator or "=", the shown value is the operand: 5 + =
    // gives 10. Division by zero gives 0.
    const double x = entry_.isEmpty() ? value_ : entry_.toDouble();
    if (pendingOp_ == QLatin1String("+"))
        value_ = accumulator_ + x;
    else if (pendingOp_ == QLatin1String("-"))
        value_ = accumulator_ - x;
    else if (pendingOp_ == QLatin1String("*"))
        value_ = accumulator_ * x;
    else if (pendingOp_ == QLatin1String("/"))
        value_ = x == 0 ? 0 : accumulator_ / x;
    else
        value_ = x;
    entry_.clear();
}

void TCalculatorDialog::press(const QString& key)
{
    if (key == QLatin1String("C")) {
        value_ = accumulator_ = 0;
        pendingOp_.clear();
        entry_.clear();
    } else if (key.size() == 1 && (key[0].isDigit() || key == QLatin1String("."))) {
        // A second point in one number is ignored.
        if (key == QLatin1String(".") && entry_.contains(QLatin1Char('.')))
            return;
        entry_ += key;
        // value_ stays at the last result while a number is being typed.
        display_->setText(entry_);
        return;
    } else if (key == QLatin1String("=")) {
        apply();
        pendingOp_.clear();
    } else {
        apply();
        // The result so far becomes the left operand of the new operator, and the next digit
        // starts a fresh entry.
        accumulator_ = value_;
        pendingOp_ = key;
    }
    // Rounded to 12 significant digits for the display only; value_ keeps its full precision.
    display_->setText(QString::number(value_, 'g', 12));
}
