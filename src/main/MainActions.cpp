// The main window's actions, menus and command bar.

#include "main/Main.h"

#include "card/RefBook.h"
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
    auto* item = new QAction(action->text(), menu);
    item->setObjectName(QString::fromLatin1(name));
    auto follow = [item, action, ownCaption] {
        // An Alt letter given to the item stays while its caption is the same.
        const QString wanted = ownCaption.isEmpty() ? action->text() : item->text();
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
    follow();
    QObject::connect(action, &QAction::changed, item, follow);
    QObject::connect(item, &QAction::triggered, action, [action] { action->trigger(); });
    menu->addAction(item);
    return item;
}

// The focused text box, if any, for the standard edit commands.
QWidget* focusedText()
{
    QWidget* w = QApplication::focusWidget();
    if (qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) ||
        qobject_cast<QTextEdit*>(w))
        return w;
    return nullptr;
}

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

bool canEditFocused(const QString& what)
{
    QWidget* w = focusedText();
    if (!w)
        return false;
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        const bool sel = e->hasSelectedText();
        if (what == QLatin1String("copy"))
            return sel && e->echoMode() == QLineEdit::Normal;
        if (what == QLatin1String("cut") || what == QLatin1String("delete"))
            return sel && !e->isReadOnly() && e->echoMode() == QLineEdit::Normal;
        if (what == QLatin1String("paste"))
            return !e->isReadOnly();
        if (what == QLatin1String("undo"))
            return e->isUndoAvailable();
        return !e->text().isEmpty();
    }
    return true;
}

} // namespace

void TFormMain::createActions()
{
    auto make = [this](const char* name, const QString& caption, bool enabled = true) {
        auto* a = new QAction(caption, this);
        a->setObjectName(QString::fromLatin1(name));
        a->setEnabled(enabled);
        return a;
    };
    // Commands whose windows come later stay disabled until they land.
    acAdd = make("acAdd", QStringLiteral("Добавить запись"));
    acAdd->setIcon(Icons::themed(QStringLiteral("document-new")));
    acEdit = make("acEdit", QStringLiteral("Изменить запись"));
    acEdit->setIcon(Icons::themed(QStringLiteral("document-edit")));
    acDelete = make("acDelete", QStringLiteral("Удалить запись"));
    acDelete->setIcon(Icons::themed(QStringLiteral("edit-delete")));
    acDel = make("acDel", QStringLiteral("Delete record"));
    acSearch = make("acSearch", QStringLiteral("Поиск"));
    acSearch->setIcon(Icons::themed(QStringLiteral("edit-find")));
    acShowAll = make("acShowAll", QStringLiteral("Все записи"));
    acFastSearch = make("acFastSearch", QString());
    acPrint = make("acPrint", QStringLiteral("Печать"));
    acPrint->setIcon(Icons::themed(QStringLiteral("document-print")));
    acRing = make("acRing", QStringLiteral("Звонок"));
    acRing->setIcon(Icons::themed(QStringLiteral("call-start")));
    acToExcel = make("acToExcel", QStringLiteral("Excel"));
    acToExcel->setIcon(Icons::themed(QStringLiteral("x-office-spreadsheet")));
    acToHTML = make("acToHTML", QStringLiteral("HTML"));
    acToHTML->setIcon(Icons::themed(QStringLiteral("text-html")));
    acExport = make("acExport", QStringLiteral("acExport"));
    acOptionsShow = make("acOptionsShow", QStringLiteral("Настройки"));
    acOptionsShow->setIcon(Icons::themed(QStringLiteral("preferences-system")));
    acAbout = make("acAbout", QStringLiteral("О программе"));
    acAbout->setIcon(Icons::themed(QStringLiteral("help-about")));
    acHelp = make("acHelp", QStringLiteral("Справка"));
    acHelp->setIcon(Icons::themed(QStringLiteral("help-contents")));
    acClose = make("acClose", QStringLiteral("Закрыть"));
    acClose->setIcon(Icons::themed(QStringLiteral("application-exit")));
    acTools = make("acTools", QStringLiteral("Инструменты"));
    acStickyMarks = make("acStickyMarks", QStringLiteral("Липкие заметки"));
    acScheduler = make("acScheduler", QStringLiteral("Планировщик"));
    acSchedulerAdd = make("acSchedulerAdd", QStringLiteral("Добавить"));
    acSchedulerEdit = make("acSchedulerEdit", QStringLiteral("Редактировать"));
    acMessage = make("acMessage", QStringLiteral("Задача"));
    acJobPostShow = make("acJobPostShow", QStringLiteral("Должность"));
    acBusinessLineShow = make("acBusinessLineShow", QStringLiteral("Род деятельности"));
    acRefBookOrgFormShow =
        make("acRefBookOrgFormShow", QStringLiteral("Организационно-правовая форма"));
    acSetLanguageEng = make("acSetLanguageEng", QStringLiteral("Английский"));
    acSetLanguageRu = make("acSetLanguageRu", QStringLiteral("Русский"));
    acSetLanguageGerman = make("acSetLanguageGerman", QStringLiteral("Немецкий"));
    acHideCurColumn = make("acHideCurColumn", QStringLiteral("Скрыть столбец"));
    acShowAllColumns = make("acShowAllColumns", QStringLiteral("Показать все столбцы"));

    EditCopy1 = make("EditCopy1", QStringLiteral("Копировать"));
    EditPaste1 = make("EditPaste1", QStringLiteral("Вставить"));
    EditCut1 = make("EditCut1", QStringLiteral("Вырезать"));
    EditSelectAll1 = make("EditSelectAll1", QStringLiteral("Выделить всё"));
    EditDelete1 = make("EditDelete1", QStringLiteral("Удалить"));
    EditUndo1 = make("EditUndo1", QStringLiteral("Отменить"));

    acTreeFullExpand = make("acTreeFullExpand", QStringLiteral("Show all groups"));
    acTreeFullExpand->setIcon(Icons::themed(QStringLiteral("view-list-tree")));
    acTreeViewNewNode = make("acTreeViewNewNode", QStringLiteral("acTreeViewNewNode"));
    acTreeViewNewNode->setIcon(Icons::themed(QStringLiteral("folder-new")));
    acTreeViewDelNode = make("acTreeViewDelNode", QStringLiteral("acTreeViewDelNode"));
    acTreeViewDelNode->setIcon(Icons::themed(QStringLiteral("edit-delete")));
    acTreeViewEditNodeCaption =
        make("acTreeViewEditNodeCaption", QStringLiteral("acTreeViewEditNodeCaption"));
    acTreeViewEditNodeCaption->setIcon(Icons::themed(QStringLiteral("edit-rename")));

    acCsvImport = make("acCsvImport", QStringLiteral("Импорт из CSV"));
    acDuplicates = make("acDuplicates", QStringLiteral("Поиск дубликатов"));
    // After contacts were stored or merged, the list and the tree read them again.
    connect(acCsvImport, &QAction::triggered, this, [this] {
        if (CsvImportExecute(this))
            tlButtonUpdatesClick();
    });
    connect(acDuplicates, &QAction::triggered, this, [this] {
        if (DuplicateReview::findStored(this))
            tlButtonUpdatesClick();
    });

    connect(acClose, &QAction::triggered, this, &QWidget::close);
    connect(acHelp, &QAction::triggered, this, &TFormMain::acHelpExecute);
    connect(acOptionsShow, &QAction::triggered, this, &TFormMain::acOptionsShowExecute);
    connect(acTools, &QAction::triggered, this, &TFormMain::acToolsExecute);
    connect(acAbout, &QAction::triggered, this, &TFormMain::acAboutExecute);
    connect(acEdit, &QAction::triggered, this, &TFormMain::acEditExecute);
    connect(acAdd, &QAction::triggered, this, &TFormMain::acAddExecute);
    connect(acDelete, &QAction::triggered, this, &TFormMain::acDeleteExecute);
    connect(acDel, &QAction::triggered, this, &TFormMain::acDelExecute);
    connect(acShowAll, &QAction::triggered, this, &TFormMain::acShowAllExecute);
    connect(acSearch, &QAction::triggered, this, &TFormMain::acSearchExecute);
    connect(acFastSearch, &QAction::triggered, this, &TFormMain::acFastSearchExecute);
    connect(acRing, &QAction::triggered, this, &TFormMain::acRingExecute);
    connect(acPrint, &QAction::triggered, this, &TFormMain::acPrintExecute);
    connect(acExport, &QAction::triggered, this, &TFormMain::acExportExecute);
    connect(acToExcel, &QAction::triggered, this, &TFormMain::acToExcelExecute);
    connect(acToHTML, &QAction::triggered, this, &TFormMain::acToHTMLExecute);
    connect(acJobPostShow, &QAction::triggered, this, [] { RefBookShow(RefBook::JobPost); });
    connect(acBusinessLineShow, &QAction::triggered, this,
            [] { RefBookShow(RefBook::BusinessLine); });
    connect(acRefBookOrgFormShow, &QAction::triggered, this,
            [] { RefBookShow(RefBook::OrgRightForm); });
    connect(acStickyMarks, &QAction::triggered, this, [this] { TFormStickyMarks::open(this); });
    connect(acSetLanguageEng, &QAction::triggered, this,
            [this] { setLanguageCommand(Language::English); });
    connect(acSetLanguageRu, &QAction::triggered, this,
            [this] { setLanguageCommand(Language::Russian); });
    connect(acSetLanguageGerman, &QAction::triggered, this,
            [this] { setLanguageCommand(Language::German); });
    connect(acScheduler, &QAction::triggered, this, [] {
        if (FormScheduler)
            Prompt::exec(FormScheduler);
    });
    connect(acSchedulerAdd, &QAction::triggered, this, [] { SchedulerAddExecute(); });
    connect(acSchedulerEdit, &QAction::triggered, this, [] { SchedulerEditExecute(); });
    connect(acMessage, &QAction::triggered, this, [] {
        if (FormMessage)
            Prompt::exec(FormMessage);
    });
    connect(acHideCurColumn, &QAction::triggered, this, &TFormMain::acHideCurColumnExecute);
    connect(acShowAllColumns, &QAction::triggered, this, &TFormMain::acShowAllColumnsExecute);
    connect(acTreeFullExpand, &QAction::triggered, this, &TFormMain::acTreeFullExpandExecute);
    connect(acTreeViewNewNode, &QAction::triggered, this, &TFormMain::acTreeViewNewNodeExecute);
    connect(acTreeViewDelNode, &QAction::triggered, this, &TFormMain::acTreeViewDelNodeExecute);
    connect(acTreeViewEditNodeCaption, &QAction::triggered, this,
            &TFormMain::acTreeViewEditNodeCaptionExecute);

    connect(EditCopy1, &QAction::triggered, this, [] {
        onFocusedText([](QLineEdit* e) { e->copy(); }, [](QPlainTextEdit* e) { e->copy(); },
                      [](QTextEdit* e) { e->copy(); });
    });
    connect(EditPaste1, &QAction::triggered, this, [] {
        onFocusedText([](QLineEdit* e) { e->paste(); }, [](QPlainTextEdit* e) { e->paste(); },
                      [](QTextEdit* e) { e->paste(); });
    });
    connect(EditCut1, &QAction::triggered, this, [] {
        onFocusedText([](QLineEdit* e) { e->cut(); }, [](QPlainTextEdit* e) { e->cut(); },
                      [](QTextEdit* e) { e->cut(); });
    });
    connect(EditSelectAll1, &QAction::triggered, this, [] {
        onFocusedText([](QLineEdit* e) { e->selectAll(); },
                      [](QPlainTextEdit* e) { e->selectAll(); },
                      [](QTextEdit* e) { e->selectAll(); });
    });
    connect(EditDelete1, &QAction::triggered, this, [] {
        onFocusedText([](QLineEdit* e) { e->del(); },
                      [](QPlainTextEdit* e) { e->textCursor().removeSelectedText(); },
                      [](QTextEdit* e) { e->textCursor().removeSelectedText(); });
    });
    connect(EditUndo1, &QAction::triggered, this, [] {
        onFocusedText([](QLineEdit* e) { e->undo(); }, [](QPlainTextEdit* e) { e->undo(); },
                      [](QTextEdit* e) { e->undo(); });
    });
}

void TFormMain::createMenus()
{
    MainMenu = new QMenuBar(this);
    MainMenu->setObjectName(QStringLiteral("MainMenu"));
    auto menu = [this](const char* name, const QString& title) {
        auto* m = new QMenu(title, this);
        m->setObjectName(QString::fromLatin1(name));
        MainMenu->addMenu(m);
        return m;
    };
    auto topItem = [this](const char* name, QAction* action) {
        QAction* item = linkedItem(MainMenu, name, action);
        return item;
    };

    mmEdit = menu("mmEdit", QStringLiteral("Редактор"));
    N1 = linkedItem(mmEdit, "N1", EditCopy1);
    N1->setShortcut(QKeySequence(QStringLiteral("Ctrl+C")));
    N2 = linkedItem(mmEdit, "N2", EditPaste1);
    N2->setShortcut(QKeySequence(QStringLiteral("Ctrl+V")));
    N3 = linkedItem(mmEdit, "N3", EditCut1);
    N3->setShortcut(QKeySequence(QStringLiteral("Ctrl+X")));
    N4 = linkedItem(mmEdit, "N4", EditSelectAll1);
    N4->setShortcut(QKeySequence(QStringLiteral("Ctrl+A")));
    N5 = linkedItem(mmEdit, "N5", EditDelete1);
    N5->setShortcut(QKeySequence(Qt::Key_Delete));
    N6 = linkedItem(mmEdit, "N6", EditUndo1);
    N6->setShortcut(QKeySequence(QStringLiteral("Alt+Backspace")));
    for (QAction* a : {N1, N2, N3, N4, N5, N6})
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    mmEdit->addSeparator();
    mmAdd = linkedItem(mmEdit, "mmAdd", acAdd);
    mmChange = linkedItem(mmEdit, "mmChange", acEdit);
    mmDel = linkedItem(mmEdit, "mmDel", acDelete);
    N7 = linkedItem(mmEdit, "N7", acSearch);
    N8 = linkedItem(mmEdit, "N8", acShowAll);
    // The standard edit items are enabled only while the focused box can act.
    connect(mmEdit, &QMenu::aboutToShow, this, [this] {
        EditCopy1->setEnabled(canEditFocused(QStringLiteral("copy")));
        EditPaste1->setEnabled(canEditFocused(QStringLiteral("paste")));
        EditCut1->setEnabled(canEditFocused(QStringLiteral("cut")));
        EditSelectAll1->setEnabled(canEditFocused(QStringLiteral("selectAll")));
        EditDelete1->setEnabled(canEditFocused(QStringLiteral("delete")));
        EditUndo1->setEnabled(canEditFocused(QStringLiteral("undo")));
    });

    mmScheduler = menu("mmScheduler", QStringLiteral("Планировщик"));
    acScheduler1 = linkedItem(mmScheduler, "acScheduler1", acScheduler);
    N11 = linkedItem(mmScheduler, "N11", acSchedulerAdd);
    N12 = linkedItem(mmScheduler, "N12", acSchedulerEdit);
    N9 = linkedItem(mmScheduler, "N9", acMessage);

    N25 = menu("N25", QStringLiteral("Печать"));
    N26 = new QAction(QStringLiteral("Печать наклеек"), N25);
    N26->setObjectName(QStringLiteral("N26"));
    connect(N26, &QAction::triggered, this, &TFormMain::N26Click);
    N25->addAction(N26);

    N13 = menu("N13", QStringLiteral("Справочники"));
    N14 = linkedItem(N13, "N14", acJobPostShow);
    N15 = linkedItem(N13, "N15", acBusinessLineShow);
    acRefBookShow1 = linkedItem(N13, "acRefBookShow1", acRefBookOrgFormShow);

    mmFind = topItem("mmFind", acSearch);
    N18 = topItem("N18", acStickyMarks);
    N22 = topItem("N22", acTools);
    mmData = menu("mmData", QStringLiteral("Данные"));
    mmExport = linkedItem(mmData, "mmExport", acExport);
    createVCardItems();
    mmCsvImport = linkedItem(mmData, "mmCsvImport", acCsvImport);
    mmDuplicates = linkedItem(mmData, "mmDuplicates", acDuplicates);
    N19 = menu("N19", QStringLiteral("Язык"));
    N20 = linkedItem(N19, "N20", acSetLanguageEng);
    N21 = linkedItem(N19, "N21", acSetLanguageRu);
    N23 = linkedItem(N19, "N23", acSetLanguageGerman);
    mmAuthor = topItem("mmAuthor", acAbout);
    mmClose = topItem("mmClose", acClose);
    setMenuBar(MainMenu);

    RxPopupMenu = new QMenu(this);
    RxPopupMenu->setObjectName(QStringLiteral("RxPopupMenu"));
    N17 = linkedItem(RxPopupMenu, "N17", EditCopy1);
    acHideCurColumn1 =
        linkedItem(RxPopupMenu, "acHideCurColumn1", acHideCurColumn, QStringLiteral("Скрыть "));
    N16 = linkedItem(RxPopupMenu, "N16", acShowAllColumns);
    Deleterecord1 = linkedItem(RxPopupMenu, "Deleterecord1", acDel);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { RxPopupMenu->popup(mapToGlobal(p)); });

    RxPopupMenuTreeView = new QMenu(this);
    RxPopupMenuTreeView->setObjectName(QStringLiteral("RxPopupMenuTreeView"));
    Showallgroups1 = linkedItem(RxPopupMenuTreeView, "Showallgroups1", acTreeFullExpand);
    acTreeViewNewNode1 = linkedItem(RxPopupMenuTreeView, "acTreeViewNewNode1", acTreeViewNewNode,
                                    QStringLiteral("New group"));
    acTreeViewDelNode1 = linkedItem(RxPopupMenuTreeView, "acTreeViewDelNode1", acTreeViewDelNode,
                                    QStringLiteral("Del group"));
    acTreeViewEditNodeCaption1 =
        linkedItem(RxPopupMenuTreeView, "acTreeViewEditNodeCaption1", acTreeViewEditNodeCaption,
                   QStringLiteral("Rename group"));
}

void TFormMain::createCommandBar()
{
    PaneTop = new QWidget(this);
    PaneTop->setObjectName(QStringLiteral("PaneTop"));
    PaneTop->setFixedHeight(64);
    PanelBar = new QWidget(PaneTop);
    PanelBar->setObjectName(QStringLiteral("PanelBar"));
    auto* top = new QVBoxLayout(PaneTop);
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(PanelBar);
    PageScroller2 = new QScrollArea(PanelBar);
    PageScroller2->setObjectName(QStringLiteral("PageScroller2"));
    PageScroller2->setFrameShape(QFrame::NoFrame);
    PageScroller2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    PageScroller2->setWidgetResizable(false);
    auto* bar = new QVBoxLayout(PanelBar);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->addWidget(PageScroller2);

    SpeedBar1 = new QWidget;
    SpeedBar1->setObjectName(QStringLiteral("SpeedBar1"));
    auto* row = new QHBoxLayout(SpeedBar1);
    row->setContentsMargins(3, 0, 0, 0);
    row->setSpacing(0);
    const QList<QPair<const char*, QAction*>> items{
        {"SpeedItem6", acAdd},      {"SpeedItem7", acEdit},    {"SpeedItem8", acDelete},
        {"SpeedItem10", acSearch},  {"SpeedItem20", acPrint},  {"SpeedItem17", acRing},
        {"SpeedItem18", acToExcel}, {"SpeedItem19", acToHTML}, {"SpeedItem16", acOptionsShow},
        {"SpeedItem13", acAbout},   {"SpeedItem12", acHelp},   {"SpeedItem14", acClose}};
    QToolButton** targets[] = {&SpeedItem6,  &SpeedItem7,  &SpeedItem8,  &SpeedItem10,
                               &SpeedItem20, &SpeedItem17, &SpeedItem18, &SpeedItem19,
                               &SpeedItem16, &SpeedItem13, &SpeedItem12, &SpeedItem14};
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new TSpeedButton(SpeedBar1);
        b->setObjectName(QString::fromLatin1(items[i].first));
        b->setCommand(items[i].second);
        row->addWidget(b);
        *targets[i] = b;
    }
    SpeedBar1->adjustSize();
    PageScroller2->setWidget(SpeedBar1);
}
