#include "output/ExportU.h"

#include "dataaccess/Query.h"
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

TFormExport::TFormExport(dac::Query& query, QWidget* parent) : QDialog(parent), query_(query)
{
    setObjectName(QStringLiteral("FormExport"));
    setWindowTitle(QStringLiteral("FormExport"));

    auto* exportButton = new QToolButton(this);
    exportButton->setObjectName(QStringLiteral("BitBtnExport"));
    exportButton->setText(QStringLiteral("Экспорт в MS Outlook"));
    exportButton->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    exportButton->setIconSize(QSize(32, 32));
    exportButton->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    exportButton->setMinimumSize(180, 72);
    exportButton->setAccessibleName(exportButton->text());
    auto* closeButton = new QPushButton(QStringLiteral("Закрыть"), this);
    closeButton->setObjectName(QStringLiteral("BitBtn2"));
    closeButton->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(exportButton, 0, Qt::AlignHCenter);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(closeButton);
    layout->addLayout(row);
    layout->setSizeConstraint(QLayout::SetFixedSize); // a fixed dialog border

    connect(exportButton, &QToolButton::clicked, this, &TFormExport::exportContacts);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
}

TFormExport::~TFormExport()
{
    if (FormExport == this)
        FormExport = nullptr;
}

void TFormExport::exportContacts()
{
    Prompt::FileRequest r;
    r.mode = Prompt::FileRequest::Mode::Save;
    r.directory = lastFile_.isEmpty() ? AppInfo::programFolder() : QFileInfo(lastFile_).path();
    QString path;
    if (Prompt::file(r) && !r.path.isEmpty()) {
        path = r.path;
        if (QFileInfo(path).suffix().isEmpty())
            path += QStringLiteral(".csv");
        lastFile_ = path;
    }
    bool written = false;
    bool cancelled = false;
    try {
        if (!path.isEmpty()) {
            dac::Query& q = query_;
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
        Prompt::show(QStringLiteral("Export Error ") + lastFile_);
}
