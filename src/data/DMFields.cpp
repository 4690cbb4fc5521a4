#include "data/DMFields.h"

namespace DMFields {

namespace {

dac::FieldDef def(const char* name, const char* label, int size = 0, int tag = kTagNone,
                  bool visible = true)
{
    dac::FieldDef d;
    d.name = QString::fromLatin1(name);
    d.displayLabel = QString::fromUtf8(label);
    d.size = size;
    d.tag = tag;
    d.visible = visible;
    return d;
}

dac::FieldDef hidden(const char* name)
{
    return def(name, "", 0, kTagNone, false);
}

} // namespace

std::vector<dac::FieldDef> mainFields(dac::Dataset* groups)
{
    dac::FieldDef groupName = def("GROUP_NAME", "Группа", 30);
    groupName.lookup = true;
    groupName.keyField = QStringLiteral("GR_NUM");
    groupName.lookupDataset = groups;
    groupName.lookupKeyField = QStringLiteral("GR_NUM");
    groupName.lookupResultField = QStringLiteral("GROUP_NAME");

    return {
        hidden("NUM_MAIN"),
        def("JOB_ORG", "Организация", 80),
        def("FAM", "Фамилия", 30),
        def("FIRST_NAME", "Имя", 30),
        def("MID_NAME", "Отчество", 30),
        def("JOB_POST", "Должность", 30),
        def("DEPARTAMENT", "Подразделение", 50),
        hidden("GR_NUM"),
        groupName,
        def("NICKNAME", "Прозвище", 30),
        def("OCCUPATION", "Вид деятельности", 50),
        def("JOBRIGHTFORM", "Орг. правовая форма", 50),
        def("BITHDAY", "День рожденья"),
        def("FOTOLINK", "Фотография", 200, kTagNone, false),
        def("COUNTRY", "Страна", 30),
        def("JOB_ADDRESS", "Рабочий адрес", 80),
        def("JOB_CITY", "Город", 50),
        def("JOB_ST", "Область", 50),
        def("JOB_ZIP", "Почтовый индекс", 20),
        def("HOME_ADDRESS", "Домашний  адрес", 80),
        def("HOME_CITY", "Город", 50),
        def("HOME_ST", "Улица", 50),
        def("HOME_ZIP", "Почтовый индекс", 20),
        def("AREA_CODE", "Код", 20),
        def("JOB_TEL1", "Рабочий", 20, kTagPhone),
        def("JOB_TEL2", "Рабочий 2", 20, kTagPhone),
        def("JOB_TEL3", "Рабочий 3", 20, kTagPhone),
        def("JOB_TEL4", "Рабочий 4", 20, kTagPhone),
        def("JOB_FAX", "Факс р.", 20, kTagPhone),
        def("HOME_TEL1", "Домашний", 20, kTagPhone),
        def("HOME_TEL2", "Домашний 2", 20, kTagPhone),
        def("HOME_FAX", "Факс д.", 20, kTagPhone),
        def("CELLULAR", "Сотовый", 20, kTagPhone),
        def("PAGER", "Пэйджер", 20),
        def("JOB_EMAIL", "Рабочий e-mail", 120),
        def("HOME_EMAIL", "Домашний e-mail", 120),
        def("JOB_WWW", "Рабочий www", 120),
        def("HOME_WWW", "Домашний www", 120),
        def("JOB_ICQ", "ICQ р.", 20),
        def("HOME_ICQ", "ICQ д.", 20),
        def("OTHER_COMMUN", "Другие виды связи", 50),
        def("NOTES", "Примечания", 240),
        def("JOB_ADDRESS2", "Рабочий адрес", 80),
        def("JOB_CITY2", "", 50),
        def("JOB_ST2", "Область", 50),
        def("JOB_ZIP2", "", 20),
        hidden("MARKED"),
    };
}

std::vector<dac::FieldDef> groupFields()
{
    return {hidden("GR_NUM"), hidden("PARENT_GROUP"), def("GROUP_NAME", "", 30)};
}

std::vector<dac::FieldDef> treeLanguageFields()
{
    return {hidden("GR_NUM"), def("GROUP_NAME", "", 30)};
}

std::vector<dac::FieldDef> schedulerFields()
{
    return {
        hidden("SH_NUM"),
        def("Contact", "Задача", 30),
        def("ContactDate", "Дата"),
        def("ContactHour", "Час"),
        def("ContactMin", "Минуты"),
        def("NotyfiBehindDays", "Сообщать за дней"),
        def("NotyfiBehindHours", "Сообщать за часов"),
        def("NotyfiBehindMin", "Сообщать за минут"),
        def("RUNPATH", "Путь", 180, kTagNone, false),
        def("ContactDesc", "Описание", 150),
    };
}

std::vector<dac::FieldDef> businessLineFields()
{
    return {hidden("Bl_num"), def("BusinessLineDesc", "Вид деятельности", 30)};
}

std::vector<dac::FieldDef> orgRightFormFields()
{
    return {hidden("Orf_num"), def("OrgRightForm", "Организационно-правовая форма", 50)};
}

std::vector<dac::FieldDef> jobPostFields()
{
    return {hidden("Jp_num"), def("JpDesc", "Должность", 50)};
}

std::vector<dac::FieldDef> journalFields()
{
    return {def("ID", ""),           def("TABLE_NAME", "", 50), def("OPERATION_NAME", "", 20),
            def("UPDATES_DATE", ""), def("UPDATES_TIME", ""),   def("CLIENT_ID", ""),
            def("VAR_1", "", 50),    def("VAR_2", "", 50),      def("VAR_3", "", 50)};
}

} // namespace DMFields
