// The main window's language commands: applying a language to the grid
// titles, the navigators, the built-in groups and the windows.

#include "main/Main.h"

#include "data/DMUnit.h"
#include "dataaccess/DbError.h"
#include "lang/Language.h"
#include "main/LetterBar.h"
#include "platform/AppInfo.h"
#include "platform/IniFile.h"
#include "platform/Prompt.h"
#include "ui/BusyPanel.h"
#include "ui/DBNavigator.h"
#include "ui/IniLang.h"
#include "ui/Mnemonics.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QLabel>
#include <QTabBar>
#include <QTableView>
#include <QToolButton>

namespace {

// The program's windows with this name, the main window's own dialogs included.
QList<QWidget*> windowsNamed(const QString& name)
{
    QList<QWidget*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name)
            out << w;
    return out;
}

// The keys of the built-in groups: the group of all contacts and the five
// groups under it that the database is created with.
constexpr int kBuiltinGroups = 6;

// Qt names the scroll buttons of a tab bar once, when it makes them.
void nameTabScrollButtons(QWidget* window)
{
    for (QTabBar* bar : window->findChildren<QTabBar*>()) {
        const QPair<const char*, const char*> buttons[] = {
            {"ScrollLeftButton", QT_TRANSLATE_NOOP("QTabBar", "Scroll Left")},
            {"ScrollRightButton", QT_TRANSLATE_NOOP("QTabBar", "Scroll Right")}};
        for (const auto& [name, text] : buttons)
            if (auto* b =
                    bar->findChild<QToolButton*>(QLatin1String(name), Qt::FindDirectChildrenOnly))
                b->setAccessibleName(QCoreApplication::translate("QTabBar", text));
    }
}

} // namespace

bool TFormMain::applyLanguage(Language language)
{
    const LanguageInfo& info = languageInfo(language);
    LangFile = OpenLanguageFile(info.languageFile);
    setInterfaceLanguage(language);
    letterBar->setLanguage(language);
    loadQtTranslations(language);
    // Every window hears of the change now, whether or not Qt's translations
    // changed with it: the parts that write their own texts renew them.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        QEvent change(QEvent::LanguageChange);
        QApplication::sendEvent(w, &change);
        nameTabScrollButtons(w);
    }
    translateGridTitles(info.gridCode);
    translateNavigators();
    TBusyPanel::setTexts(GetMiscText(QStringLiteral("M1520"), QStringLiteral("M1520")),
                         GetMiscText(QStringLiteral("M1521"), QStringLiteral("M1521")),
                         GetMiscText(QStringLiteral("M1522"), QStringLiteral("M1522")));
    timeLabel->setAccessibleName(GetMiscText(QStringLiteral("Время"), QStringLiteral("M1805")));
    dateLabel->setAccessibleName(GetMiscText(QStringLiteral("Дата"), QStringLiteral("M1806")));
    if (!translateBuiltinGroups())
        return false;
    fitTreeToNames();
    if (!LangFile)
        return true;
    QList<QWidget*> windows;
    for (const QString& name : translatedWindowNames())
        windows << windowsNamed(name);
    TranslateForms(windows, LangFile);
    // The new captions carry no Alt letters of their own.
    Mnemonics::assign(mainMenu);
    return true;
}

void TFormMain::applyStoredLanguage()
{
    if (const std::optional<Language> stored = storedLanguage())
        applyLanguage(*stored);
}

void TFormMain::chooseLanguage(Language language)
{
    // A choice that cannot be stored is reported with its file and reason.
    if (applyLanguage(language))
        storeLanguage(language);
}

void TFormMain::translateGridTitles(const QString& code)
{
    const IniFile titles(AppInfo::programFolder() + QStringLiteral("DBgrids.") + code);
    for (dac::Table* table : dm_.tables()) {
        const QString section = table->objectName();
        auto titleOf = [&](const QString& field) {
            const QString t = titles.readString(section, field, QString());
            return t.isEmpty() ? field : t;
        };
        // The declared fields keep the titles for the next opening; an open
        // table's fields show them at once.
        std::vector<dac::FieldDef> defs = table->fieldDefs();
        for (dac::FieldDef& d : defs)
            d.displayLabel = titleOf(d.name);
        table->setFieldDefs(std::move(defs));
        for (int i = 0; i < table->fieldCount(); ++i) {
            dac::Field* f = table->field(i);
            f->setDisplayLabel(titleOf(f->fieldName()));
        }
    }
    for (QWidget* w : QApplication::topLevelWidgets())
        for (QTableView* view : w->findChildren<QTableView*>())
            if (QAbstractItemModel* m = view->model(); m && m->columnCount() > 0)
                emit m->headerDataChanged(Qt::Horizontal, 0, m->columnCount() - 1);
}

void TFormMain::translateNavigators()
{
    QStringList hints;
    for (int i = 10; i <= 19; ++i) {
        const QString key = QStringLiteral("M0%1").arg(i);
        hints << GetMiscText(key, key);
    }
    for (QWidget* w : QApplication::topLevelWidgets())
        for (TDBNavigator* nav : w->findChildren<TDBNavigator*>())
            nav->setHints(hints);
}

bool TFormMain::translateBuiltinGroups()
{
    // Without a database there is no group to rename nor a tree to rebuild;
    // the language still reaches the windows.
    if (!dm_.IBPhones.connected())
        return true;
    bool ok = true;
    if (LangFile) {
        dac::Table& groups = dm_.TabTreeLngSet;
        try {
            if (!groups.active())
                groups.open();
            groups.fetchAll();
            // The built-in groups are known by their keys, so a deleted one is
            // skipped and no user group is renamed.
            for (int key = 1; key <= kBuiltinGroups; ++key) {
                const QString name = LangFile->readString(
                    QStringLiteral("Misc"), QStringLiteral("M03%1").arg(key - 1), QString());
                if (name.isEmpty() || !groups.locate(GroupStore::keyColumn(), key))
                    continue;
                dac::Field* field = groups.fieldByName(GroupStore::nameColumn());
                if (field->asString() == name)
                    continue;
                groups.edit();
                field->setValue(name);
                groups.post();
            }
            if (dm_.IBTrUpdate.inTransaction())
                dm_.IBTrUpdate.commit();
            // The contacts' group column shows the new names too.
            if (dm_.TabContactGroups.active())
                dm_.TabContactGroups.refresh();
        } catch (const dac::DbError& e) {
            // Nothing half-renamed stays behind a lock held by this copy.
            try {
                if (groups.editing())
                    groups.cancel();
                if (dm_.IBTrUpdate.inTransaction())
                    dm_.IBTrUpdate.rollback();
            } catch (const dac::DbError&) {
            }
            Prompt::error(e.text());
            ok = false;
        }
    }
    rebuildTree();
    return ok;
}
