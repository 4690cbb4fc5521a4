/*
 * Applies a language file to open windows. A window's object name is both its section and the
 * start of its keys, as in "Form.Button.Caption". TranslateForms() sets the title, gathers the
 * named parts with OwnedComponents(), and sends each through translateComponent(), which ends in
 * setCaption() and setHint(). Accessible names are kept in step with the visible texts, and names
 * bound to a message key are set last. An absent text leaves the present one in place.
 */
#include "ui/IniLang.h"

#include "platform/IniFile.h"
#include "ui/FormHelpers.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>

namespace {

// Default that marks a missing memo line, so that a line translated as blank can still be told
// apart and applied.
const QString kFsdef = QStringLiteral("fsdef");

// The tab widget that shows `page`, when it is a tab page.
QTabWidget* tabWidgetOf(QObject* page, int* index)
{
    // QTabWidget keeps its pages in an inner QStackedWidget, so the tab widget is the page's
    // grandparent. `index` is meaningful only when the result is not null.
    auto* w = qobject_cast<QWidget*>(page);
    auto* stack = w ? qobject_cast<QStackedWidget*>(w->parentWidget()) : nullptr;
    auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
    if (tabs)
        *index = tabs->indexOf(w);
    return tabs && *index >= 0 ? tabs : nullptr;
}

// A screen reader announces a box by its label's text, so the box's name
// follows the label into the new language.
void nameBuddy(QLabel* label)
{
    QWidget* box = label->buddy();
    if (!box)
        return;
    const QString name = FormHelpers::plainText(label->text());
    box->setAccessibleName(name);
    // In a compound box the focus lands on the proxy, so that inner widget needs the name too.
    if (QWidget* inner = box->focusProxy())
        inner->setAccessibleName(name);
}

// A name that repeated the old text follows it.
void follow(QWidget* w, const QString& before, const QString& after);

// The boxes a label names: its buddy, and any box of its window that took
// the label's text as its name.
void nameByLabel(QLabel* label, const QString& before)
{
    // The buddy is renamed whatever it was called; other widgets of the window only if their name
    // equals the label's old text.
    nameBuddy(label);
    const QString after = FormHelpers::plainText(label->text());
    for (QWidget* w : label->window()->findChildren<QWidget*>())
        follow(w, before, after);
}

void follow(QWidget* w, const QString& before, const QString& after)
{
    // An empty old text would match every unnamed widget, so it is ruled out.
    if (!before.isEmpty() && w->accessibleName() == before)
        w->setAccessibleName(after);
}

bool setCaption(QObject* c, const QString& v)
{
    // The first matching kind wins. A tab page that is itself a button, label or group box
    // therefore gets its own text changed, not the tab's. Objects of other kinds take a caption
    // only through a "caption" property.
    int tab = -1;
    if (auto* a = qobject_cast<QAction*>(c))
        a->setText(v);
    else if (auto* m = qobject_cast<QMenu*>(c))
        m->setTitle(v);
    else if (auto* b = qobject_cast<QAbstractButton*>(c)) {
        // The old text must be read before setText() replaces it, and in plain form, because
        // accessible names carry no "&" or final colon.
        const QString before = FormHelpers::plainText(b->text());
        b->setText(v);
        follow(b, before, FormHelpers::plainText(v));
    } else if (auto* l = qobject_cast<QLabel*>(c)) {
        const QString before = FormHelpers::plainText(l->text());
        l->setText(v);
        nameByLabel(l, before);
    } else if (auto* g = qobject_cast<QGroupBox*>(c))
        g->setTitle(v);
    else if (QTabWidget* tabs = tabWidgetOf(c, &tab))
        tabs->setTabText(tab, v);
    else if (c->property("caption").isValid())
        c->setProperty("caption", v);
    else
        return false;
    return true;
}

bool setHint(QObject* c, const QString& v)
{
    if (auto* a = qobject_cast<QAction*>(c)) {
        a->setToolTip(v);
        a->setStatusTip(v);
        return true;
    }
    auto* w = qobject_cast<QWidget*>(c);
    if (!w)
        return false;
    // Kept from before the change, so that an accessible name equal to the old hint can follow the
    // new one.
    const QString before = w->toolTip();
    w->setToolTip(v);
    follow(w, before, v);
    // A button that shows only a picture is announced by its hint.
    if (auto* b = qobject_cast<QAbstractButton*>(w); b && b->text().isEmpty())
        b->setAccessibleName(v);
    return true;
}

QStringList linesOf(QObject* c)
{
    if (auto* p = qobject_cast<QPlainTextEdit*>(c))
        return p->toPlainText().split(QLatin1Char('\n'));
    if (auto* t = qobject_cast<QTextEdit*>(c))
        return t->toPlainText().split(QLatin1Char('\n'));
    return {};
}

void setLines(QObject* c, const QStringList& lines)
{
    if (auto* p = qobject_cast<QPlainTextEdit*>(c))
        p->setPlainText(lines.join(QLatin1Char('\n')));
    else if (auto* t = qobject_cast<QTextEdit*>(c))
        t->setPlainText(lines.join(QLatin1Char('\n')));
}

void translateComponent(const IniFile& ini, const QString& section, QObject* c)
{
    const QString prefix = section + QLatin1Char('.') + c->objectName();
    // The caption goes before the hint: setHint() names a button by its hint only if it has no
    // text, and the caption may just have supplied some.
    SetComponentStrProp(c, QStringLiteral("Caption"),
                        ini.readString(section, prefix + QStringLiteral(".Caption"), QString()));
    SetComponentStrProp(c, QStringLiteral("Hint"),
                        ini.readString(section, prefix + QStringLiteral(".Hint"), QString()));

    if (qobject_cast<QPlainTextEdit*>(c) || qobject_cast<QTextEdit*>(c)) {
        // The current text sets how many keys are read: three lines ask for .lines[0] to
        // .lines[2], and further lines in the file are ignored.
        QStringList lines = linesOf(c);
        bool changed = false;
        for (int i = 0; i < lines.size(); ++i) {
            const QString v =
                ini.readString(section, prefix + QStringLiteral(".lines[%1]").arg(i), kFsdef);
            if (v != kFsdef) {
                lines[i] = v;
                changed = true;
            }
        }
        // setPlainText() discards formatting and undo history, so an edit without translated lines
        // is left alone.
        if (changed)
            setLines(c, lines);
        return;
    }
    auto itemKey = [&](int i) { return prefix + QStringLiteral(".items[%1]").arg(i); };
    // A combo with a "dataField" property keeps its items untranslated.
    if (auto* combo = qobject_cast<QComboBox*>(c); combo && !c->property("dataField").isValid()) {
        for (int i = 0; i < combo->count(); ++i) {
            const QString v = ini.readString(section, itemKey(i), QString());
            // setItemText() changes the wording only; item positions, user data and the current
            // index stay.
            if (!v.isEmpty())
                combo->setItemText(i, v);
        }
        return;
    }
    if (c->property("radioGroup").toBool()) {
        // Keys follow the order of the group's direct child buttons, so reordering them shifts the
        // translations.
        const QList<QRadioButton*> items =
            c->findChildren<QRadioButton*>(QString(), Qt::FindDirectChildrenOnly);
        for (int i = 0; i < items.size(); ++i) {
            const QString v = ini.readString(section, itemKey(i), QString());
            if (!v.isEmpty())
                items[i]->setText(v);
        }
    }
}

void collect(QObject* parent, QList<QObject*>& out)
{
    for (QObject* child : parent->children()) {
        // Unnamed helper objects such as layouts are skipped with all below them. Unnamed widgets
        // and actions are still searched, though not listed, since named parts may sit inside.
        if (child->objectName().isEmpty() && !qobject_cast<QWidget*>(child) &&
            !qobject_cast<QAction*>(child))
            continue;
        // Windows of their own are translated by their own section.
        if (auto* w = qobject_cast<QWidget*>(child); w && w->isWindow() && !qobject_cast<QMenu*>(w))
            continue;
        // A parent is listed before its children.
        if (!child->objectName().isEmpty())
            out << child;
        collect(child, out);
    }
}

} // namespace

QList<QObject*> OwnedComponents(QWidget* window)
{
    QList<QObject*> out;
    if (window)
        collect(window, out);
    return out;
}

void TranslateForms(const QList<QWidget*>& windows, const LangFilePtr& lang)
{
    if (!lang)
        return;
    for (QWidget* w : windows) {
        if (!w)
            continue;
        // The object name must match the section in the language file, or no text of that section
        // is found.
        const QString section = w->objectName();
        const QString title =
            lang->readString(section, section + QStringLiteral(".Caption"), QString());
        if (!title.isEmpty())
            w->setWindowTitle(title);
        for (QObject* c : OwnedComponents(w))
            translateComponent(*lang, section, c);
        // Names that come from the messages, the unnamed parts included.
        for (QWidget* named : w->findChildren<QWidget*>()) {
            // Set by FormHelpers::nameByMessage(). This runs after the components, so a message
            // name replaces one just derived from a caption or hint.
            const QString key = named->property(FormHelpers::kNameKey).toString();
            const QString name = key.isEmpty()
                                     ? QString()
                                     : lang->readString(QStringLiteral("Misc"), key, QString());
            if (!name.isEmpty())
                named->setAccessibleName(name);
        }
    }
}

void SetComponentStrProp(QObject* component, const QString& property, const QString& value)
{
    // Ignoring empty values lets callers pass on a lookup that found nothing. Property names are
    // matched without regard to case, and names other than Caption and Hint do nothing.
    if (!component || value.isEmpty())
        return;
    if (property.compare(QLatin1String("Caption"), Qt::CaseInsensitive) == 0)
        setCaption(component, value);
    else if (property.compare(QLatin1String("Hint"), Qt::CaseInsensitive) == 0)
        setHint(component, value);
}
