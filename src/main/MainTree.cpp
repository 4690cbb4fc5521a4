// The group tree of the main window: levels loaded as they are opened, the
// chosen group as the contact filter, and the group commands.

#include "main/Main.h"

#include "data/DMUnit.h"
#include "dataaccess/DbError.h"
#include "dataaccess/Reader.h"
#include "lang/Texts.h"
#include "platform/AppInfo.h"
#include "platform/Prompt.h"

#include <QStyle>
#include <QTimer>
#include <QTreeWidget>

namespace {

// The role that keeps a group's key on its tree item. A stored 0 marks the placeholder child
// rather than a group.
constexpr int kGroupRole = Qt::UserRole;

// A null node gives 0, so loadLevel(nullptr) reads the groups whose parent is 0, which is the top
// level of the tree.
int groupOf(const QTreeWidgetItem* node)
{
    return node ? node->data(0, kGroupRole).toInt() : 0;
}

QString misc(const char* key)
{
    return GetMiscText(QString::fromLatin1(key), QString::fromLatin1(key));
}

// The tree's selection moves without a report while it is rebuilt.
struct SignalBlock
{
    QObject* o;
    bool old;
    explicit SignalBlock(QObject* obj) : o(obj), old(obj->blockSignals(true)) {}
    // Puts back the earlier state instead of plainly unblocking, so a block set inside another one
    // does not end the outer one.
    ~SignalBlock() { o->blockSignals(old); }
};

} // namespace

// Reads the direct children of one group and appends an item for each row. Nothing is cleared
// here, so the caller must empty the node first: groupExpanding removes the placeholder and
// rebuildTree clears the whole tree.
void TFormMain::loadLevel(QTreeWidgetItem* node)
{
    const int parent = groupOf(node);
    dac::Query& q = dm_.IBQueryDBTree;
    // One query object serves every level in turn, so it is closed before its parameter changes
    // and opened again for the new parent.
    q.close();
    q.params.setValue(QStringLiteral("ParentGroupID"), parent);
    q.open();
    // The loop below counts to recordCount() and reads by row number, so the rows are fetched in
    // full beforehand.
    q.fetchAll();

    groupTree->setUpdatesEnabled(false);
    // QTreeWidget reports itemChanged for changes made in code as well as for the user's edits.
    // The flag is up while the program itself sets the texts.
    settingNodeText_ = true;
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const int nameField = q.fieldByName(GroupStore::nameColumn())->index();
    const int keyField = q.fieldByName(GroupStore::keyColumn())->index();
    for (int row = 0; row < q.recordCount(); ++row) {
        auto* child = node ? new QTreeWidgetItem(node) : new QTreeWidgetItem(groupTree);
        child->setText(0, q.valueAt(row, nameField).toString());
        child->setData(0, kGroupRole, q.valueAt(row, keyField).toInt());
        QIcon icon;
        icon.addPixmap(closed.pixmap(18, 18), QIcon::Normal);
        // The open folder follows the selection, not the expanded state: it marks the chosen
        // group.
        icon.addPixmap(open.pixmap(18, 18), QIcon::Selected);
        child->setIcon(0, icon);
        child->setFlags(child->flags() | Qt::ItemIsEditable);
        // The placeholder: children not loaded yet.
        auto* placeholder = new QTreeWidgetItem(child);
        // groupExpanding recognises an unloaded level by this 0, so no real group may have the key
        // 0. The extra child also gives the node its expand arrow before its children are known.
        placeholder->setData(0, kGroupRole, 0);
    }
    settingNodeText_ = false;
    groupTree->setUpdatesEnabled(true);
}

// Loads a level the first time its node opens. Once real children have replaced the placeholder,
// or the group proved to have none, the early return keeps a reopened node from being queried
// again.
void TFormMain::groupExpanding(QTreeWidgetItem* node)
{
    if (!node || node->childCount() == 0 || groupOf(node->child(0)) != 0)
        return;
    // takeChildren only detaches the items and hands them over, so they are deleted here.
    qDeleteAll(node->takeChildren());
    loadLevel(node);
}

// Clears the tree silently, then loads the top level alone; deeper levels wait for their nodes to
// open again. The first group is made current outside the signal block, so that choice is
// reported. Item pointers taken before the call are invalid after it.
void TFormMain::rebuildTree()
{
    {
        SignalBlock block(groupTree);
        groupTree->clear();
    }
    loadLevel(nullptr);
    if (groupTree->topLevelItemCount() > 0)
        groupTree->setCurrentItem(groupTree->topLevelItem(0));
}

void TFormMain::groupTreePressed(const QPoint& point)
{
    // Remembered for the group commands, which act on the node under this point and not on the
    // current item.
    treeClickPoint_ = point;
    QTreeWidgetItem* node = groupTree->itemAt(point);
    if (node) {
        groupTree->setCurrentItem(node);
    } else {
        // With no current item chooseGroup returns at once, so a press on the empty area leaves
        // the contact filter and CurrentGroup as they were.
        groupTree->setCurrentItem(nullptr);
        groupTree->clearSelection();
    }
}

void TFormMain::treeSelectionSettled()
{
    chooseGroup(groupTree->currentItem());
}

// Turns the chosen group into the filter of the contact table and rereads it. Group 1 shows all
// contacts without a filter. Another key, say 7, gives "GR_NUM=7", which matches that group alone
// and not the groups below it.
void TFormMain::chooseGroup(QTreeWidgetItem* node)
{
    if (!node)
        return;
    const int group = groupOf(node);
    // Set for group 1 too; the vCard export takes its group from here.
    dm_.CurrentGroup = group;
    dac::Table& t = dm_.TabMain;
    dac::Reader::TableView view = dac::Reader::viewOf(t);
    if (group == 1) {
        view.filtered = false;
        view.filter.clear();
    } else {
        groupFilter_ = QStringLiteral("GR_NUM=") + QString::number(group);
        view.filtered = true;
        view.filter = groupFilter_;
    }
    dac::Reader::reread(t, view);
}

// Looks the node up afresh from the stored point, so the tree must still stand as it did at the
// press. Null means the press hit no node, and the commands then answer with a message.
QTreeWidgetItem* TFormMain::nodeAtClickPoint() const
{
    return groupTree->itemAt(treeClickPoint_);
}

void TFormMain::expandAllGroups()
{
    groupTree->setUpdatesEnabled(false);
    // Expanding a node loads its level; the loop reaches the levels it adds.
    for (int i = 0; i < groupTree->topLevelItemCount(); ++i) {
        QList<QTreeWidgetItem*> pending{groupTree->topLevelItem(i)};
        while (!pending.isEmpty()) {
            QTreeWidgetItem* n = pending.takeFirst();
            // Expanded before its children are queued: loading the level deletes the placeholder,
            // and one queued earlier would be a dangling pointer.
            n->setExpanded(true);
            for (int c = 0; c < n->childCount(); ++c)
                pending << n->child(c);
        }
    }
    groupTree->setUpdatesEnabled(true);
}

// Adds a group below the clicked one and makes it current. Only the parent and new keys are used
// across rebuildTree, since that call deletes the target item.
void TFormMain::addGroup()
{
    QTreeWidgetItem* target = nodeAtClickPoint();
    if (!target) {
        Prompt::show(misc("M027"));
        return;
    }
    const int parent = groupOf(target);
    QString name;
    if (!Prompt::input(misc("M022"), misc("M023"), name))
        return;
    dac::Table& g = dm_.TabContactGroups;
    if (!g.active())
        g.open();
    g.insert();
    int created = 0;
    try {
        g.fieldByName(QStringLiteral("PARENT_GROUP"))->setValue(parent);
        g.fieldByName(GroupStore::nameColumn())->setValue(name);
        // Read while the new row is still at hand; after the rebuild this key is the only way to
        // find its node.
        created = g.fieldByName(GroupStore::keyColumn())->asInteger();
        g.post();
    } catch (...) {
        // Abandons the half-filled row so that the table does not stay in its insert state, then
        // lets the error go on.
        g.cancel();
        throw;
    }

    rebuildTree();
    groupTree->setUpdatesEnabled(false);
    // The new group may lie at any depth, but rebuildTree loaded the top level only, so every
    // level is loaded before the search. collapseAll closes the nodes again and keeps their
    // children.
    expandAllGroups();
    groupTree->collapseAll();
    QTreeWidgetItemIterator it(groupTree);
    for (; *it; ++it) {
        if (groupOf(*it) == created) {
            groupTree->setCurrentItem(*it);
            // Scrolling to an item also opens the collapsed parents above it.
            groupTree->scrollToItem(*it);
            break;
        }
    }
    groupTree->setUpdatesEnabled(true);
}

void TFormMain::deleteGroup()
{
    QTreeWidgetItem* target = nodeAtClickPoint();
    if (!target) {
        Prompt::show(misc("M027"));
        return;
    }
    // Taken before the node is deleted, because the row is located by it afterwards.
    const int group = groupOf(target);
    // Group 1 is the one that stands for all contacts, so it is refused.
    if (group == 1) {
        Prompt::show(misc("M025"), Prompt::Icon::Warning);
        return;
    }
    if (Prompt::question(AppInfo::title(),
                         misc("M024") + QLatin1Char(' ') + target->text(0) + QLatin1Char('?'),
                         Prompt::Yes | Prompt::No | Prompt::Cancel) != Prompt::Yes)
        return;
    delete target; // the node and every node below it
    dac::Table& g = dm_.TabContactGroups;
    if (!g.active())
        g.open();
    // A row that is already gone is no error; then only the tree changes.
    if (g.locate(GroupStore::keyColumn(), group))
        g.deleteRecord();
}

void TFormMain::renameGroup()
{
    QTreeWidgetItem* target = nodeAtClickPoint();
    if (!target) {
        Prompt::show(misc("M027"));
        return;
    }
    QString name = target->text(0);
    // On Cancel the old name stays in the box and is stored again.
    Prompt::input(misc("M022"), misc("M028") + QLatin1Char(' ') + name + QLatin1Char('?'), name);
    dac::Table& g = dm_.TabContactGroups;
    if (!g.active())
        g.open();
    if (!g.locate(GroupStore::keyColumn(), groupOf(target)))
        return;
    g.edit();
    try {
        g.fieldByName(GroupStore::nameColumn())->setValue(name);
        g.post();
    } catch (...) {
        g.cancel();
        throw;
    }
    settingNodeText_ = true;
    // The label comes from the stored field and not from the typed name, so it shows what the
    // table really holds.
    target->setText(0, g.fieldByName(GroupStore::nameColumn())->asString());
    settingNodeText_ = false;
}

// Stores a label typed in the tree itself. Unlike renameGroup, which passes its errors on, it ends
// a DbError here.
void TFormMain::groupEdited(QTreeWidgetItem* node, const QString& label)
{
    if (!node)
        return;
    dac::Table& g = dm_.TabContactGroups;
    try {
        if (!g.active())
            g.open();
        if (g.locate(GroupStore::keyColumn(), groupOf(node))) {
            g.edit();
            g.fieldByName(GroupStore::nameColumn())->setValue(label);
            g.post();
        }
    } catch (const dac::DbError& e) {
        // The failure may have come from open() or locate(), before any edit began, so cancel()
        // depends on the state.
        if (g.editing())
            g.cancel();
        // A name the database cannot hold is refused aloud and the label shows
        // the stored name again; other failures leave the new label, unsaved.
        if (e.codes().empty()) {
            Prompt::error(e.text());
            if (g.active() && g.locate(GroupStore::keyColumn(), groupOf(node))) {
                settingNodeText_ = true;
                node->setText(0, g.fieldByName(GroupStore::nameColumn())->asString());
                settingNodeText_ = false;
            }
        }
    }
}
