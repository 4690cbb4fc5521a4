#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Contact pictures that come from outside (a card's embedded photo, a file a
// contact's link names): only real pictures of a sensible size are kept or
// read, and a large one is stored small.
namespace Picture {

// A picture larger than this is not read at all.
constexpr qint64 kMaxBytes = 20 * 1024 * 1024;
// A picture is stored at most this many pixels on its longer side.
constexpr int kMaxSide = 512;

enum class Outcome
{
    Kept,       // a picture of a fitting size, its bytes unchanged
    Reduced,    // a larger picture, made smaller
    TooLarge,   // over kMaxBytes: left out
    NotAPicture // bytes that no image reader reads: left out
};

// Makes `bytes` a picture fit to store: unchanged when it is a picture of at
// most kMaxSide pixels, scaled down with its proportions kept otherwise
// (JPEG, or PNG when it has transparency). `type` becomes the picture's real
// file type ("jpg", "png", "gif", "bmp", ...). With TooLarge or NotAPicture
// the bytes are emptied.
Outcome fit(QByteArray& bytes, QString& type);

// The bytes of the file at `path` when it is a picture of at most kMaxBytes,
// with its real file type; nothing for any other file.
std::optional<QByteArray> readFile(const QString& path, QString* type);

} // namespace Picture
