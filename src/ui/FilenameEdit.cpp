/*
 * Adds a browse action to a line edit and converts between a plain file name and its quoted form
 * in the field. browse() strips the quotes to find the starting folder and puts them back around
 * the chosen name when needed.
 */
#include "ui/FilenameEdit.h"

#include "platform/Prompt.h"

#include <QAction>
#include <QFileInfo>
#include <QStyle>
#include <QToolButton>

TFilenameEdit::TFilenameEdit(QWidget* parent) : QLineEdit(parent)
{
    browse_ = new QAction(style()->standardIcon(QStyle::SP_DirOpenIcon), tr("Browse"), this);
    browse_->setObjectName(QStringLiteral("browse"));
    browse_->setToolTip(tr("Browse"));
    addAction(browse_, QLineEdit::TrailingPosition);
    // The button Qt makes for the action shows only a picture: it is named.
    for (QToolButton* button : findChildren<QToolButton*>())
        if (button->defaultAction() == browse_ || button->accessibleName().isEmpty())
            button->setAccessibleName(browse_->text());
    connect(browse_, &QAction::triggered, this, &TFilenameEdit::browse);
}

void TFilenameEdit::browse()
{
    Prompt::FileRequest request;
    request.mode = forWriting ? Prompt::FileRequest::Mode::Save : Prompt::FileRequest::Mode::Open;
    request.filter = filter;
    // Enclosing quotes would become part of the folder, so they are removed before the path is
    // taken.
    const QString current = unquoted(text());
    if (!current.isEmpty())
        request.directory = QFileInfo(current).path();
    // The text changes only when the prompt reports a choice.
    if (Prompt::file(request))
        setText(quoted(request.path));
}

QString TFilenameEdit::quoted(const QString& fileName)
{
    if (fileName.contains(QLatin1Char(' ')))
        return QLatin1Char('"') + fileName + QLatin1Char('"');
    return fileName;
}

QString TFilenameEdit::unquoted(const QString& text)
{
    // A lone quote both starts and ends the text; the length test keeps it as it is.
    if (text.size() >= 2 && text.startsWith(QLatin1Char('"')) && text.endsWith(QLatin1Char('"')))
        return text.mid(1, text.size() - 2);
    return text;
}

void TFilenameEdit::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The base class handles the click first, so its selection is done before a slot opens a
    // dialog.
    QLineEdit::mouseDoubleClickEvent(event);
    emit doubleClicked();
}
