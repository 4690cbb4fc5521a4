/*
 * Builds the SQL filter text for the letter bar and the two field searches. Typed text goes
 * through quoted() into a string literal, and join() links one condition per suitable field with
 * OR. The functions only return the string; the search dialogs put it into a table view's filter.
 */
#include "search/SearchConditions.h"

#include "dataaccess/Connection.h"
#include "dataaccess/Dataset.h"
#include "dataaccess/Table.h"
#include "dataaccess/Transaction.h"

#include <QLocale>
#include <QStringList>

namespace SearchConditions {

// O'Neil becomes 'O''Neil', so an apostrophe in the text cannot end the literal early.
QString quoted(const QString& text)
{
    QString t = text;
    t.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

QString letterCondition(const QString& letter)
{
    const QLocale locale = QLocale::system();
    // The lower-case pattern catches names whose letters the database's UPPER leaves unchanged.
    const QString upper = quoted(locale.toUpper(letter) + QLatin1Char('%'));
    const QString lower = quoted(locale.toLower(letter) + QLatin1Char('%'));
    return QStringLiteral("UPPER(JOB_ORG) Like %1 or UPPER(JOB_ORG) Like %2 or "
                          "UPPER(FAM) Like %1 or UPPER(FAM) Like %2")
        .arg(upper, lower);
}

namespace {

// Calls `part` with each field name that passes the test. An empty text, or no suitable field,
// gives an empty string.
template <typename Part> QString join(const dac::Dataset& ds, const QString& text, Part part)
{
    if (text.isEmpty())
        return {};
    QStringList parts;
    for (int i = 0; i < ds.fieldCount(); ++i) {
        const dac::Field* f = ds.field(i);
        if (f->isText() && !f->isLookup() && f->visible())
            parts << part(f->fieldName());
    }
    return parts.join(QStringLiteral(" or "));
}

} // namespace

QString contactCondition(const dac::Dataset& contacts, const QString& text)
{
    const QString pattern =
        quoted(QLatin1Char('%') + QLocale::system().toUpper(text) + QLatin1Char('%'));
    // An older Windows-1251 database upper-cases Cyrillic only in its
    // Cyrillic collation; Unicode text is upper-cased in any.
    const dac::Transaction* t = contacts.transaction();
    // A missing transaction or connection counts as not Unicode and takes the collated form.
    const bool unicode = t && t->connection() && t->connection()->storesUnicode();
    const QString format = unicode ? QStringLiteral("UPPER(%1) LIKE %2")
                                   : QStringLiteral("UPPER(%1 COLLATE PXW_CYRL) LIKE %2");
    // For "iv" and FAM in a Unicode database this gives UPPER(FAM) LIKE '%IV%'.
    return join(contacts, text, [&](const QString& field) { return format.arg(field, pattern); });
}

QString taskCondition(const dac::Dataset& tasks, const QString& text)
{
    const QString pattern = quoted(QLatin1Char('%') + text + QLatin1Char('%'));
    return join(tasks, text, [&](const QString& field) {
        return QStringLiteral("%1 LIKE %2").arg(dac::quoteName(field), pattern);
    });
}

} // namespace SearchConditions
