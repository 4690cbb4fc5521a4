// telvari-langbuild OUTPUT ENCODING FRAGMENT...: merges the UTF-8 fragments of
// one language folder into a shipped language or grid-title file in ENCODING
// ("cp1251" or "utf-8"). With the encoding "builtin" it writes instead the C++
// table of the fragments' message texts.

#include "lang/LangMerge.h"

#include <QCoreApplication>
#include <QSaveFile>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    QStringList args = app.arguments();
    if (args.size() < 3) {
        err << "usage: telvari-langbuild OUTPUT cp1251|utf-8|builtin FRAGMENT...\n";
        return 2;
    }
    const QString output = args[1];
    const QString encoding = args[2];
    QStringList fragments = args.mid(3);
    fragments.sort();
    LangMerge::Merged merged;
    QString error;
    if (!LangMerge::mergeFiles(fragments, &merged, &error)) {
        err << "telvari-langbuild: " << error << "\n";
        return 1;
    }
    QByteArray bytes;
    if (encoding == QLatin1String("builtin"))
        bytes = LangMerge::builtinSource(merged).toUtf8();
    else
        bytes = LangMerge::encode(LangMerge::render(merged), encoding, &error);
    if (!error.isEmpty()) {
        err << "telvari-langbuild: " << output << ": " << error << "\n";
        return 1;
    }
    QSaveFile f(output);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        err << "telvari-langbuild: " << output << ": " << f.errorString() << "\n";
        return 1;
    }
    return 0;
}
