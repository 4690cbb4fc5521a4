#include "card/Edit.h"

#include "card/RefBookUse.h"
#include "comm/servis.h"
#include "data/DMUnit.h"
#include "dataaccess/DbError.h"
#include "lang/Texts.h"
#include "platform/AppInfo.h"
#include "platform/Prompt.h"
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

TFormEdit::TFormEdit(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormEdit"));
    setWindowTitle(QStringLiteral("Редактирование"));
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabSheet1 = page("TabSheet1");
    TabSheet2 = page("TabSheet2");
    TabSheet3 = page("TabSheet3");
    TabSheet5 = page("TabSheet5");
    PageControl1->addTab(TabSheet1, QStringLiteral("Основные"));
    PageControl1->addTab(TabSheet2, QStringLiteral("Работа"));
    PageControl1->addTab(TabSheet3, QStringLiteral("Дом"));
    PageControl1->addTab(TabSheet5, QStringLiteral("Разное"));

    // The photo stands at the top right of the last page, its caption below.
    auto* other = new QHBoxLayout(TabSheet5);
    auto* photoColumn = new QVBoxLayout;
    ImageFoto = new QLabel(TabSheet5);
    ImageFoto->setObjectName(QStringLiteral("ImageFoto"));
    ImageFoto->setFixedSize(kPhotoSize);
    ImageFoto->setAlignment(Qt::AlignCenter);
    ImageFoto->setFrameShape(QFrame::Box);
    ImageFoto->setToolTip(QStringLiteral("дважды щёлкните мышью\r\nдля выбора фотографии"));
    ImageFoto->setAccessibleName(QStringLiteral("Фотография"));
    ImageFoto->setContextMenuPolicy(Qt::CustomContextMenu);
    ImageFoto->installEventFilter(this);
    auto* photoLabel = new QLabel(QStringLiteral("Фотография"), TabSheet5);
    photoLabel->setObjectName(QStringLiteral("LabelFoto"));
    photoLabel->setAlignment(Qt::AlignCenter);
    photoColumn->addWidget(ImageFoto);
    photoColumn->addWidget(photoLabel);
    photoColumn->addStretch();
    other->addLayout(photoColumn);

    PopupMenuFotoEdit = new QMenu(this);
    PopupMenuFotoEdit->setObjectName(QStringLiteral("PopupMenuFotoEdit"));
    AddPhoto1 = PopupMenuFotoEdit->addAction(QStringLiteral("Add Photo"));
    AddPhoto1->setObjectName(QStringLiteral("AddPhoto1"));
    EditPhoto = PopupMenuFotoEdit->addAction(QStringLiteral("Edit Photo"));
    EditPhoto->setObjectName(QStringLiteral("EditPhoto"));
    DelPhoto1 = PopupMenuFotoEdit->addAction(QStringLiteral("Del Photo"));
    DelPhoto1->setObjectName(QStringLiteral("DelPhoto1"));
    connect(AddPhoto1, &QAction::triggered, this, &TFormEdit::AddPhoto1Click);
    connect(EditPhoto, &QAction::triggered, this, &TFormEdit::AddPhoto1Click);
    connect(DelPhoto1, &QAction::triggered, this, &TFormEdit::DelPhoto1Click);
    connect(ImageFoto, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenuFotoEdit->popup(ImageFoto->mapToGlobal(p)); });

    buildPages();

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    DBNavigator1 = new TDBNavigator(QStringLiteral("DBNavigator1"), &DM->DSMain, Panel1);
    btDouble = new QToolButton(Panel1);
    btDouble->setObjectName(QStringLiteral("btDouble"));
    btDouble->setIcon(Icons::themed(QStringLiteral("edit-copy")));
    btDouble->setAutoRaise(true);
    btDouble->setToolTip(QStringLiteral("Дублировать запись"));
    btDouble->setAccessibleName(btDouble->toolTip());
    BitBtn1 = new QPushButton(QStringLiteral("&Ok"), Panel1);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("Отмена"), Panel1);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    auto* bottom = new QHBoxLayout(Panel1);
    bottom->addWidget(DBNavigator1);
    bottom->addWidget(btDouble);
    bottom->addStretch();
    bottom->addWidget(BitBtn1);
    bottom->addWidget(BitBtn2);
    connect(btDouble, &QToolButton::clicked, this, &TFormEdit::btDoubleClick);
    connect(BitBtn1, &QPushButton::clicked, this, &TFormEdit::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormEdit::BitBtn2Click);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1, 1);
    layout->addWidget(Panel1);

    // Moving to another contact while the card is the active window reloads the photo.
    connect(DM, &TDM::TabMainAfterScroll, this, [this] {
        if (isVisible() && QApplication::activeWindow() == this) {
            try {
                LoadPhoto();
            } catch (...) {
                TApplication::reportException(std::current_exception());
            }
        }
    });
    FormStorageMain = std::make_unique<FormStorage>(this, QStringLiteral("TFormEdit"));
}

TFormEdit::~TFormEdit()
{
    if (FormEdit == this)
        FormEdit = nullptr;
}

void TFormEdit::showEvent(QShowEvent* event)
{
    if (!placed_) {
        placed_ = true;
        FormStorageMain->restorePlacement(FormStorage::Default::Centred);
    }
    QDialog::showEvent(event);
    FormShow();
}

void TFormEdit::FormShow()
{
    try {
        LoadPhoto();
    } catch (...) {
        TApplication::reportException(std::current_exception());
    }
}

void TFormEdit::closeEvent(QCloseEvent* event)
{
    FormStorageMain->save({});
    QDialog::closeEvent(event);
}

bool TFormEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ImageFoto && event->type() == QEvent::MouseButtonDblClick) {
        ImageFotoDblClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFormEdit::LoadPhoto()
{
    ImageFoto->clear();
    dac::Field* link =
        DM->TabMain.active() ? DM->TabMain.findField(QStringLiteral("FOTOLINK")) : nullptr;
    const QString path = link && DM->TabMain.recNo() >= 0 ? link->asString() : QString();
    const QString kind = QFileInfo(path).suffix().toLower();
    if (path.isEmpty() || !kPictureKinds.contains(kind))
        return;
    QFile file(path);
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
    p.drawImage(QPoint((kPhotoSize.width() - picture.width()) / 2,
                       (kPhotoSize.height() - picture.height()) / 2),
                picture);
    p.end();
    ImageFoto->setPixmap(shown);
}

void TFormEdit::ImageFotoDblClick()
{
    AddPhoto1Click();
}

void TFormEdit::AddPhoto1Click()
{
    Prompt::FileRequest request;
    request.caption = QStringLiteral("Фотография");
    request.filter =
        QStringLiteral("Pictures (*.jpg *.jpeg *.gif *.bmp *.ico *.emf *.wmf);;All (*)");
    if (!Prompt::file(request))
        return;
    // Failures after the choice are ignored.
    try {
        dac::Table& t = DM->TabMain;
        if (!t.editing())
            t.edit();
        t.fieldByName(QStringLiteral("FOTOLINK"))->setValue(request.path);
        LoadPhoto();
    } catch (...) {
    }
}

void TFormEdit::DelPhoto1Click()
{
    ImageFoto->clear();
    dac::Table& t = DM->TabMain;
    if (!t.editing())
        t.edit();
    t.fieldByName(QStringLiteral("FOTOLINK"))->setValue(QString());
}

void TFormEdit::BitBtn1Click()
{
    // A failed save is shown; the card closes and the row stays in edit state.
    // A lost connection is the exception: the card stays open with its text,
    // and once the database answers again OK saves it.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            if (DM->connectionLost() && !DM->restoreConnection())
                return; // the data module tells the user once
            if (DM->TabMain.editing())
                DM->TabMain.post();
        } catch (const dac::DbError&) {
            if (DM->connectionLost())
                continue;
            TApplication::reportException(std::current_exception());
        } catch (...) {
            TApplication::reportException(std::current_exception());
        }
        break;
    }
    if (DM->connectionLost())
        return;
    FormStorageMain->save({});
    accept();
}

void TFormEdit::BitBtn2Click()
{
    try {
        DM->TabMain.cancel();
    } catch (...) {
    }
    FormStorageMain->save({});
    reject();
}

std::vector<QVariant> TFormEdit::currentValues(const dac::Table& table) const
{
    std::vector<QVariant> values;
    for (int i = 1; i < table.fieldCount(); ++i)
        values.push_back(table.field(i)->isLookup() ? QVariant() : table.field(i)->value());
    return values;
}

void TFormEdit::appendWithValues(dac::Table& table, const std::vector<QVariant>& values)
{
    table.append();
    for (int i = 1; i < table.fieldCount(); ++i)
        if (!table.field(i)->isLookup())
            table.field(i)->setValue(values[std::size_t(i - 1)]);
}

void TFormEdit::AppendCurrent(dac::Table& table)
{
    appendWithValues(table, currentValues(table));
}

void TFormEdit::btDoubleClick()
{
    dac::Table& t = DM->TabMain;
    if (t.editing()) {
        const int answer = Prompt::question(
            QStringLiteral("Message"), GetMiscText(QStringLiteral("M040"), QStringLiteral("M040")),
            Prompt::Yes | Prompt::No);
        if (answer == Prompt::Yes)
            t.post();
        // No: the copy takes the values shown, the original keeps what was saved.
        const std::vector<QVariant> shown = currentValues(t);
        if (answer != Prompt::Yes)
            t.cancel();
        appendWithValues(t, shown);
    } else {
        AppendCurrent(t);
    }
    LoadPhoto();
}

void TFormEdit::RefBookUseProc(RefBook book, QWidget* box)
{
    dac::Table& t = DM->TabMain;
    if (t.state() != dac::Dataset::State::Edit && t.state() != dac::Dataset::State::Insert)
        t.edit();
    QWidget* focused = box ? box : QApplication::focusWidget();
    if (!FormRefBookUse)
        FormRefBookUse = new TFormRefBookUse(this);
    FormRefBookUse->PickedValue.clear();
    FormRefBookUse->bindBook(book);
    Prompt::exec(FormRefBookUse);
    const QString picked = FormRefBookUse->PickedValue;
    if (picked.isEmpty())
        return;
    // Errors while writing the picked text are ignored.
    try {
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
        RefBookUseProc(book, box);
    } catch (const dac::DbError& e) {
        Prompt::error(e.text());
    }
}

void TFormEdit::BusinessLineUse(QWidget* box)
{
    useBook(RefBook::BusinessLine, box);
}
void TFormEdit::OrgRightFormUse(QWidget* box)
{
    useBook(RefBook::OrgRightForm, box);
}
void TFormEdit::JobPostUse(QWidget* box)
{
    useBook(RefBook::JobPost, box);
}

void TFormEdit::DBEdit40DblClick(QWidget* control)
{
    servis::RunCommunication(control);
}
