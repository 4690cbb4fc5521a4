/*
 * Judges pictures by their content, through Qt's image readers, rather than by a file name. fit()
 * checks the byte count, then the header's format and dimensions, and only then decodes, shrinking
 * if needed; readFile() only recognises the format and returns the bytes undecoded, without
 * applying kMaxSide.
 */
#include "formats/Picture.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>

namespace {

// The file type of an image reader's format name.
QString fileType(const QByteArray& format)
{
    const QString f = QString::fromLatin1(format).toLower();
    return f == QLatin1String("jpeg") ? QStringLiteral("jpg") : f;
}

} // namespace

namespace Picture {

// `type` is set only for Kept and Reduced; otherwise it stays as passed in.
Outcome fit(QByteArray& bytes, QString& type)
{
    if (bytes.size() > kMaxBytes) {
        bytes.clear();
        return Outcome::TooLarge;
    }
    // The buffer reads `bytes` in place, so they are changed only after the last read.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QByteArray format = reader.format();
    const QSize size = reader.size();
    if (format.isEmpty() || !size.isValid() || size.isEmpty()) {
        bytes.clear();
        return Outcome::NotAPicture;
    }
    if (size.width() <= kMaxSide && size.height() <= kMaxSide) {
        // Read whole once, so that a damaged file is not kept as a picture.
        if (reader.read().isNull()) {
            bytes.clear();
            return Outcome::NotAPicture;
        }
        type = fileType(format);
        return Outcome::Kept;
    }
    // Set before read(), so the image arrives already scaled: 2048x1024 becomes 512x256.
    reader.setScaledSize(size.scaled(kMaxSide, kMaxSide, Qt::KeepAspectRatio));
    const QImage image = reader.read();
    if (image.isNull()) {
        bytes.clear();
        return Outcome::NotAPicture;
    }
    QByteArray out;
    QBuffer target(&out);
    target.open(QIODevice::WriteOnly);
    // JPEG cannot hold transparency. A quality of -1 means Qt's default.
    const bool png = image.hasAlphaChannel();
    image.save(&target, png ? "PNG" : "JPEG", png ? -1 : 85);
    bytes = out;
    type = png ? QStringLiteral("png") : QStringLiteral("jpg");
    return Outcome::Reduced;
}

std::optional<QByteArray> readFile(const QString& path, QString* type)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxBytes)
        return std::nullopt;
    const QByteArray format = QImageReader(&file).format();
    // Detecting the format may move the file position, and readAll() must start at the first byte.
    if (format.isEmpty() || !file.seek(0))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    if (type)
        *type = fileType(format);
    return bytes;
}

} // namespace Picture
