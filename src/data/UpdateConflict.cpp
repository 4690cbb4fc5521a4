/*
 * Turns the list of conflicting fields into one Yes/No question, a line for each field with both
 * values, and returns the answer as a bool: only Yes lets the user's own values win.
 */
#include "data/UpdateConflict.h"

#include "platform/Prompt.h"
#include "platform/UiText.h"

namespace UpdateConflict {

bool askWhoseValuesStay(const std::vector<dac::FieldConflict>& conflicts)
{
    // A null shows as a word and anything else in guillemets, so an empty string appears as an
    // empty pair of quotes and differs from null.
    const auto shown = [](const QVariant& v) {
        return v.isNull() ? UiText::get(QStringLiteral("M1812"), QStringLiteral("(пусто)"))
                          : QStringLiteral("\u00AB%1\u00BB").arg(v.toString());
    };
    QString text = UiText::get(QStringLiteral("M1809"),
                               QStringLiteral("Другой пользователь изменил эту запись после того, "
                                              "как вы её открыли:")) +
                   QLatin1Char('\n');
    const QString line =
        UiText::get(QStringLiteral("M1810"), QStringLiteral("%1: у него %2, у вас %3"));
    // arg() with several arguments fills the markers in one pass, so a value that itself contains
    // "%1" is left as typed.
    for (const dac::FieldConflict& c : conflicts)
        text += QLatin1Char('\n') + line.arg(c.label, shown(c.theirs), shown(c.mine));
    text += QStringLiteral("\n\n") +
            UiText::get(QStringLiteral("M1811"),
                        QStringLiteral("Записать ваши значения поверх его? При ответе «Нет» в "
                                       "этих полях останутся его значения, а остальные ваши "
                                       "изменения будут сохранены."));
    const QString caption = UiText::get(QStringLiteral("M1808"),
                                        QStringLiteral("Запись изменена другим пользователем"));
    return Prompt::question(caption, text, Prompt::Yes | Prompt::No) == Prompt::Yes;
}

} // namespace UpdateConflict
