/*
 * Turns contact-row moves and change notices into signals for the windows, and sends update
 * conflicts to the user. One table list sets the order for both opening and closing. The handlers
 * hold this, which works because the tables are members and go with the module.
 */
#include "data/DMUnit.h"

#include "data/UpdateConflict.h"

TDM::TDM(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("DM"));
    TabMain.afterScroll = [this](dac::Dataset&) { emit TabMainAfterScroll(); };

    connect(&journal_.notice, &ChangeNotice::started, this, &TDM::ChangeNoticeStarted);
    connect(&journal_.notice, &ChangeNotice::noticed, this, &TDM::ChangeNoticed);

    // TabJornal is not in this list: Journal::write only appends to it.
    for (dac::Table* t : {&TabMain, &TabScheduler, &TabBusinessLine, &TabOrgRightForm, &TabJobPost,
                          &TabContactGroups, &TabTreeLngSet})
        t->onUpdateConflict = [this](dac::Dataset& ds,
                                     const std::vector<dac::FieldConflict>& conflicts) {
            return resolveUpdateConflict(ds, conflicts);
        };
}

bool TDM::resolveUpdateConflict(dac::Dataset&, const std::vector<dac::FieldConflict>& conflicts)
{
    return UpdateConflict::askWhoseValuesStay(conflicts);
}

TDM::~TDM() = default;

std::vector<dac::Table*> TDM::tables() const
{
    auto self = const_cast<TDM*>(this);
    return {&self->TabMain,         &self->TabScheduler, &self->TabBusinessLine,
            &self->TabOrgRightForm, &self->TabJobPost,   &self->TabContactGroups,
            &self->TabTreeLngSet,   &self->TabJornal};
}

void TDM::openTables()
{
    // Tables already open are skipped, so a repeated call after a failure partway opens just the
    // rest.
    for (dac::Table* t : tables())
        if (!t->active())
            t->open();
}

void TDM::closeTables()
{
    for (dac::Table* t : tables())
        if (t->active())
            t->close();
}
