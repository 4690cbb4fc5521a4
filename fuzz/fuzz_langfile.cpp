// Any bytes as a language file: the message texts and the translation of a
// small window never fail.

#include "FuzzFile.h"
#include "platform/AppInfo.h"
#include "ui/IniLang.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// Sets up one QApplication for the whole run, then for each input opens the bytes as the shared
// LangFile, looks up three messages and translates a window that is never shown. The application
// must exist before the first widget is built.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Qt picks its platform while QApplication is constructed, so this has to come first;
    // offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = writeFuzzFile(data, size, QStringLiteral("English.ini"));
    AppInfo::setProgramFolder(QFileInfo(path).absolutePath() + QLatin1Char('/'));
    LangFile = OpenLanguageFile(QStringLiteral("English.ini"));
    for (const char* key : {"M001", "M020", "M040"})
        GetMiscText(QStringLiteral("fallback"), QString::fromLatin1(key));

    QWidget window;
    window.setObjectName(QStringLiteral("FormMain"));
    auto* label = new QLabel(&window);
    label->setObjectName(QStringLiteral("Label1"));
    auto* button = new QPushButton(&window);
    button->setObjectName(QStringLiteral("BitBtn1"));
    auto* edit = new QLineEdit(&window);
    edit->setObjectName(QStringLiteral("Edit1"));
    TranslateForms({&window}, LangFile);
    // LangFile outlives this call, so it is dropped here to keep one input's texts from reaching
    // the next.
    LangFile.reset();
    return 0;
}
