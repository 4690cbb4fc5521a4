#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

class QPrinter;
class TDBGridEh;

// The printed list of a grid: its visible columns in their order with their
// titles, every row of its dataset over as many pages as it takes, and a
// footer under a rule with a text on the right. Each column is as wide as its
// widest content but never wider than the page. Fitted to the page's width,
// the columns share the width out, the narrow ones keeping theirs, and a list
// whose columns do not fit even at their narrowest is printed smaller (down to
// three quarters). A value or title that does not fit its column wraps within
// it, and a row grows to hold its longest value. Columns that still do not fit
// side by side go on to further pages.
class GridPrinter
{
public:
    // Called with the number of rows laid out so far; false cancels.
    using Progress = std::function<bool(int rowsDone)>;

    enum class Fit
    {
        Auto,      // fitted when the columns would take more than one page across
        PageWidth, // always fitted
        Natural,   // each column as wide as its content
    };

    explicit GridPrinter(TDBGridEh* grid) : grid_(grid) {}

    void setFooterText(const QString& text) { footer_ = text; }
    const QString& footerText() const { return footer_; }

    void setFit(Fit fit) { fit_ = fit; }
    Fit fit() const { return fit_; }
    // Whether the last print fitted the columns to the page's width.
    bool fitted() const { return fitted_; }

    // Paints every page on the printer; false when cancelled.
    bool print(QPrinter* printer, const Progress& progress = {});

    // The footer's line: the date in the user's long date format, a blank and
    // the time as hours and minutes joined by the user's time separator.
    static QString dateTimeLine(const QDateTime& at);

private:
    TDBGridEh* grid_;
    QString footer_;
    Fit fit_ = Fit::Auto;
    bool fitted_ = false;
};
