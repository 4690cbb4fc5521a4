#include "output/ExportU.h"

#include "data/DMUnit.h"
#include "formats/MailCsv.h"
#include "lang/Texts.h"
#include "output/LongWork.h"
#include "platform/AppInfo.h"
#include "platform/Prompt.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSaveFile>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

TFormExport* FormExport = nullptr;

TFormExport::TFormExport(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormExport"));
    setWindowTitle(QStringLiteral("FormExport"));

    BitBtnExport = new QToolButton(this);
    BitBtnExport->setObjectName(QStringLiteral("BitBtnExport"));
    BitBtnExport->setText(QStringLiteral("Экспорт в MS Outlook"));
    BitBtnExport->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    BitBtnExport->setIconSize(QSize(32, 32));
    BitBtnExport->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    BitBtnExport->setMinimumSize(180, 72);
    BitBtnExport->setAccessibleName(BitBtnExport->text());
    BitBtn2 = new QPushButton(QStringLiteral("Закрыть"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(BitBtnExport, 0, Qt::AlignHCenter);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(BitBtn2);
    layout->addLayout(row);
    layout->setSizeConstraint(QLayout::SetFixedSize); // a fixed dialog border

    connect(BitBtnExport, &QToolButton::clicked, this, &TFormExport::Button1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

TFormExport::~TFormExport()
{
    if (FormExport == this)
        FormExport = nullptr;
}

void TFormExport::Button1Click()
{
    Prompt::FileRequest r;
    r.mode = Prompt::FileRequest::Mode::Save;
    r.directory = SaveDialog1FileName.isEmpty() ? AppInfo::programFolder()
                                                : QFileInfo(SaveDialog1FileName).path();
    QString path;
    if (Prompt::file(r) && !r.path.isEmpty()) {
        path = r.path;
        if (QFileInfo(path).suffix().isEmpty())
            path += QStringLiteral(".csv");
        SaveDialog1FileName = path;
    }
    bool written = false;
    bool cancelled = false;
    try {
        if (!path.isEmpty() && DM) {
            dac::Query& q = DM->IBQueryExport;
            q.sql = MailCsv::exportSql();
            if (q.active())
                q.close();
            q.open();
            // Beside its place until complete: a failure leaves no half file.
            QSaveFile file(path);
            if (file.open(QIODevice::WriteOnly)) {
                LongWork work(this, GetMiscText(QStringLiteral("Записано строк: %1"),
                                                QStringLiteral("M1101")));
                if (MailCsv::write(q, &file, [&work](int n) { return work.step(n); }))
                    written = file.commit();
                else
                    cancelled = true;
            }
            q.close();
        }
    } catch (...) {
        // Every failure ends in the one message below.
    }
    if (cancelled)
        return;
    if (written)
        Prompt::show(GetMiscText(QStringLiteral("M003"), QStringLiteral("M003")));
    else
        Prompt::show(QStringLiteral("Export Error ") + SaveDialog1FileName);
}
