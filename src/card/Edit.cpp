/*
 * Runs the contact card, a dialog whose boxes work on the current row of the data module's contact
 * table, so the edit in progress lives in TabMain and not in the form. While the card is visible,
 * changes of that table go through keepDraft() into the draft file; saving, cancelling or
 * declining the draft removes it, and a shutdown leaves it for offerDraft(). The photo is kept as
 * a path in the FOTOLINK field and read from disk by loadPhoto(). Picking from a reference book
 * puts the row into edit state, and copying a contact leaves the table on a new, unsaved row.
 */
#include "card/Edit.h"

#include "card/CardDraft.h"
#include "card/RefBookUse.h"
#include "comm/servis.h"
#include "contact/MainColumns.h"
#include "data/DMUnit.h"
#include "dataaccess/DbError.h"
#include "lang/Texts.h"
#include "platform/AppInfo.h"
#include "platform/Prompt.h"
#include "platform/ShutdownSignals.h"
#include "ui/DBControls.h"
#include "ui/DBNavigator.h"
#include "ui/FormStorage.h"
#include "ui/Icons.h"
#include "ui/TApplication.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

TFormEdit* FormEdit = nullptr;

namespace {

// Lower case, because loadPhoto() compares the lower-cased suffix with them; a path of another
// kind shows no picture.
const QStringList kPictureKinds{
    QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("gif"), QStringLiteral("bmp"),
    QStringLiteral("ico"), QStringLiteral("emf"),  QStringLiteral("wmf")};
constexpr QSize kPhotoSize(105, 117);

QWidget* page(const char* name)
{
    auto* w = new QWidget;
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

} // namespace

TFormEdit::TFormEdit(TDM& dm, QWidget* parent) : QDialog(parent), dm_(dm)
{
    setObjectName(QStringLiteral("FormEdit"));
    setWindowTitle(QStringLiteral("Редактирование"));
    pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("PageControl1"));
    mainPage = page("TabSheet1");
    workPage = page("TabSheet2");
    homePage = page("TabSheet3");
    otherPage = page("TabSheet5");
    pages->addTab(mainPage, QStringLiteral("Основные"));
    pages->addTab(workPage, QStringLiteral("Работа"));
    pages->addTab(homePage, QStringLiteral("Дом"));
    pages->addTab(otherPage, QStringLiteral("Разное"));
    // Must run before buildPages(): it gives otherPage its horizontal layout, and buildPages()
    // then inserts the boxes to the left of the photo instead of giving the page a layout of its
    // own.
    createPhoto(otherPage);
    buildPages();
    createButtons();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages, 1);
    layout->addWidget(buttonPanel);

    // Moving to another contact while the card is the active window reloads the photo.
    connect(&dm_, &TDM::TabMainAfterScroll, this, [this] {
        if (isVisible() && QApplication::activeWindow() == this)
            showPhoto();
    });
    placement = std::make_unique<FormStorage>(this, QStringLiteral("TFormEdit"));
    // What is typed is kept in the draft as it changes.
    connect(&dm_.TabMain, &dac::Dataset::rowChanged, this, &TFormEdit::keepDraft);
    connect(&dm_.TabMain, &dac::Dataset::stateChanged, this, &TFormEdit::keepDraft);
}

QString TFormEdit::database() const
{
    // Server and path together tell databases apart, so that a draft is offered only where it was
    // typed.
    return dm_.DBServer + dm_.DBPath;
}

void TFormEdit::keepDraft()
{
    // The visibility test keeps out changes made while the card is hidden, such as those of
    // CardDraft::apply() before it opens. A change of state that ends the edit arrives here too,
    // but writes nothing.
    if (isVisible() && dm_.TabMain.editing())
        CardDraft::write(dm_.TabMain, database(), MainCol::name(MainCol::NUM_MAIN));
}

void TFormEdit::reject()
{
    // A session that ends under the card keeps its draft for the next start.
    if (!ShutdownSignals::requested())
        CardDraft::remove();
    QDialog::reject();
}

void TFormEdit::offerDraft()
{
    const std::optional<CardDraft::Draft> draft = CardDraft::read();
    // A draft of another database stays in the file without a question, rather than being applied
    // to a contact that merely has the same key.
    if (!draft || draft->database != database())
        return;
    const QString question =
        draft->caption.isEmpty()
            ? GetMiscText(QStringLiteral("Когда программа закрылась, вы редактировали новый "
                                         "контакт. Восстановить его?"),
                          QStringLiteral("M1778"))
            : GetMiscText(QStringLiteral("Когда программа закрылась, вы редактировали "
                                         "контакт «%1». Восстановить?"),
                          QStringLiteral("M1777"))
                  .arg(draft->caption);
    if (Prompt::question(AppInfo::title(), question, Prompt::Yes | Prompt::No) != Prompt::Yes) {
        CardDraft::remove();
        return;
    }
    // On success this leaves TabMain in edit or insert state with the values set, so the card
    // opened below shows them as unsaved changes.
    if (!CardDraft::apply(*draft, dm_.TabMain, MainCol::name(MainCol::NUM_MAIN))) {
        Prompt::error(GetMiscText(QStringLiteral("Контакта «%1» больше нет в базе данных: "
                                                 "изменения восстановить нельзя."),
                                  QStringLiteral("M1779"))
                          .arg(draft->caption));
        CardDraft::remove();
        return;
    }
    Prompt::exec(this);
}

// The photo stands at the top right of the last page, its caption below.
void TFormEdit::createPhoto(QWidget* page)
{
    auto* other = new QHBoxLayout(page);
    auto* photoColumn = new QVBoxLayout;
    photo = new QLabel(page);
    photo->setObjectName(QStringLiteral("ImageFoto"));
    photo->setFixedSize(kPhotoSize);
    photo->setAlignment(Qt::AlignCenter);
    photo->setFrameShape(QFrame::Box);
    photo->setToolTip(QStringLiteral("дважды щёлкните мышью\r\nдля выбора фотографии"));
    photo->setAccessibleName(QStringLiteral("Фотография"));
    photo->setContextMenuPolicy(Qt::CustomContextMenu);
    // QLabel has no double-click signal, so eventFilter() catches the event instead.
    photo->installEventFilter(this);
    auto* photoLabel = new QLabel(QStringLiteral("Фотография"), page);
    photoLabel->setObjectName(QStringLiteral("LabelFoto"));
    photoLabel->setAlignment(Qt::AlignCenter);
    photoLabel->setBuddy(photo); // the picture is announced by the label's text
    photoColumn->addWidget(photo);
    photoColumn->addWidget(photoLabel);
    photoColumn->addStretch();
    other->addLayout(photoColumn);

    photoMenu = new QMenu(this);
    photoMenu->setObjectName(QStringLiteral("PopupMenuFotoEdit"));
    QAction* add = photoMenu->addAction(QStringLiteral("Add Photo"));
    add->setObjectName(QStringLiteral("AddPhoto1"));
    QAction* change = photoMenu->addAction(QStringLiteral("Edit Photo"));
    change->setObjectName(QStringLiteral("EditPhoto"));
    QAction* remove = photoMenu->addAction(QStringLiteral("Del Photo"));
    remove->setObjectName(QStringLiteral("DelPhoto1"));
    connect(add, &QAction::triggered, this, &TFormEdit::choosePhoto);
    connect(change, &QAction::triggered, this, &TFormEdit::choosePhoto);
    connect(remove, &QAction::triggered, this, &TFormEdit::removePhoto);
    connect(photo, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { photoMenu->popup(photo->mapToGlobal(p)); });
}

// The navigator, "duplicate", OK and Cancel.
void TFormEdit::createButtons()
{
    buttonPanel = new QWidget(this);
    buttonPanel->setObjectName(QStringLiteral("Panel1"));
    auto* navigator = new TDBNavigator(QStringLiteral("DBNavigator1"), &dm_.DSMain, buttonPanel);
    auto* duplicateButton = new QToolButton(buttonPanel);
    duplicateButton->setObjectName(QStringLiteral("btDouble"));
    duplicateButton->setIcon(Icons::themed(QStringLiteral("edit-copy")));
    duplicateButton->setAutoRaise(true);
    duplicateButton->setToolTip(QStringLiteral("Дублировать запись"));
    duplicateButton->setAccessibleName(duplicateButton->toolTip());
    auto* okButton = new QPushButton(QStringLiteral("&Ok"), buttonPanel);
    okButton->setObjectName(QStringLiteral("BitBtn1"));
    auto* cancelButton = new QPushButton(QStringLiteral("Отмена"), buttonPanel);
    cancelButton->setObjectName(QStringLiteral("BitBtn2"));
    auto* bottom = new QHBoxLayout(buttonPanel);
    bottom->addWidget(navigator);
    bottom->addWidget(duplicateButton);
    bottom->addStretch();
    bottom->addWidget(okButton);
    bottom->addWidget(cancelButton);
    connect(duplicateButton, &QToolButton::clicked, this, &TFormEdit::duplicate);
    connect(okButton, &QPushButton::clicked, this, &TFormEdit::save);
    connect(cancelButton, &QPushButton::clicked, this, &TFormEdit::cancelEdit);
}

TFormEdit::~TFormEdit()
{
    if (FormEdit == this)
        FormEdit = nullptr;
}

void TFormEdit::showEvent(QShowEvent* event)
{
    // Restored at the first show only; later shows leave the window where it is.
    if (!placed_) {
        placed_ = true;
        placement->restorePlacement(FormStorage::Default::Centred);
    }
    QDialog::showEvent(event);
    showPhoto();
}

// Shows the current contact's photo; a failure is reported.
void TFormEdit::showPhoto()
{
    // Called from event handling, through which Qt does not let exceptions pass, so whatever
    // loadPhoto() throws stops here.
    try {
        loadPhoto();
    } catch (...) {
        TApplication::reportException(std::current_exception());
    }
}

void TFormEdit::closeEvent(QCloseEvent* event)
{
    placement->save({});
    QDialog::closeEvent(event);
}

bool TFormEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == photo && event->type() == QEvent::MouseButtonDblClick) {
        choosePhoto();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFormEdit::loadPhoto()
{
    // Cleared first, so that each early return below leaves the area empty instead of showing the
    // previous contact's picture.
    photo->clear();
    dac::Field* link =
        dm_.TabMain.active() ? dm_.TabMain.findField(MainCol::name(MainCol::FOTOLINK)) : nullptr;
    const QString path = link && dm_.TabMain.recNo() >= 0 ? link->asString() : QString();
    const QString kind = QFileInfo(path).suffix().toLower();
    if (path.isEmpty() || !kPictureKinds.contains(kind))
        return;
    QFile file(path);
    // An empty path or another suffix has returned quietly above. A path of a known kind that
    // cannot be opened throws: showPhoto() reports it, choosePhoto() ignores it.
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly))
        throw dac::DbError(QStringLiteral("Cannot open file \"%1\". %2")
                               .arg(path, QFileInfo(path).isDir()
                                              ? QStringLiteral("It is a folder.")
                                              : file.errorString()));
    // A file that holds no picture of its kind leaves the area empty, silently.
    QImageReader reader(&file, kind == QLatin1String("jpg") ? QByteArray("jpeg") : kind.toLatin1());
    const QImage picture = reader.read();
    if (picture.isNull())
        return;
    // At its own size, centred and cut to the area.
    QPixmap shown(kPhotoSize);
    shown.fill(Qt::transparent);
    QPainter p(&shown);
    // A picture 205 pixels wide starts at (105 - 205) / 2 = -50 and loses 50 pixels on each side;
    // one 65 wide starts at 20 and keeps a transparent margin.
    p.drawImage(QPoint((kPhotoSize.width() - picture.width()) / 2,
                       (kPhotoSize.height() - picture.height()) / 2),
                picture);
    p.end();
    photo->setPixmap(shown);
}

void TFormEdit::choosePhoto()
{
    Prompt::FileRequest request;
    request.caption = GetMiscText(QStringLiteral("Фотография"), QStringLiteral("M1804"));
    request.filter =
        QStringLiteral("Pictures (*.jpg *.jpeg *.gif *.bmp *.ico *.emf *.wmf);;All (*)");
    if (!Prompt::file(request))
        return;
    // Failures after the choice are ignored.
    try {
        dac::Table& t = dm_.TabMain;
        if (!t.editing())
            t.edit();
        // The field is set first, since loadPhoto() takes the path from it. If the file then
        // cannot be opened, the path stays in the field and the photo area stays empty.
        t.fieldByName(MainCol::name(MainCol::FOTOLINK))->setValue(request.path);
        loadPhoto();
    } catch (...) {
    }
}

void TFormEdit::removePhoto()
{
    photo->clear();
    dac::Table& t = dm_.TabMain;
    if (!t.editing())
        t.edit();
    // Only the path is emptied; the picture file itself is not touched. The change belongs to the
    // row's edit and is saved or dropped with it.
    t.fieldByName(MainCol::name(MainCol::FOTOLINK))->setValue(QString());
}

void TFormEdit::save()
{
    // A failed save is shown; the card closes and the row stays in edit state.
    // A lost connection is the exception: the card stays open with its text,
    // and once the database answers again OK saves it. A birthday that is no
    // date keeps the card open: neither a wrong nor an empty date is saved.
    if (refuseUnreadDate(this))
        return;
    // Two rounds at most. If post() fails because the connection dropped, continue leads to a
    // second round, where restoreConnection() is tried before posting again. An error with the
    // connection still up is reported and leaves through the break, as success does.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            if (dm_.connectionLost() && !dm_.restoreConnection())
                return; // the data module tells the user once
            if (dm_.TabMain.editing())
                dm_.TabMain.post();
        } catch (const dac::DbError&) {
            if (dm_.connectionLost())
                continue;
            TApplication::reportException(std::current_exception());
        } catch (...) {
            TApplication::reportException(std::current_exception());
        }
        break;
    }
    // The connection can still be lost here when the second post() failed the same way; the card
    // and its draft then stay.
    if (dm_.connectionLost())
        return;
    // accept() brings neither a close event nor a call of reject(), so the placement and the draft
    // are dealt with here.
    placement->save({});
    CardDraft::remove();
    accept();
}

void TFormEdit::cancelEdit()
{
    try {
        // The edit is dropped before reject() removes the draft. An error is ignored, so the card
        // closes anyway.
        dm_.TabMain.cancel();
    } catch (...) {
    }
    placement->save({});
    reject();
}

std::vector<QVariant> TFormEdit::currentValues(const dac::Table& table) const
{
    std::vector<QVariant> values;
    // Starts at 1, so field i stands at values[i - 1]: a table of four fields gives three entries,
    // the last being field 3 at values[2]. A lookup field keeps an empty entry so that the
    // positions after it do not shift.
    for (int i = 1; i < table.fieldCount(); ++i)
        values.push_back(table.field(i)->isLookup() ? QVariant() : table.field(i)->value());
    return values;
}

void TFormEdit::appendWithValues(dac::Table& table, const std::vector<QVariant>& values)
{
    // This moves to a new row, so the caller has to collect the values beforehand; they must come
    // from currentValues() on a table with the same fields.
    table.append();
    for (int i = 1; i < table.fieldCount(); ++i)
        if (!table.field(i)->isLookup())
            table.field(i)->setValue(values[std::size_t(i - 1)]);
}

void TFormEdit::appendCopy(dac::Table& table)
{
    appendWithValues(table, currentValues(table));
}

void TFormEdit::duplicate()
{
    dac::Table& t = dm_.TabMain;
    if (t.editing()) {
        const int answer = Prompt::question(
            QStringLiteral("Message"), GetMiscText(QStringLiteral("M040"), QStringLiteral("M040")),
            Prompt::Yes | Prompt::No);
        if (answer == Prompt::Yes)
            t.post();
        // No: the copy takes the values shown, the original keeps what was saved.
        const std::vector<QVariant> shown = currentValues(t);
        // The values were read above, before cancel() brings the saved ones back. With a name
        // saved as "A" and retyped as "B", No gives a copy with "B" and an original that keeps
        // "A"; after Yes both hold "B".
        if (answer != Prompt::Yes)
            t.cancel();
        appendWithValues(t, shown);
    } else {
        appendCopy(t);
    }
    loadPhoto();
}

void TFormEdit::pickFromBook(RefBook book, QWidget* box)
{
    dac::Table& t = dm_.TabMain;
    // The row enters edit state before the book is shown, and stays in it even when nothing is
    // picked.
    if (t.state() != dac::Dataset::State::Edit && t.state() != dac::Dataset::State::Insert)
        t.edit();
    // Taken before the book's window runs, because that window takes the focus away from the box.
    QWidget* focused = box ? box : QApplication::focusWidget();
    if (!FormRefBookUse)
        FormRefBookUse = new TFormRefBookUse(dm_.refBooks(), this);
    FormRefBookUse->bindBook(book);
    Prompt::exec(FormRefBookUse);
    const QString picked = FormRefBookUse->pickedValue();
    if (picked.isEmpty())
        return;
    // Errors while writing the picked text are ignored.
    try {
        // Only a TDBEdit takes the text; for another widget, or none, the pick has no effect. The
        // link is told as well, so that the text counts as typed by the user and is not merely
        // displayed.
        if (auto* e = qobject_cast<TDBEdit*>(focused)) {
            e->setText(picked);
            e->link()->userChanged(picked);
        }
    } catch (...) {
    }
}

void TFormEdit::useBook(RefBook book, QWidget* box)
{
    // A failure (the database out of reach) is reported and nothing is picked.
    try {
        pickFromBook(book, box);
    } catch (const dac::DbError& e) {
        Prompt::error(e.text());
    }
}

void TFormEdit::communicate(QWidget* control)
{
    servis::RunCommunication(control, dm_.ICQPath);
}
