#include "data/DMUnit.h"

#include "data/DMFields.h"
#include "data/DatasetSetup.h"
#include "data/UpdateConflict.h"

TDM* DM = nullptr;

TDM::TDM(QObject* parent) : QObject(parent), DSMain(&TabMain)
{
    setObjectName(QStringLiteral("DM"));
    dac::Transaction& main = session_.main;

    DatasetSetup::table(TabMain, "TabMain", "MAIN", "NUM_MAIN", main,
                        DMFields::mainFields(&groups_.table));
    DatasetSetup::query(IBQueryLables, "IBQueryLables", main,
                        QStringLiteral("select snvl(job_zip2, '')||' '||snvl(job_city2, '')||' '||"
                                       "snvl(job_address2, '') as addr, snvl(job_post, '')||' '||"
                                       "snvl(job_org, '') as dolgn, snvl(fam, '')||' '||"
                                       "snvl(first_name, '')||' '||snvl(mid_name, '') as nam "
                                       "from main where marked=1"));
    DatasetSetup::query(
        IBQueryLables2, "IBQueryLables2", main,
        QStringLiteral("select snvl(first_name, '')||' '||snvl(fam, '') nam, "
                       "snvl(job_org, '') as job_org, snvl(job_address2, '') as job_st, "
                       "snvl(job_zip2, '')||' '||snvl(job_city2, '') as cit "
                       "from main where marked=1"));
    DatasetSetup::query(IBQueryMarked0, "IBQueryMarked0", main,
                        QStringLiteral("update main set marked = 0"));
    DatasetSetup::query(IBQueryExport, "IBQueryExport", main, QString());
    DatasetSetup::proc(IBSPMain, "SETMAINPRIMARYKEY", main);
    DSMain.setObjectName(QStringLiteral("DSMain"));

    TabMain.onNewRecord = [this](dac::Dataset& ds) { TabMainNewRecord(ds); };
    TabMain.afterScroll = [this](dac::Dataset&) { emit TabMainAfterScroll(); };
    TabMain.afterPost = [this](dac::Dataset& ds) { TabMainAfterPost(ds); };
    TabMain.afterDelete = [this](dac::Dataset& ds) { TabMainAfterDelete(ds); };

    connect(&journal_.notice, &ChangeNotice::started, this, &TDM::ChangeNoticeStarted);
    connect(&journal_.notice, &ChangeNotice::noticed, this, &TDM::ChangeNoticed);

    for (dac::Table* t : {&TabMain, &TabScheduler, &TabBusinessLine, &TabOrgRightForm, &TabJobPost,
                          &TabContactGroups, &TabTreeLngSet})
        t->onUpdateConflict = [this](dac::Dataset& ds,
                                     const std::vector<dac::FieldConflict>& conflicts) {
            return resolveUpdateConflict(ds, conflicts);
        };

    if (!DM)
        DM = this;
}

bool TDM::resolveUpdateConflict(dac::Dataset&, const std::vector<dac::FieldConflict>& conflicts)
{
    return UpdateConflict::askWhoseValuesStay(conflicts);
}

TDM::~TDM()
{
    if (DM == this)
        DM = nullptr;
}

std::vector<dac::Table*> TDM::tables() const
{
    auto self = const_cast<TDM*>(this);
    return {&self->TabMain,         &self->TabScheduler, &self->TabBusinessLine,
            &self->TabOrgRightForm, &self->TabJobPost,   &self->TabContactGroups,
            &self->TabTreeLngSet,   &self->TabJornal};
}

void TDM::openTables()
{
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

void TDM::TabMainNewRecord(dac::Dataset& ds)
{
    DatasetSetup::takeKey(ds, "NUM_MAIN", IBSPMain);
    ds.fieldByName(QStringLiteral("GR_NUM"))->setValue(CurrentGroup);
}

void TDM::TabMainAfterPost(dac::Dataset&)
{
    journal_.commitAndWrite(IBTrMain, QStringLiteral("MAIN"));
}

void TDM::TabMainAfterDelete(dac::Dataset&)
{
    journal_.commitAndWrite(IBTrMain, QStringLiteral("MAIN"));
}
