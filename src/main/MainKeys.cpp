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
    // New, find, print and quit anywhere in the window. The menu items show
    // the keys of the commands they run.
    const QKeySequence newKeys[] = {QKeySequence(Qt::Key_Insert),
                                    QKeySequence(QStringLiteral("Ctrl+N"))};
    mmAdd->setShortcuts({newKeys[0], newKeys[1]});
    N7->setShortcut(QKeySequence(QStringLiteral("Ctrl+F")));
    acPrint->setShortcut(QKeySequence(QStringLiteral("Ctrl+P")));
    acClose->setShortcut(QKeySequence(QStringLiteral("Ctrl+Q")));
    addAction(acPrint);
    addAction(acClose);

    // Edit and delete on the contact grids: Enter and Delete on a row.
    for (TDBGridEh* grid : grids()) {
        auto* edit = new QAction(grid);
        edit->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
        edit->setShortcutContext(Qt::WidgetShortcut);
        connect(edit, &QAction::triggered, this, [this] {
            if (acEdit->isEnabled())
                acEdit->trigger();
        });
        auto* del = new QAction(grid);
        del->setShortcut(QKeySequence(Qt::Key_Delete));
        del->setShortcutContext(Qt::WidgetShortcut);
        connect(del, &QAction::triggered, this, [this] {
            if (acDelete->isEnabled())
                acDelete->trigger();
        });
        grid->addAction(edit);
        grid->addAction(del);
    }

    Mnemonics::assign(MainMenu);

    // The tree's picture buttons are named by their hints, which the menu's
    // captions of the same commands give until a language file names them.
    const QPair<QAction*, QString> hints[] = {
        {acTreeFullExpand, Showallgroups1->text()},
        {acTreeViewNewNode, acTreeViewNewNode1->text()},
        {acTreeViewDelNode, acTreeViewDelNode1->text()},
        {acTreeViewEditNodeCaption, acTreeViewEditNodeCaption1->text()}};
    for (const auto& [action, hint] : hints)
        action->setToolTip(hint);
    for (QToolButton* b : {ToolButton1, ToolButton2, ToolButton3, ToolButton4}) {
        auto name = [b] { b->setAccessibleName(b->defaultAction()->toolTip()); };
        name();
        connect(b->defaultAction(), &QAction::changed, b, name);
    }

    // Tab order: command bar, letter bar, tree and its buttons, pages, grid.
    QList<QWidget*> chain{SpeedItem6,
                          SpeedItem7,
                          SpeedItem8,
                          SpeedItem10,
                          SpeedItem20,
                          SpeedItem17,
                          SpeedItem18,
                          SpeedItem19,
                          SpeedItem16,
                          SpeedItem13,
                          SpeedItem12,
                          SpeedItem14,
                          dfsToolBar3->ToolButtonAll};
    for (QToolButton* b : dfsToolBar3->letterButtons)
        chain << b;
    chain << dfsToolBar3->tlButtonUpdates << dfsToolBar3->tlButtonUpdateAll << TreeViewMain
          << ToolButton1 << ToolButton2 << ToolButton3 << ToolButton4 << ImageArrowToRight
          << ImageArrowToLeft << PageControl1->tabBar();
    for (TDBGridEh* grid : grids())
        chain << grid;
    for (int i = 0; i + 1 < chain.size(); ++i)
        setTabOrder(chain[i], chain[i + 1]);
}
