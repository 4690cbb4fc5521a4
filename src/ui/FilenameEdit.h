#pragma once

#include <QLineEdit>

class QAction;

// A file-name field: a text field with a browse button at its end. The browse
// button asks for a file with the field's filter and writes the chosen name
// into the field, in double quotes when it holds a blank; a double-click
// announces itself so that the window can open a dialog of its own.
class TFilenameEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit TFilenameEdit(QWidget* parent = nullptr);

    // Qt's form, "DataBase (*.gdb)".
    QString filter;
    // Whether the browse button asks for a file to write (any name) rather
    // than one that exists.
    bool forWriting = false;

    QAction* browseAction() const { return browse_; }
    // Runs the browse button's dialog through the prompt seam.
    void browse();

    // A name in double quotes when it holds a blank, as the browse button writes it.
    static QString quoted(const QString& fileName);
    // The name a field's text stands for: without enclosing double quotes.
    static QString unquoted(const QString& text);

signals:
    void doubleClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QAction* browse_;
};
