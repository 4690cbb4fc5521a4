/*
 * Builds the field lists that the datasets are set up with. def() and hidden() make single
 * entries, and the order of entries in each list is the order of the fields. The contact list is
 * generated from MainCol::kTable, so a column added there appears here as well; the other lists
 * are written out by hand.
 */
#include "data/DMFields.h"

#include "contact/MainColumns.h"

namespace DMFields {

namespace {

dac::FieldDef def(const char* name, const char* label, int size = 0, int tag = kTagNone,
                  bool visible = true)
{
    dac::FieldDef d;
    d.name = QString::fromLatin1(name);
    // Titles hold Cyrillic text and are decoded as UTF-8, unlike the plain Latin field names.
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
    // The contact's GR_NUM is looked up in the groups dataset and yields that row's GROUP_NAME.
    // Only the pointer is passed on, so the dataset must outlive its use by the field.
    dac::FieldDef groupName;
    groupName.name = MainCol::groupName();
    groupName.displayLabel = QStringLiteral("Группа");
    groupName.size = 30;
    groupName.lookup = true;
    groupName.keyField = MainCol::name(MainCol::GR_NUM);
    groupName.lookupDataset = groups;
    groupName.lookupKeyField = MainCol::name(MainCol::GR_NUM);
    groupName.lookupResultField = MainCol::groupName();

    // Names, titles and lengths come from the contact table's columns; the
    // dataset adds the group's name after the group's key.
    std::vector<dac::FieldDef> out;
    for (const MainCol::Column& c : MainCol::kTable) {
        // Keys and the mark are for the program, so they get neither a title nor a length.
        const bool hiddenColumn =
            c.id == MainCol::NUM_MAIN || c.id == MainCol::GR_NUM || c.id == MainCol::MARKED;
        if (hiddenColumn) {
            out.push_back(hidden(c.name));
        } else {
            // Fax columns share the phone tag; other kinds get kTagNone here. FOTOLINK keeps its
            // title and length but is not shown.
            const bool phone = c.kind == MainCol::Kind::Phone || c.kind == MainCol::Kind::Fax;
            out.push_back(def(c.name, c.title, MainCol::acceptedLength(c.id),
                              phone ? kTagPhone : kTagNone, c.id != MainCol::FOTOLINK));
        }
        if (c.id == MainCol::GR_NUM)
            out.push_back(groupName);
    }
    return out;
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
    // RUNPATH spells out kTagNone only to reach the last argument, which hides it in spite of its
    // title.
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
    // Titles are empty, yet the fields stay visible by def()'s default, unlike those made with
    // hidden().
    return {def("ID", ""),           def("TABLE_NAME", "", 50), def("OPERATION_NAME", "", 20),
            def("UPDATES_DATE", ""), def("UPDATES_TIME", ""),   def("CLIENT_ID", ""),
            def("VAR_1", "", 50),    def("VAR_2", "", 50),      def("VAR_3", "", 50)};
}

} // namespace DMFields
