// The main window's side of the instant change notice: another copy's change
// enables "Update" at once, or refreshes the lists in place when the user
// chose so and nothing is being edited.

#include "main/Main.h"

#include "data/DMUnit.h"
#include "dataaccess/DbError.h"
#include "main/LetterBar.h"
#include "platform/Clock.h"
#include "ui/DBGrid.h"

#include <QApplication>
#include <QScrollBar>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// The groups as the tree shows them: a change of any means a new tree.
QStringList groupRows(dac::Table& groups)
{
    QStringList rows;
    if (!groups.active())
        return rows;
    groups.fetchAll();
    const int key = groups.fieldByName(GroupStore::keyColumn())->index();
    const int parent = groups.fieldByName(QStringLiteral("PARENT_GROUP"))->index();
    const int name = groups.fieldByName(GroupStore::nameColumn())->index();
    for (int row = 0; row < groups.recordCount(); ++row)
        rows << groups.valueAt(row, key).toString() + QLatin1Char('/') +
                    groups.valueAt(row, parent).toString() + QLatin1Char('/') +
                    groups.valueAt(row, name).toString();
    rows.sort();
    return rows;
}

QTreeWidgetItem* findGroup(QTreeWidget* tree, int group)
{
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QList<QTreeWidgetItem*> pending{tree->topLevelItem(i)};
        while (!pending.isEmpty()) {
            QTreeWidgetItem* n = pending.takeFirst();
            if (n->data(0, Qt::UserRole).toInt() == group)
                return n;
            for (int c = 0; c < n->childCount(); ++c)
                pending << n->child(c);
        }
    }
    return nullptr;
}

} // namespace

void TFormMain::changeNoticed(int foreignChanges)
{
    if (foreignChanges <= 0)
        return;
    if (dm_.RefreshOnNotice && refreshInPlace())
        return;
    letterBar->setUpdatesWaiting(true);
}

bool TFormMain::refreshInPlace()
{
    if (dm_.ServiceRunning || dm_.connectionLost() || QApplication::activeModalWidget())
        return false;
    for (dac::Table* t : dm_.tables())
        if (t->active() && t->state() != dac::Dataset::State::Browse)
            return false;

    struct Scroll
    {
        TDBGridEh* grid;
        int vertical;
        int horizontal;
    };
    QVector<Scroll> scrolls;
    for (TDBGridEh* g : grids())
        scrolls.append({g, g->verticalScrollBar()->value(), g->horizontalScrollBar()->value()});

    try {
        const QStringList groupsBefore = groupRows(dm_.TabContactGroups);
        // Each list is read again where it stands: its sort and filter stay,
        // and so does its current row where it still exists.
        for (dac::Table* t : {&dm_.TabContactGroups, &dm_.TabMain, &dm_.TabScheduler,
                              &dm_.TabBusinessLine, &dm_.TabOrgRightForm, &dm_.TabJobPost})
            if (t->active())
                t->refresh();
        if (groupRows(dm_.TabContactGroups) != groupsBefore) {
            // The tree is built anew with the chosen group chosen again; the
            // contacts' filter is not touched.
            const int group = dm_.CurrentGroup;
            const QSignalBlocker block(groupTree);
            rebuildTree();
            if (QTreeWidgetItem* node = findGroup(groupTree, group))
                groupTree->setCurrentItem(node);
        }
    } catch (const dac::DbError&) {
        return false;
    }
    for (const Scroll& s : scrolls) {
        s.grid->verticalScrollBar()->setValue(s.vertical);
        s.grid->horizontalScrollBar()->setValue(s.horizontal);
    }
    dm_.LastJornalDate = Clock::today();
    dm_.LastJornalTime = Clock::timeOfDay();
    return true;
}
