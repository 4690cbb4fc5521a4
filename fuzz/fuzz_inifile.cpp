// Any bytes as an INI file: every read and one write must hold.

#include "FuzzFile.h"
#include "platform/IniFile.h"

// Walks every section and key the parser reports and reads each value as text, number and boolean,
// whatever it holds, then writes, reads back and deletes in a fixed section the input may or may
// not contain.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = writeFuzzFile(data, size, QStringLiteral("Phones.ini"));
    IniFile ini(path);
    for (const QString& section : ini.sections()) {
        for (const QString& key : ini.sectionKeys(section)) {
            ini.readString(section, key, QString());
            ini.readInteger(section, key, 0);
            ini.readBool(section, key, true);
        }
    }
    ini.readString(QStringLiteral("DataBase"), QStringLiteral("Server"), QString());
    // A second IniFile on the same path does the reading, so the value has to come through the
    // file. A refused write skips the check.
    if (ini.writeString(QStringLiteral("DataBase"), QStringLiteral("user"),
                        QStringLiteral("SYSDBA")))
        if (IniFile(path).readString(QStringLiteral("DataBase"), QStringLiteral("user"),
                                     QString()) != QStringLiteral("SYSDBA"))
            __builtin_trap(); // a written value must read back
    ini.deleteKey(QStringLiteral("DataBase"), QStringLiteral("pass"));
    return 0;
}
