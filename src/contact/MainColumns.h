#pragma once

#include <QString>

#include <vector>

// The columns of the contact table MAIN: the one place that names them. Every
// reader, writer, check and statement on contacts takes its column names,
// lengths and titles from here.
namespace MainCol {

// A column, named as the table names it; kCount is the number of columns.
enum Id : int
{
    NUM_MAIN,
    JOB_ORG,
    FAM,
    FIRST_NAME,
    MID_NAME,
    JOB_POST,
    DEPARTAMENT,
    GR_NUM,
    NICKNAME,
    OCCUPATION,
    JOBRIGHTFORM,
    BITHDAY,
    FOTOLINK,
    COUNTRY,
    JOB_ADDRESS,
    JOB_CITY,
    JOB_ST,
    JOB_ZIP,
    HOME_ADDRESS,
    HOME_CITY,
    HOME_ST,
    HOME_ZIP,
    AREA_CODE,
    JOB_TEL1,
    JOB_TEL2,
    JOB_TEL3,
    JOB_TEL4,
    JOB_FAX,
    HOME_TEL1,
    HOME_TEL2,
    HOME_FAX,
    CELLULAR,
    PAGER,
    JOB_EMAIL,
    HOME_EMAIL,
    JOB_WWW,
    HOME_WWW,
    JOB_ICQ,
    HOME_ICQ,
    OTHER_COMMUN,
    NOTES,
    JOB_ADDRESS2,
    JOB_CITY2,
    JOB_ST2,
    JOB_ZIP2,
    MARKED,
    kCount
};

// What a column holds.
enum class Kind
{
    Key,       // the contact's key
    Group,     // the key of the contact's group
    Mark,      // the sticky mark, a small number
    Date,      // the birthday
    Text,      // any other text
    Phone,     // a telephone number
    Fax,       // a fax number
    Pager,     // a pager number
    Mail,      // an e-mail address
    Web,       // a web address
    Messenger, // an ICQ number
};

struct Column
{
    Id id;
    const char* name;
    Kind kind;
    // The column's length in the table (0 for a column that is not text),
    // and the shorter length the card accepts where it takes fewer (0: the
    // table's).
    int length;
    int cardLength;
    // The column's title in the program's own language, the key its
    // translations are found by.
    const char* title;
};

// Every column, in the order the contact dataset shows them.
inline constexpr Column kTable[] = {
    {NUM_MAIN, "NUM_MAIN", Kind::Key, 0, 0, ""},
    {JOB_ORG, "JOB_ORG", Kind::Text, 80, 0, "Организация"},
    {FAM, "FAM", Kind::Text, 50, 30, "Фамилия"},
    {FIRST_NAME, "FIRST_NAME", Kind::Text, 50, 30, "Имя"},
    {MID_NAME, "MID_NAME", Kind::Text, 50, 30, "Отчество"},
    {JOB_POST, "JOB_POST", Kind::Text, 50, 30, "Должность"},
    {DEPARTAMENT, "DEPARTAMENT", Kind::Text, 50, 0, "Подразделение"},
    {GR_NUM, "GR_NUM", Kind::Group, 0, 0, ""},
    {NICKNAME, "NICKNAME", Kind::Text, 50, 30, "Прозвище"},
    {OCCUPATION, "OCCUPATION", Kind::Text, 50, 0, "Вид деятельности"},
    {JOBRIGHTFORM, "JOBRIGHTFORM", Kind::Text, 50, 0, "Орг. правовая форма"},
    {BITHDAY, "BITHDAY", Kind::Date, 0, 0, "День рожденья"},
    {FOTOLINK, "FOTOLINK", Kind::Text, 200, 0, "Фотография"},
    {COUNTRY, "COUNTRY", Kind::Text, 30, 0, "Страна"},
    {JOB_ADDRESS, "JOB_ADDRESS", Kind::Text, 80, 0, "Рабочий адрес"},
    {JOB_CITY, "JOB_CITY", Kind::Text, 50, 0, "Город"},
    {JOB_ST, "JOB_ST", Kind::Text, 50, 0, "Область"},
    {JOB_ZIP, "JOB_ZIP", Kind::Text, 20, 0, "Почтовый индекс"},
    {HOME_ADDRESS, "HOME_ADDRESS", Kind::Text, 80, 0, "Домашний  адрес"},
    {HOME_CITY, "HOME_CITY", Kind::Text, 50, 0, "Город"},
    {HOME_ST, "HOME_ST", Kind::Text, 50, 0, "Улица"},
    {HOME_ZIP, "HOME_ZIP", Kind::Text, 20, 0, "Почтовый индекс"},
    {AREA_CODE, "AREA_CODE", Kind::Text, 20, 0, "Код"},
    {JOB_TEL1, "JOB_TEL1", Kind::Phone, 20, 0, "Рабочий"},
    {JOB_TEL2, "JOB_TEL2", Kind::Phone, 20, 0, "Рабочий 2"},
    {JOB_TEL3, "JOB_TEL3", Kind::Phone, 20, 0, "Рабочий 3"},
    {JOB_TEL4, "JOB_TEL4", Kind::Phone, 20, 0, "Рабочий 4"},
    {JOB_FAX, "JOB_FAX", Kind::Fax, 20, 0, "Факс р."},
    {HOME_TEL1, "HOME_TEL1", Kind::Phone, 20, 0, "Домашний"},
    {HOME_TEL2, "HOME_TEL2", Kind::Phone, 20, 0, "Домашний 2"},
    {HOME_FAX, "HOME_FAX", Kind::Fax, 20, 0, "Факс д."},
    {CELLULAR, "CELLULAR", Kind::Phone, 20, 0, "Сотовый"},
    {PAGER, "PAGER", Kind::Pager, 20, 0, "Пэйджер"},
    {JOB_EMAIL, "JOB_EMAIL", Kind::Mail, 120, 0, "Рабочий e-mail"},
    {HOME_EMAIL, "HOME_EMAIL", Kind::Mail, 120, 0, "Домашний e-mail"},
    {JOB_WWW, "JOB_WWW", Kind::Web, 120, 0, "Рабочий www"},
    {HOME_WWW, "HOME_WWW", Kind::Web, 120, 0, "Домашний www"},
    {JOB_ICQ, "JOB_ICQ", Kind::Messenger, 20, 0, "ICQ р."},
    {HOME_ICQ, "HOME_ICQ", Kind::Messenger, 20, 0, "ICQ д."},
    {OTHER_COMMUN, "OTHER_COMMUN", Kind::Text, 50, 0, "Другие виды связи"},
    {NOTES, "NOTES", Kind::Text, 240, 0, "Примечания"},
    {JOB_ADDRESS2, "JOB_ADDRESS2", Kind::Text, 80, 0, "Рабочий адрес"},
    {JOB_CITY2, "JOB_CITY2", Kind::Text, 50, 0, ""},
    {JOB_ST2, "JOB_ST2", Kind::Text, 50, 0, "Область"},
    {JOB_ZIP2, "JOB_ZIP2", Kind::Text, 20, 0, ""},
    {MARKED, "MARKED", Kind::Mark, 0, 0, ""},
};

static_assert(sizeof(kTable) / sizeof(kTable[0]) == kCount, "a row for every column");

constexpr const Column& column(Id id)
{
    return kTable[id];
}
// The column's name as the table spells it (made once, shared by every caller).
const QString& name(Id id);
// The column of that name (letter case counts); nullptr for a name that is
// no column of MAIN.
const Column* find(const QString& name);
// The length a value of the column may have: the card's where it is shorter.
int acceptedLength(Id id);
// The columns of one kind, in the table's order.
std::vector<Id> ofKind(Kind kind);
// The names of `ids`.
QStringList names(const std::vector<Id>& ids);
// Whether the column is one the database sets itself and a contact's values
// never bring: the key, the group's key, the sticky mark.
bool isOwn(Id id);
bool isOwn(const QString& name);
// The group's name, which the contact dataset and the files show beside the
// columns (it lives in the group table).
QString groupName();

} // namespace MainCol
