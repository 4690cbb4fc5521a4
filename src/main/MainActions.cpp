// The main window's actions, menus and command bar.

#include "main/Main.h"

#include "card/RefBook.h"
#include "data/DMUnit.h"
#include "exchange/CsvImport.h"
#include "exchange/DuplicateReview.h"
#include "lang/Language.h"
#include "main/StickyMarks.h"
#include "platform/Prompt.h"
#include "scheduler/Message.h"
#include "scheduler/Scheduler.h"
#include "scheduler/SchedulerEdit.h"
#include "ui/Icons.h"
#include "ui/SpeedButton.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// An item that runs its action and follows its enabled state; it shows the
// action's caption unless it has a caption of its own.
QAction* linkedItem(QWidget* menu, const char* name, QAction* action,
                    const QString& ownCaption = QString())
{
    // The item is a separate action rather than the shared one, so that it can carry a stored
    // name, a caption, an Alt letter and keys that differ from the action's.
    auto* item = new QAction(action->text(), menu);
    item->setObjectName(QString::fromLatin1(name));
    // With a caption of its own, the wanted text is the item's present text, so the comparison
    // finds no difference and the caption stays, while the enabled state and the picture still
    // follow. The lambda holds copies because it runs long after this call has returned.
    auto follow = [item, action, ownCaption] {
        // An Alt letter given to the item stays while its caption is the same.
        const QString wanted = ownCaption.isEmpty() ? action->text() : item->text();
        // The texts are compared without "&": an item "&Печать" and an action "Печать" count as
        // equal, so the item keeps its letter. If the action's text becomes "Print", the two
        // differ and the item takes the new text, losing the old letter.
        if (QString(item->text()).remove(QLatin1Char('&')) !=
            QString(wanted).remove(QLatin1Char('&')))
            item->setText(wanted);
        item->setEnabled(action->isEnabled());
        // The menu bar shows its items by their captions alone.
        if (!qobject_cast<QMenuBar*>(item->parent()))
            item->setIcon(action->icon());
    };
    if (!ownCaption.isEmpty())
        item->setText(ownCaption);
    // Run once now, because changed() reports only later changes: a picture or a disabled state
    // that the action already has would otherwise be missed.
    follow();
    // The item is the context object, so the connection ends with it. The lambda changes the item
    // and not the action, so it cannot set off the action's changed() again.
    QObject::connect(action, &QAction::changed, item, follow);
    // Going through trigger() runs whatever is connected to the action, so the item needs no
    // handler of its own and both ways of giving the command do the same.
    QObject::connect(item, &QAction::triggered, action, [action] { action->trigger(); });
    menu->addAction(item);
    return item;
}

// A command with its stored name, caption and picture; an item of its own is
// put in its menu.
QAction* makeAction(QObject* parent, const char* name, const QString& caption, const char* icon)
{
    auto* a = new QAction(caption, parent);
    a->setObjectName(QString::fromLatin1(name));
    if (icon)
        a->setIcon(Icons::themed(QString::fromLatin1(icon)));
    // Only a QMenu parent takes the new action. The window, which is the parent of the plain
    // commands, fails this cast: it owns them, but they show up nowhere until an item or a button
    // is linked to them.
    if (auto* menu = qobject_cast<QMenu*>(parent))
        menu->addAction(a);
    return a;
}

// A menu on the menu bar, in another menu, or, with neither, a pop-up.
QMenu* makeMenu(QWidget* window, const char* name, const QString& title, QWidget* parent)
{
    // The window owns the menu even when the bar or another menu shows it, because addMenu() with
    // an existing menu does not take ownership.
    auto* m = new QMenu(title, window);
    m->setObjectName(QString::fromLatin1(name));
    // A null parent fails both casts, which leaves the menu attached to nothing, to be opened with
    // popup().
    if (auto* bar = qobject_cast<QMenuBar*>(parent))
        bar->addMenu(m);
    else if (auto* menu = qobject_cast<QMenu*>(parent))
        menu->addMenu(m);
    return m;
}

// The focused text box, if any, for the standard edit commands.
QWidget* focusedText()
{
    // The focus widget is null when no widget of the application has the focus. The casts turn
    // null into null, so that case ends in the null result too.
    QWidget* w = QApplication::focusWidget();
    if (qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) ||
        qobject_cast<QTextEdit*>(w))
        return w;
    return nullptr;
}

// There is one function for each class of box because the three share no base class that offers
// copy(), undo() and the like. The one that matches the focused box is called; with no text box in
// focus all three casts fail and nothing happens.
template <typename LineFn, typename PlainFn, typename RichFn>
void onFocusedText(LineFn line, PlainFn plain, RichFn rich)
{
    QWidget* w = focusedText();
    if (auto* e = qobject_cast<QLineEdit*>(w))
        line(e);
    else if (auto* p = qobject_cast<QPlainTextEdit*>(w))
        plain(p);
    else if (auto* t = qobject_cast<QTextEdit*>(w))
        rich(t);
}

// The words tested for are "copy", "cut", "delete", "paste" and "undo". Another word, such as
// "selectAll", falls through to the last test for a QLineEdit, so a misspelt word would be judged
// as select-all.
bool canEditFocused(const QString& what)
{
    QWidget* w = focusedText();
    if (!w)
        return false;
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        const bool sel = e->hasSelectedText();
        // Copying needs a selection and normal echo, so the text of a password box is not offered.
        // Cut and delete ask in addition that the box can be changed.
        if (what == QLatin1String("copy"))
            return sel && e->echoMode() == QLineEdit::Normal;
        if (what == QLatin1String("cut") || what == QLatin1String("delete"))
            return sel && !e->isReadOnly() && e->echoMode() == QLineEdit::Normal;
        // Only the box is asked, not the clipboard, so paste is offered even when there is nothing
        // to paste.
        if (what == QLatin1String("paste"))
            return !e->isReadOnly();
        if (what == QLatin1String("undo"))
            return e->isUndoAvailable();
        return !e->text().isEmpty();
    }
    // The multi-line boxes are not examined further: when one has the focus, each command counts
    // as available.
    return true;
}

} // namespace

// A row of the command table. An action carries a command; a menu is put on
// the menu bar or in the menu it names, or is a pop-up when it names none; an
// item runs the action it names or, without one, its own handler.
struct TFormMain::Command
{
    enum Kind
    {
        // Owned by the window and stored by name, so that later rows and the command bar can refer
        // to it.
        Action,
        Menu,
        Item,
        // Has no name, so it is not stored in commands_ and no other row can refer to it.
        Separator
    };
    Kind kind;
    // Must be unique in the table: commands_ is keyed by it, and a second row with the same name
    // would take the place of the first.
    const char* name;    // the stored name: the objectName
    // Null for an action and for a pop-up menu. "MainMenu" stands for the menu bar, which has no
    // row of its own.
    const char* parent;  // the menu of a menu, item or separator
    // Read as UTF-8. Null becomes an empty string, which makes a linked item show the caption of
    // its action.
    const char* caption; // the default caption (an item's own, if any)
    const char* icon;    // a themed icon's name
    const char* keys;    // shortcuts, "; " between them
    // Left null in the rows that name an action in `runs`; a handler given there as well would run
    // in addition to the action's.
    Handler handler;     // an action's command; what a menu does before it shows
    // The stored name of an action in a row above. The item then takes its picture from that
    // action, and the row's own icon is not used.
    const char* runs = nullptr;
    Qt::ShortcutContext keyScope = Qt::WindowShortcut;
};

// Rows are built from top to bottom, so a row may name only what stands above it: actions come
// first, and a menu comes before its items. "mmVCardSelected", for example, needs "mmVCardExport",
// which in turn needs "mmData". The table is filled at the first call and then kept, so the
// returned reference stays valid.
const QVector<TFormMain::Command>& TFormMain::commandTable()
{
    using C = Command;
    // The text keys are tied to the widget that holds the item instead of the whole window. With
    // the default scope, Del or Ctrl+C pressed in a grid could be taken as the menu's shortcut
    // before the grid's own key handling sees it.
    constexpr auto text = Qt::WidgetWithChildrenShortcut;
    // clang-format off
    static const QVector<Command> table{
        {C::Action, "acAdd", nullptr, "Добавить запись", "document-new", nullptr, &TFormMain::addContact},
        {C::Action, "acEdit", nullptr, "Изменить запись", "document-edit", nullptr, &TFormMain::editContact},
        {C::Action, "acDelete", nullptr, "Удалить запись", "edit-delete", nullptr, &TFormMain::deleteContact},
        {C::Action, "acDel", nullptr, "Delete record", nullptr, nullptr, &TFormMain::deleteContactUnasked},
        {C::Action, "acSearch", nullptr, "Поиск", "edit-find", nullptr, &TFormMain::showSearch},
        {C::Action, "acShowAll", nullptr, "Все записи", nullptr, nullptr, &TFormMain::showAllContacts},
        {C::Action, "acFastSearch", nullptr, nullptr, nullptr, nullptr, &TFormMain::searchByLetter},
        {C::Action, "acPrint", nullptr, "Печать", "document-print", "Ctrl+P", &TFormMain::printList},
        {C::Action, "acRing", nullptr, "Звонок", "call-start", nullptr, &TFormMain::dial},
        {C::Action, "acToExcel", nullptr, "Excel", "x-office-spreadsheet", nullptr, &TFormMain::exportToExcel},
        {C::Action, "acToHTML", nullptr, "HTML", "text-html", nullptr, &TFormMain::exportToHtml},
        {C::Action, "acExport", nullptr, "Экспорт в CSV для почтовых программ", nullptr, nullptr, &TFormMain::showExport},
        {C::Action, "acOptionsShow", nullptr, "Настройки", "preferences-system", nullptr, &TFormMain::showOptions},
        {C::Action, "acAbout", nullptr, "О программе", "help-about", nullptr, &TFormMain::showAbout},
        {C::Action, "acHelp", nullptr, "Справка", "help-contents", nullptr, &TFormMain::showHelp},
        {C::Action, "acClose", nullptr, "Закрыть", "application-exit", "Ctrl+Q", &TFormMain::closeWindow},
        {C::Action, "acTools", nullptr, "Инструменты", nullptr, nullptr, &TFormMain::showTools},
        {C::Action, "acStickyMarks", nullptr, "Липкие заметки", nullptr, nullptr, &TFormMain::showStickyMarks},
        {C::Action, "acScheduler", nullptr, "Планировщик", nullptr, nullptr, &TFormMain::showScheduler},
        {C::Action, "acSchedulerAdd", nullptr, "Добавить", nullptr, nullptr, &TFormMain::addTask},
        {C::Action, "acSchedulerEdit", nullptr, "Редактировать", nullptr, nullptr, &TFormMain::editTask},
        {C::Action, "acMessage", nullptr, "Задача", nullptr, nullptr, &TFormMain::showTaskMessage},
        {C::Action, "acJobPostShow", nullptr, "Должность", nullptr, nullptr, &TFormMain::showJobPosts},
        {C::Action, "acBusinessLineShow", nullptr, "Род деятельности", nullptr, nullptr, &TFormMain::showBusinessLines},
        {C::Action, "acRefBookOrgFormShow", nullptr, "Организационно-правовая форма", nullptr, nullptr, &TFormMain::showOrgForms},
        {C::Action, "acSetLanguageEng", nullptr, "Английский", nullptr, nullptr, &TFormMain::chooseEnglish},
        {C::Action, "acSetLanguageRu", nullptr, "Русский", nullptr, nullptr, &TFormMain::chooseRussian},
        {C::Action, "acSetLanguageGerman", nullptr, "Немецкий", nullptr, nullptr, &TFormMain::chooseGerman},
        {C::Action, "acHideCurColumn", nullptr, "Скрыть столбец", nullptr, nullptr, &TFormMain::hideCurrentColumn},
        {C::Action, "acShowAllColumns", nullptr, "Показать все столбцы", nullptr, nullptr, &TFormMain::showAllColumns},
        {C::Action, "EditCopy1", nullptr, "Копировать", nullptr, nullptr, &TFormMain::copyText},
        {C::Action, "EditPaste1", nullptr, "Вставить", nullptr, nullptr, &TFormMain::pasteText},
        {C::Action, "EditCut1", nullptr, "Вырезать", nullptr, nullptr, &TFormMain::cutText},
        {C::Action, "EditSelectAll1", nullptr, "Выделить всё", nullptr, nullptr, &TFormMain::selectAllText},
        {C::Action, "EditDelete1", nullptr, "Удалить", nullptr, nullptr, &TFormMain::deleteText},
        {C::Action, "EditUndo1", nullptr, "Отменить", nullptr, nullptr, &TFormMain::undoText},
        {C::Action, "acTreeFullExpand", nullptr, "Show all groups", "view-list-tree", nullptr, &TFormMain::expandAllGroups},
        {C::Action, "acTreeViewNewNode", nullptr, "acTreeViewNewNode", "folder-new", nullptr, &TFormMain::addGroup},
        {C::Action, "acTreeViewDelNode", nullptr, "acTreeViewDelNode", "edit-delete", nullptr, &TFormMain::deleteGroup},
        {C::Action, "acTreeViewEditNodeCaption", nullptr, "acTreeViewEditNodeCaption", "edit-rename", nullptr, &TFormMain::renameGroup},
        {C::Action, "acCsvImport", nullptr, "Импорт из CSV", nullptr, nullptr, &TFormMain::importCsv},
        {C::Action, "acDuplicates", nullptr, "Поиск дубликатов", nullptr, nullptr, &TFormMain::findDuplicates},

        // The menu bar.
        {C::Menu, "mmEdit", "MainMenu", "Редактор", nullptr, nullptr, &TFormMain::updateTextCommands},
        {C::Item, "N1", "mmEdit", nullptr, nullptr, "Ctrl+C", nullptr, "EditCopy1", text},
        {C::Item, "N2", "mmEdit", nullptr, nullptr, "Ctrl+V", nullptr, "EditPaste1", text},
        {C::Item, "N3", "mmEdit", nullptr, nullptr, "Ctrl+X", nullptr, "EditCut1", text},
        {C::Item, "N4", "mmEdit", nullptr, nullptr, "Ctrl+A", nullptr, "EditSelectAll1", text},
        {C::Item, "N5", "mmEdit", nullptr, nullptr, "Del", nullptr, "EditDelete1", text},
        {C::Item, "N6", "mmEdit", nullptr, nullptr, "Alt+Backspace", nullptr, "EditUndo1", text},
        {C::Separator, nullptr, "mmEdit", nullptr, nullptr, nullptr, nullptr},
        {C::Item, "mmAdd", "mmEdit", nullptr, nullptr, "Ins; Ctrl+N", nullptr, "acAdd"},
        {C::Item, "mmChange", "mmEdit", nullptr, nullptr, nullptr, nullptr, "acEdit"},
        {C::Item, "mmDel", "mmEdit", nullptr, nullptr, nullptr, nullptr, "acDelete"},
        {C::Item, "N7", "mmEdit", nullptr, nullptr, "Ctrl+F", nullptr, "acSearch"},
        {C::Item, "N8", "mmEdit", nullptr, nullptr, nullptr, nullptr, "acShowAll"},
        {C::Menu, "mmScheduler", "MainMenu", "Планировщик", nullptr, nullptr, nullptr},
        {C::Item, "acScheduler1", "mmScheduler", nullptr, nullptr, nullptr, nullptr, "acScheduler"},
        {C::Item, "N11", "mmScheduler", nullptr, nullptr, nullptr, nullptr, "acSchedulerAdd"},
        {C::Item, "N12", "mmScheduler", nullptr, nullptr, nullptr, nullptr, "acSchedulerEdit"},
        {C::Item, "N9", "mmScheduler", nullptr, nullptr, nullptr, nullptr, "acMessage"},
        {C::Menu, "N25", "MainMenu", "Печать", nullptr, nullptr, nullptr},
        {C::Item, "N26", "N25", "Печать наклеек", nullptr, nullptr, &TFormMain::printLabels},
        {C::Menu, "N13", "MainMenu", "Справочники", nullptr, nullptr, nullptr},
        {C::Item, "N14", "N13", nullptr, nullptr, nullptr, nullptr, "acJobPostShow"},
        {C::Item, "N15", "N13", nullptr, nullptr, nullptr, nullptr, "acBusinessLineShow"},
        {C::Item, "acRefBookShow1", "N13", nullptr, nullptr, nullptr, nullptr, "acRefBookOrgFormShow"},
        {C::Item, "mmFind", "MainMenu", nullptr, nullptr, nullptr, nullptr, "acSearch"},
        {C::Item, "N18", "MainMenu", nullptr, nullptr, nullptr, nullptr, "acStickyMarks"},
        {C::Item, "N22", "MainMenu", nullptr, nullptr, nullptr, nullptr, "acTools"},
        {C::Menu, "mmData", "MainMenu", "Данные", nullptr, nullptr, nullptr},
        {C::Item, "mmExport", "mmData", nullptr, nullptr, nullptr, nullptr, "acExport"},
        {C::Separator, nullptr, "mmData", nullptr, nullptr, nullptr, nullptr},
        {C::Menu, "mmVCardExport", "mmData", "Экспорт в vCard", nullptr, nullptr, nullptr},
        {C::Item, "mmVCardSelected", "mmVCardExport", "Выбранные контакты", nullptr, nullptr, &TFormMain::exportSelectedVCards},
        {C::Item, "mmVCardGroup", "mmVCardExport", "Текущая группа", nullptr, nullptr, &TFormMain::exportGroupVCards},
        {C::Item, "mmVCardAll", "mmVCardExport", "Все контакты", nullptr, nullptr, &TFormMain::exportAllVCards},
        {C::Item, "mmVCardImport", "mmData", "Загрузить из vCard", nullptr, nullptr, &TFormMain::importVCards},
        {C::Item, "mmCsvImport", "mmData", nullptr, nullptr, nullptr, nullptr, "acCsvImport"},
        {C::Item, "mmDuplicates", "mmData", nullptr, nullptr, nullptr, nullptr, "acDuplicates"},
        {C::Menu, "N19", "MainMenu", "Язык", nullptr, nullptr, nullptr},
        {C::Item, "N20", "N19", nullptr, nullptr, nullptr, nullptr, "acSetLanguageEng"},
        {C::Item, "N21", "N19", nullptr, nullptr, nullptr, nullptr, "acSetLanguageRu"},
        {C::Item, "N23", "N19", nullptr, nullptr, nullptr, nullptr, "acSetLanguageGerman"},
        {C::Item, "mmAuthor", "MainMenu", nullptr, nullptr, nullptr, nullptr, "acAbout"},
        {C::Item, "mmClose", "MainMenu", nullptr, nullptr, nullptr, nullptr, "acClose"},

        // The grids' pop-up menu.
        {C::Menu, "RxPopupMenu", nullptr, nullptr, nullptr, nullptr, nullptr},
        {C::Item, "N17", "RxPopupMenu", nullptr, nullptr, nullptr, nullptr, "EditCopy1"},
        {C::Item, "acHideCurColumn1", "RxPopupMenu", "Скрыть ", nullptr, nullptr, nullptr, "acHideCurColumn"},
        {C::Item, "N16", "RxPopupMenu", nullptr, nullptr, nullptr, nullptr, "acShowAllColumns"},
        {C::Item, "Deleterecord1", "RxPopupMenu", nullptr, nullptr, nullptr, nullptr, "acDel"},

        // The group tree's pop-up menu.
        {C::Menu, "RxPopupMenuTreeView", nullptr, nullptr, nullptr, nullptr, nullptr},
        {C::Item, "Showallgroups1", "RxPopupMenuTreeView", nullptr, nullptr, nullptr, nullptr, "acTreeFullExpand"},
        {C::Item, "acTreeViewNewNode1", "RxPopupMenuTreeView", "New group", nullptr, nullptr, nullptr, "acTreeViewNewNode"},
        {C::Item, "acTreeViewDelNode1", "RxPopupMenuTreeView", "Del group", nullptr, nullptr, nullptr, "acTreeViewDelNode"},
        {C::Item, "acTreeViewEditNodeCaption1", "RxPopupMenuTreeView", "Rename group", nullptr, nullptr, nullptr, "acTreeViewEditNodeCaption"},
    };
    // clang-format on
    return table;
}

// Makes the object for each row, stores it under its name and lets attach() add the keys and the
// handler. It has to run before createCommandBar(), whose buttons look their actions up by name,
// and before updateTextCommands(), which relies on the edit actions being there.
void TFormMain::createCommands()
{
    mainMenu = new QMenuBar(this);
    mainMenu->setObjectName(QStringLiteral("MainMenu"));
    // The bar is stored by hand before the loop, because it is not a row of the table and yet many
    // rows name it as their parent.
    commands_.insert(mainMenu->objectName(), mainMenu);
    for (const Command& c : commandTable()) {
        const QString name = QString::fromLatin1(c.name);
        const QString caption = QString::fromUtf8(c.caption);
        // A row without a parent gives an empty key. Nothing is stored under that key, so the
        // result is null, which makeMenu() treats as a pop-up.
        QWidget* parent = qobject_cast<QWidget*>(commands_.value(QString::fromLatin1(c.parent)));
        QObject* made = nullptr;
        switch (c.kind) {
        case Command::Action:
            made = makeAction(this, c.name, caption, c.icon);
            break;
        case Command::Menu:
            made = makeMenu(this, c.name, caption, parent);
            break;
        case Command::Item:
            // A linked item reads its action at once, so the action must already be stored. An
            // item without `runs` is a full action instead, and attach() connects the row's
            // handler to it.
            made = c.runs ? linkedItem(parent, c.name, command(c.runs), caption)
                          : makeAction(parent, c.name, caption, c.icon);
            break;
        case Command::Separator:
            // The parent must be a menu here; a separator placed directly on the menu bar would
            // fail the cast and leave a null pointer.
            qobject_cast<QMenu*>(parent)->addSeparator();
            break;
        }
        // A separator made nothing that could be stored or given keys.
        if (!made)
            continue;
        commands_.insert(name, made);
        attach(made, c);
    }
    setMenuBar(mainMenu);
    // Both pop-up menus are found again by their stored names, so renaming either row means
    // changing the name here too.
    gridMenu = qobject_cast<QMenu*>(commands_.value(QStringLiteral("RxPopupMenu")));
    groupMenu = qobject_cast<QMenu*>(commands_.value(QStringLiteral("RxPopupMenuTreeView")));
    setContextMenuPolicy(Qt::CustomContextMenu);
    // Opens the grids' menu for a right click that reaches the window itself. The point arrives in
    // the window's coordinates, while popup() expects screen coordinates.
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { gridMenu->popup(mapToGlobal(p)); });
}

void TFormMain::attach(QObject* made, const Command& c)
{
    const Handler handler = c.handler;
    if (auto* menu = qobject_cast<QMenu*>(made)) {
        // The handler runs before the menu opens, so it can still change what will be seen: for
        // "mmEdit", updateTextCommands() sets the enabled state of the text items at this moment.
        if (handler)
            connect(menu, &QMenu::aboutToShow, this, [this, handler] { (this->*handler)(); });
        // Keys and key scope have no effect in a menu's row, as the method ends here.
        return;
    }
    auto* action = qobject_cast<QAction*>(made);
    if (c.keys) {
        // The string may hold several shortcuts: "Ins; Ctrl+N" gives the item two, and either one
        // adds a contact.
        action->setShortcuts(QKeySequence::listFromString(QString::fromLatin1(c.keys)));
        action->setShortcutContext(c.keyScope);
        // A command's own keys work anywhere in the window.
        if (c.kind == Command::Action)
            addAction(action);
    }
    // Linked items have no handler and were connected by linkedItem() already. Ctrl+N thus
    // triggers "mmAdd", which triggers "acAdd", whose connection made here calls addContact()
    // once.
    if (handler)
        connect(action, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
}

// Gives null for an unknown name and also for the name of a menu, since menus are stored in the
// same hash but are not QActions.
QAction* TFormMain::command(const char* name) const
{
    return qobject_cast<QAction*>(commands_.value(QString::fromLatin1(name)));
}

void TFormMain::closeWindow()
{
    // close() sends a close event, so the command takes the same path through closeEvent() as the
    // window's own close button.
    close();
}

void TFormMain::showStickyMarks()
{
    TFormStickyMarks::open(this);
}

void TFormMain::showScheduler()
{
    // The form is a global pointer that may be null; the command then does nothing.
    if (FormScheduler)
        Prompt::exec(FormScheduler);
}

void TFormMain::addTask()
{
    SchedulerAddExecute(dm_.tasks(), this);
}

void TFormMain::editTask()
{
    SchedulerEditExecute(dm_.tasks(), this);
}

void TFormMain::showTaskMessage()
{
    if (FormMessage)
        Prompt::exec(FormMessage);
}

// The three reference book commands share one call and differ only in the enum value that selects
// the book.
void TFormMain::showJobPosts()
{
    RefBookShow(dm_.refBooks(), RefBook::JobPost);
}

void TFormMain::showBusinessLines()
{
    RefBookShow(dm_.refBooks(), RefBook::BusinessLine);
}

void TFormMain::showOrgForms()
{
    RefBookShow(dm_.refBooks(), RefBook::OrgRightForm);
}

// The table's Handler type takes no arguments, so each language needs a method of its own to pass
// its value to chooseLanguage().
void TFormMain::chooseEnglish()
{
    chooseLanguage(Language::English);
}

void TFormMain::chooseRussian()
{
    chooseLanguage(Language::Russian);
}

void TFormMain::chooseGerman()
{
    chooseLanguage(Language::German);
}

// After contacts were stored or merged, the list and the tree read them again.
void TFormMain::importCsv()
{
    // When the import returns false the reread is skipped, and the list stays as it is.
    if (CsvImportExecute(dm_, this))
        rereadContacts();
}

void TFormMain::findDuplicates()
{
    if (DuplicateReview::findStored(dm_, this))
        rereadContacts();
}

// The box is looked up when the command runs, not when the menu was built, so the same action
// serves whichever text box has the focus at that moment.
void TFormMain::copyText()
{
    onFocusedText([](QLineEdit* e) { e->copy(); }, [](QPlainTextEdit* e) { e->copy(); },
                  [](QTextEdit* e) { e->copy(); });
}

void TFormMain::pasteText()
{
    onFocusedText([](QLineEdit* e) { e->paste(); }, [](QPlainTextEdit* e) { e->paste(); },
                  [](QTextEdit* e) { e->paste(); });
}

void TFormMain::cutText()
{
    onFocusedText([](QLineEdit* e) { e->cut(); }, [](QPlainTextEdit* e) { e->cut(); },
                  [](QTextEdit* e) { e->cut(); });
}

void TFormMain::selectAllText()
{
    onFocusedText([](QLineEdit* e) { e->selectAll(); }, [](QPlainTextEdit* e) { e->selectAll(); },
                  [](QTextEdit* e) { e->selectAll(); });
}

void TFormMain::deleteText()
{
    // The boxes differ when nothing is selected: QLineEdit::del() then removes the character after
    // the cursor, while the multi-line boxes remove a selection only and so stay unchanged.
    onFocusedText([](QLineEdit* e) { e->del(); },
                  [](QPlainTextEdit* e) { e->textCursor().removeSelectedText(); },
                  [](QTextEdit* e) { e->textCursor().removeSelectedText(); });
}

void TFormMain::undoText()
{
    onFocusedText([](QLineEdit* e) { e->undo(); }, [](QPlainTextEdit* e) { e->undo(); },
                  [](QTextEdit* e) { e->undo(); });
}

// The standard edit items are enabled only while the focused box can act.
void TFormMain::updateTextCommands()
{
    // The state is set on the actions, not on the menu items: each change makes the action emit
    // changed(), and the linked items copy it. With the focus in a grid there is no text box, so
    // all six are disabled.
    command("EditCopy1")->setEnabled(canEditFocused(QStringLiteral("copy")));
    command("EditPaste1")->setEnabled(canEditFocused(QStringLiteral("paste")));
    command("EditCut1")->setEnabled(canEditFocused(QStringLiteral("cut")));
    command("EditSelectAll1")->setEnabled(canEditFocused(QStringLiteral("selectAll")));
    command("EditDelete1")->setEnabled(canEditFocused(QStringLiteral("delete")));
    command("EditUndo1")->setEnabled(canEditFocused(QStringLiteral("undo")));
}

void TFormMain::createCommandBar()
{
    // The bar is nested: the pane holds a panel, the panel a scroll area, and the scroll area the
    // row of buttons, so a window narrower than the row can scroll sideways to the rest.
    commandPane = new QWidget(this);
    commandPane->setObjectName(QStringLiteral("PaneTop"));
    commandPane->setFixedHeight(64);
    auto* panel = new QWidget(commandPane);
    panel->setObjectName(QStringLiteral("PanelBar"));
    auto* top = new QVBoxLayout(commandPane);
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(panel);
    auto* scroller = new QScrollArea(panel);
    scroller->setObjectName(QStringLiteral("PageScroller2"));
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The bar follows its buttons, which widen with longer captions.
    scroller->setWidgetResizable(true);
    auto* bar = new QVBoxLayout(panel);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->addWidget(scroller);

    // Made without a parent, because setWidget() below hands it to the scroll area, which then
    // owns it.
    commandBar = new QWidget;
    commandBar->setObjectName(QStringLiteral("SpeedBar1"));
    auto* row = new QHBoxLayout(commandBar);
    row->setContentsMargins(3, 0, 0, 0);
    row->setSpacing(0);
    // Pairs the stored name of a button with that of its action; the order here is the order from
    // left to right.
    const QPair<const char*, const char*> buttons[]{
        {"SpeedItem6", "acAdd"},      {"SpeedItem7", "acEdit"},    {"SpeedItem8", "acDelete"},
        {"SpeedItem10", "acSearch"},  {"SpeedItem20", "acPrint"},  {"SpeedItem17", "acRing"},
        {"SpeedItem18", "acToExcel"}, {"SpeedItem19", "acToHTML"}, {"SpeedItem16", "acOptionsShow"},
        {"SpeedItem13", "acAbout"},   {"SpeedItem12", "acHelp"},   {"SpeedItem14", "acClose"}};
    for (const auto& [name, action] : buttons) {
        auto* b = new TSpeedButton(commandBar);
        b->setObjectName(QString::fromLatin1(name));
        // The button gets its command from the actions that createCommands() stored, so a name in
        // the list above must match a row of the table.
        b->setCommand(command(action));
        row->addWidget(b);
        commandButtons << b;
    }
    // The stretch takes up the spare width, which keeps the buttons together at the left.
    row->addStretch(1);
    // Done last, since a scroll area expects the widget's layout to be in place when the widget is
    // handed over.
    scroller->setWidget(commandBar);
}
