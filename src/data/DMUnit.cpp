#include "data/DMUnit.h"

#include "data/DMFields.h"
#include "platform/Prompt.h"

#include <QTimer>

TDM* DM = nullptr;

namespace {

void setUpTable(dac::Table& t, const char* name, const char* table, const char* key,
                dac::Transaction& tr, std::vector<dac::FieldDef> fields)
{
    t.setObjectName(QString::fromLatin1(name));
    t.tableName = QString::fromLatin1(table);
    t.keyField = QString::fromLatin1(key);
    t.setTransaction(&tr);
    t.setFieldDefs(std::move(fields));
}

void setUpQuery(dac::Query& q, const char* name, dac::Transaction& tr, const QString& sql)
{
    q.setObjectName(QString::fromLatin1(name));
    q.setTransaction(&tr);
    q.sql = sql;
}

void setUpProc(dac::StoredProc& p, const char* name, dac::Transaction& tr)
{
    p.storedProcName = QString::fromLatin1(name);
    p.transaction = &tr;
}

// The journal check: the rows of the named table that carry the latest time
// recorded on the latest date of the whole journal.
const char* const kJournalQuery = "select UPDATES_DATE, UPDATES_TIME from JORNAL\n"
                                  " where upper( JORNAL.TABLE_NAME)=upper(:tb_name)  and\n"
                                  "  UPDATES_TIME=(select max(UPDATES_TIME) from JORNAL jr1\n"
                                  "  where\n"
                                  "      UPDATES_DATE=(select max(UPDATES_DATE) from JORNAL jr2))";

// A task's reminder moment, as a count of minutes from 2000-01-01 0:00: its due
// date, hour and minute less its lead in days, hours and minutes, summed as
// one number, so that a lead may cross an hour, a day or midnight. Empty
// hours, minutes and leads count as 0; a task without a date has no moment.
// The expression is that of the index IDX_SCHEDULER_REMINDER, written the same
// so that the check reads only the tasks it raises.
#define TELVARI_REMINDER_MOMENT                                                                    \
    "((cast(\"ContactDate\" - date '2000-01-01' as bigint) - coalesce(\"NotyfiBehindDays\", 0))"   \
    " * 1440 + (coalesce(\"ContactHour\", 0) - coalesce(\"NotyfiBehindHours\", 0)) * 60"           \
    " + coalesce(\"ContactMin\", 0) - coalesce(\"NotyfiBehindMin\", 0))"
const char* const kRemindersQuery =
    "select SH_NUM, \"Contact\", \"ContactDate\", \"ContactHour\", \"ContactMin\",\n"
    " \"ContactDesc\", " TELVARI_REMINDER_MOMENT " as MOMENT\n"
    "from SCHEDULER\n"
    "where " TELVARI_REMINDER_MOMENT " between :first and :upto\n"
    "order by 7, SH_NUM";
#undef TELVARI_REMINDER_MOMENT

} // namespace

TDM::TDM(QObject* parent)
    : QObject(parent), IBTrMain(&IBPhones,
                                {QStringLiteral("read_committed"), QStringLiteral("rec_version"),
                                 QStringLiteral("nowait")},
                                dac::Transaction::EndAction::Commit),
      IBTrUpdate(&IBPhones,
                 {QStringLiteral("read_committed"), QStringLiteral("rec_version"),
                  QStringLiteral("nowait")},
                 dac::Transaction::EndAction::Rollback),
      IBTrJORNAL(&IBPhones, {}, dac::Transaction::EndAction::Commit), DSMain(&TabMain),
      dsScheduler(&TabScheduler), DSBusinessLine(&TabBusinessLine),
      DSOrgRightForm(&TabOrgRightForm), DSJobPost(&TabJobPost), DSContactGroups(&TabContactGroups)
{
    setObjectName(QStringLiteral("DM"));
    IBPhones.setObjectName(QStringLiteral("IBPhones"));
    IBPhones.params = QStringList{QStringLiteral("user_name="), QStringLiteral("password="),
                                  QStringLiteral("lc_ctype=WIN1251")};
    IBPhones.sqlDialect = 3;
    IBPhones.setDefaultTransaction(&IBTrMain);
    IBTrMain.setObjectName(QStringLiteral("IBTrMain"));
    IBTrUpdate.setObjectName(QStringLiteral("IBTrUpdate"));
    IBTrJORNAL.setObjectName(QStringLiteral("IBTrJORNAL"));

    setUpTable(TabMain, "TabMain", "MAIN", "NUM_MAIN", IBTrMain,
               DMFields::mainFields(&TabContactGroups));
    setUpTable(TabScheduler, "TabScheduler", "SCHEDULER", "SH_NUM", IBTrMain,
               DMFields::schedulerFields());
    setUpTable(TabBusinessLine, "TabBusinessLine", "BusinessLine", "Bl_num", IBTrMain,
               DMFields::businessLineFields());
    setUpTable(TabOrgRightForm, "TabOrgRightForm", "OrgRightForm", "Orf_num", IBTrMain,
               DMFields::orgRightFormFields());
    setUpTable(TabJobPost, "TabJobPost", "JobPost", "Jp_num", IBTrMain, DMFields::jobPostFields());
    setUpTable(TabContactGroups, "TabContactGroups", "GROUPS", "GR_NUM", IBTrMain,
               DMFields::groupFields());
    setUpTable(TabTreeLngSet, "TabTreeLngSet", "GROUPS", "GR_NUM", IBTrUpdate,
               DMFields::treeLanguageFields());
    setUpTable(TabJornal, "TabJornal", "JORNAL", "ID", IBTrJORNAL, DMFields::journalFields());

    setUpQuery(IBQueryDBTree, "IBQueryDBTree", IBTrMain,
               QStringLiteral("select * from groups where Parent_group=:ParentGroupID"));
    setUpQuery(IBQueryLables, "IBQueryLables", IBTrMain,
               QStringLiteral("select snvl(job_zip2, '')||' '||snvl(job_city2, '')||' '||"
                              "snvl(job_address2, '') as addr, snvl(job_post, '')||' '||"
                              "snvl(job_org, '') as dolgn, snvl(fam, '')||' '||"
                              "snvl(first_name, '')||' '||snvl(mid_name, '') as nam "
                              "from main where marked=1"));
    setUpQuery(IBQueryLables2, "IBQueryLables2", IBTrMain,
               QStringLiteral("select snvl(first_name, '')||' '||snvl(fam, '') nam, "
                              "snvl(job_org, '') as job_org, snvl(job_address2, '') as job_st, "
                              "snvl(job_zip2, '')||' '||snvl(job_city2, '') as cit "
                              "from main where marked=1"));
    setUpQuery(IBQueryMarked0, "IBQueryMarked0", IBTrMain,
               QStringLiteral("update main set marked = 0"));
    setUpQuery(IBQueryExport, "IBQueryExport", IBTrMain, QString());
    setUpQuery(IBQJornal, "IBQJornal", IBTrJORNAL, QString::fromLatin1(kJournalQuery));
    setUpQuery(IBQReminders, "IBQReminders", IBTrMain, QString::fromLatin1(kRemindersQuery));

    setUpProc(IBSPMain, "SETMAINPRIMARYKEY", IBTrMain);
    setUpProc(IBSPScheduler, "SETSCHEDULERPRIMARYKEY", IBTrMain);
    setUpProc(IBSPBusinessLine, "SETBUSINESSLINEPRIMARYKEY", IBTrMain);
    setUpProc(IBSPOrgRightForm, "SETORGRIGHTFORMPRIMARYKEY", IBTrMain);
    setUpProc(IBSPJobPost, "SETJOBPOSTPRIMARYKEY", IBTrMain);
    setUpProc(IBSPContactGroups, "SETGROUPSPRIMARYKEY", IBTrMain);

    DSMain.setObjectName(QStringLiteral("DSMain"));
    dsScheduler.setObjectName(QStringLiteral("dsScheduler"));
    DSBusinessLine.setObjectName(QStringLiteral("DSBusinessLine"));
    DSOrgRightForm.setObjectName(QStringLiteral("DSOrgRightForm"));
    DSJobPost.setObjectName(QStringLiteral("DSJobPost"));
    DSContactGroups.setObjectName(QStringLiteral("DSContactGroups"));

    TabMain.onNewRecord = [this](dac::Dataset& ds) { TabMainNewRecord(ds); };
    TabScheduler.onNewRecord = [this](dac::Dataset& ds) { TabSchedulerNewRecord(ds); };
    TabScheduler.beforePost = [this](dac::Dataset& ds) { TabSchedulerBeforePost(ds); };
    TabBusinessLine.onNewRecord = [this](dac::Dataset& ds) { TabBusinessLineNewRecord(ds); };
    TabOrgRightForm.onNewRecord = [this](dac::Dataset& ds) { TabOrgRightFormNewRecord(ds); };
    TabJobPost.onNewRecord = [this](dac::Dataset& ds) { TabJobPostNewRecord(ds); };
    TabContactGroups.onNewRecord = [this](dac::Dataset& ds) { TabContactGroupsNewRecord(ds); };
    TabMain.afterScroll = [this](dac::Dataset&) { emit TabMainAfterScroll(); };
    TabMain.afterPost = [this](dac::Dataset& ds) { TabMainAfterPost(ds); };
    TabMain.afterDelete = [this](dac::Dataset& ds) { TabMainAfterDelete(ds); };
    TabContactGroups.afterPost = [this](dac::Dataset& ds) { TabContactGroupsAfterPost(ds); };
    TabContactGroups.afterDelete = [this](dac::Dataset& ds) { TabContactGroupsAfterDelete(ds); };

    retryTimer_ = new QTimer(this);
    retryTimer_->setInterval(3000);
    connect(retryTimer_, &QTimer::timeout, this, [this] { restoreConnection(); });
    connect(&IBPhones, &dac::Connection::connectionLost, this, &TDM::onConnectionLost);
    setUpChangeNotice();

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

void TDM::setKeyFromProc(dac::Dataset& ds, const char* keyField, dac::StoredProc& proc)
{
    ds.fieldByName(QString::fromLatin1(keyField))->setValue(proc.execFirst());
}

void TDM::TabMainNewRecord(dac::Dataset& ds)
{
    setKeyFromProc(ds, "NUM_MAIN", IBSPMain);
    ds.fieldByName(QStringLiteral("GR_NUM"))->setValue(CurrentGroup);
}

void TDM::TabSchedulerNewRecord(dac::Dataset& ds)
{
    setKeyFromProc(ds, "SH_NUM", IBSPScheduler);
}
void TDM::TabBusinessLineNewRecord(dac::Dataset& ds)
{
    setKeyFromProc(ds, "Bl_num", IBSPBusinessLine);
}
void TDM::TabOrgRightFormNewRecord(dac::Dataset& ds)
{
    setKeyFromProc(ds, "Orf_num", IBSPOrgRightForm);
}
void TDM::TabJobPostNewRecord(dac::Dataset& ds)
{
    setKeyFromProc(ds, "Jp_num", IBSPJobPost);
}
void TDM::TabContactGroupsNewRecord(dac::Dataset& ds)
{
    setKeyFromProc(ds, "GR_NUM", IBSPContactGroups);
}

void TDM::TabSchedulerBeforePost(dac::Dataset& ds)
{
    if (ds.state() != dac::Dataset::State::Insert)
        return;
    for (const char* name : {"NotyfiBehindDays", "NotyfiBehindHours", "NotyfiBehindMin"}) {
        dac::Field* f = ds.fieldByName(QString::fromLatin1(name));
        if (f->isNull())
            f->setValue(0);
    }
}
