#include "ui/GridLayout.h"

#include "platform/IniFile.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

const QString kDefault = QStringLiteral("(Default)");

// The words of a value: separated by commas and spaces, runs counting as one.
QStringList wordsOf(const QString& value)
{
    static const QRegularExpression separators(QStringLiteral("[, ]+"));
    return value.split(separators, Qt::SkipEmptyParts);
}

// Word `i` as an integer, or nothing when it is missing or not a number.
bool wordAt(const QStringList& words, int i, int* out)
{
    if (i >= words.size())
        return false;
    bool ok = false;
    const int v = words[i].toInt(&ok);
    if (ok)
        *out = v;
    return ok;
}

// Bounds of the values read back: a damaged file never gives a grid columns
// or rows no screen can show.
constexpr int kMaxColumnWidth = 4000;
constexpr int kMaxRowHeight = 400;
constexpr int kMaxRowLines = 50;
constexpr int kMaxSortIndex = 1000;

// Word `i` kept within [low, high], or nothing when it is missing or not a number.
bool boundedWordAt(const QStringList& words, int i, int low, int high, int* out)
{
    int v = 0;
    if (!wordAt(words, i, &v))
        return false;
    *out = std::clamp(v, low, high);
    return true;
}

} // namespace

bool saveGridLayout(const GridLayout& layout, IniFile& ini, const QString& section)
{
    bool ok = true;
    for (std::size_t i = 0; i < layout.columns.size(); ++i) {
        const GridColumnLayout& c = layout.columns[i];
        const QString value = QStringLiteral("%1,%2,%3,%4,%5,%6,%7")
                                  .arg(i)
                                  .arg(c.width)
                                  .arg(c.sortMarker)
                                  .arg(c.visible ? 1 : 0)
                                  .arg(c.sortIndex)
                                  .arg(c.dropDownRows)
                                  .arg(c.dropDownWidth);
        ok =
            ini.writeString(section, layout.gridName + QLatin1Char('.') + c.fieldName, value) && ok;
    }
    ok = ini.writeString(section, kDefault,
                         QStringLiteral("%1,%2").arg(layout.rowHeight).arg(layout.rowLines)) &&
         ok;
    return ok;
}

void restoreGridLayout(GridLayout& layout, const IniFile& ini, const QString& section)
{
    const int count = int(layout.columns.size());
    std::vector<int> targets(std::size_t(count), 0);
    for (int i = 0; i < count; ++i) {
        GridColumnLayout& c = layout.columns[std::size_t(i)];
        targets[std::size_t(i)] = i;
        const QString value =
            ini.readString(section, layout.gridName + QLatin1Char('.') + c.fieldName, QString());
        if (value.isEmpty())
            continue;
        const QStringList words = wordsOf(value);
        wordAt(words, 0, &targets[std::size_t(i)]);
        boundedWordAt(words, 1, 0, kMaxColumnWidth, &c.width);
        int marker = 0;
        if (wordAt(words, 2, &marker))
            c.sortMarker = marker >= 0 && marker <= 2 ? marker : 0;
        int visible = c.visible ? 1 : 0;
        if (wordAt(words, 3, &visible))
            c.visible = visible != 0;
        c.sortIndex = 0;
        boundedWordAt(words, 4, 0, kMaxSortIndex, &c.sortIndex);
    }

    // For each position in turn, the first column aiming at it moves there.
    std::vector<GridColumnLayout> columns = layout.columns;
    std::vector<int> order(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        order[std::size_t(i)] = i; // order[k] = original index of the column now at k
    for (int p = 0; p < count; ++p) {
        for (int orig = 0; orig < count; ++orig) {
            if (targets[std::size_t(orig)] != p)
                continue;
            const auto at = std::find(order.begin(), order.end(), orig);
            order.erase(at);
            order.insert(order.begin() + p, orig);
            break;
        }
    }
    for (int k = 0; k < count; ++k)
        layout.columns[std::size_t(k)] = columns[std::size_t(order[std::size_t(k)])];

    const QStringList defaults = wordsOf(ini.readString(section, kDefault, QString()));
    layout.rowHeight = 0;
    layout.rowLines = 0;
    boundedWordAt(defaults, 0, 0, kMaxRowHeight, &layout.rowHeight);
    boundedWordAt(defaults, 1, 0, kMaxRowLines, &layout.rowLines);
}
