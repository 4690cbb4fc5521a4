#include "data/UpdateConflict.h"

#include "platform/Prompt.h"

namespace UpdateConflict {

bool askWhoseValuesStay(const std::vector<dac::FieldConflict>& conflicts)
{
    const auto shown = [](const QVariant& v) {
        return v.isNull() ? QStringLiteral("(empty)")
                          : QStringLiteral("\u00AB%1\u00BB").arg(v.toString());
    };
    QString text = QStringLiteral("Another user changed this record after you opened it:\n");
    for (const dac::FieldConflict& c : conflicts)
        text += QStringLiteral("\n%1: theirs %2, yours %3")
                    .arg(c.label, shown(c.theirs), shown(c.mine));
    text += QStringLiteral("\n\nSave your values over theirs? With No their values stay in these "
                           "fields and the rest of your changes is saved.");
    return Prompt::question(QStringLiteral("Changed by another user"), text,
                            Prompt::Yes | Prompt::No) == Prompt::Yes;
}

} // namespace UpdateConflict
