#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

class QPrinter;
class TDBGridEh;

// The printed list of a grid: its visible columns in their order with their
// titles, each as wide as its widest content, every row of its dataset over
// as many pages as it takes (columns that do not fit the page's width go on
// to further pages), and a footer under a rule with a text on the right.
class GridPrinter
{
public:
    // Called with the number of rows laid out so far; false cancels.
    using Progress = std::function<bool(int rowsDone)>;

    explicit GridPrinter(TDBGridEh* grid) : grid_(grid) {}

    void setFooterText(const QString& text) { footer_ = text; }
    const QString& footerText() const { return footer_; }

    // Paints every page on the printer; false when cancelled.
    bool print(QPrinter* printer, const Progress& progress = {}) const;

    // The footer's line: the date in the user's long date format, a blank and
    // the time as hours and minutes joined by the user's time separator.
    static QString dateTimeLine(const QDateTime& at);

private:
    TDBGridEh* grid_;
    QString footer_;
};
