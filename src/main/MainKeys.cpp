// The main window from the keyboard: standard shortcuts, Alt letters on the
// menus, the tab order and the names of picture-only buttons.

#include "main/Main.h"

#include "main/LetterBar.h"
#include "ui/DBGrid.h"
#include "ui/Mnemonics.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

void TFormMain::createKeyboard()
{
    // New, find, print and quit anywhere in the window come with their
    // commands; the menu items show the keys of the commands they run.
    createGridKeys();
    Mnemonics::assign(mainMenu);
    nameTreeButtons();
    chainTabOrder();
}

// Edit and delete on the contact grids: Enter and Delete on a row.
void TFormMain::createGridKeys()
{
    QAction* editAction = command("acEdit");
    QAction* deleteAction = command("acDelete");
    for (TDBGridEh* grid : grids()) {
        auto* edit = new QAction(grid);
        edit->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
        edit->setShortcutContext(Qt::WidgetShortcut);
        connect(edit, &QAction::triggered, this, [editAction] {
            if (editAction->isEnabled())
                editAction->trigger();
        });
        auto* del = new QAction(grid);
        del->setShortcut(QKeySequence(Qt::Key_Delete));
        del->setShortcutContext(Qt::WidgetShortcut);
        connect(del, &QAction::triggered, this, [deleteAction] {
            if (deleteAction->isEnabled())
                deleteAction->trigger();
        });
        grid->addAction(edit);
        grid->addAction(del);
    }
}

// The tree's picture buttons are named by their hints, which the menu's
// captions of the same commands give until a language file names them.
void TFormMain::nameTreeButtons()
{
    const QPair<const char*, const char*> hints[] = {
        {"acTreeFullExpand", "Showallgroups1"},
        {"acTreeViewNewNode", "acTreeViewNewNode1"},
        {"acTreeViewDelNode", "acTreeViewDelNode1"},
        {"acTreeViewEditNodeCaption", "acTreeViewEditNodeCaption1"}};
    for (const auto& [action, item] : hints)
        command(action)->setToolTip(command(item)->text());
    for (QToolButton* b : groupButtons) {
        auto name = [b] { b->setAccessibleName(b->defaultAction()->toolTip()); };
        name();
        connect(b->defaultAction(), &QAction::changed, b, name);
    }
}

// Tab order: command bar, letter bar, tree and its buttons, pages, grid.
void TFormMain::chainTabOrder()
{
    QList<QWidget*> chain;
    for (QToolButton* b : commandButtons)
        chain << b;
    chain << letterBar->tabChain() << groupTree;
    for (QToolButton* b : groupButtons)
        chain << b;
    chain << showGroupsButton << hideGroupsButton << pages->tabBar();
    for (TDBGridEh* grid : grids())
        chain << grid;
    for (int i = 0; i + 1 < chain.size(); ++i)
        setTabOrder(chain[i], chain[i + 1]);
}
