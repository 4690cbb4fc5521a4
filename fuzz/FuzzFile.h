#pragma once

// The fuzzer's input as a file in a private folder, for parsers that read files.

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

inline QString writeFuzzFile(const uint8_t* data, size_t size, const QString& name)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    return path;
}
