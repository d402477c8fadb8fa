/*
 * Converts pictures between raw pixels, encoded bytes, files and two ARGB layouts. Loading for
 * drawing decodes first and then converts to premultiplied ARGB, while saving goes from the path's
 * extension to a MIME type, to an encoder name, to bytes in memory and then to the file. Failures
 * travel as null images, empty optionals or false.
 */
#include "foundation/ui/image_helpers.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>
#include <QPixmap>

#include "foundation/text/encoding.h"
#include "platform/os/file_io.h"

namespace mivo {

QImage CopyToArgbBitmap(const QImage& image) {
    // Converting to the format an image already has merely shares its pixels, so copy() is what
    // makes the result independent.
    return image.convertToFormat(QImage::Format_ARGB32).copy();
}

QImage CropToEllipse(const QImage& image) {
    if (image.isNull()) {
        return {};
    }
    QImage round(image.size(), QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, and the corners outside the ellipse are never painted.
    round.fill(Qt::transparent);
    QPainter painter(&round);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // As a brush the picture is a texture laid from the origin, so each pixel lands where it was.
    painter.setBrush(image);
    painter.drawEllipse(round.rect());
    return round;
}

QImage BitmapFromPixels(std::span<const std::uint8_t> pixels, int width, int height, QImage::Format format,
                        int stride) {
    // Bits are rounded up to whole bytes: 10 pixels of 1 bit take (10 + 7) / 8 = 2 bytes.
    const qsizetype rowBytes = (qsizetype{width} * QImage::toPixelFormat(format).bitsPerPixel() + 7) / 8;
    const qsizetype step = stride == 0 ? rowBytes : stride;
    // The last row needs no padding after it: 3 rows of 8 bytes with a stride of 12 need 12 * 2 +
    // 8 = 32 bytes. A negative stride is refused here too, as it is less than a row.
    if (width <= 0 || height <= 0 || step < rowBytes || std::ssize(pixels) < step * (height - 1) + rowBytes) {
        return {};
    }
    QImage image(width, height, format);
    // QImage pads its own rows to 4 bytes, so source and target rows may differ in length and are
    // copied singly. If the allocation failed, the height is 0 and the null image is returned.
    for (int row = 0; row < image.height(); ++row) {
        std::copy_n(pixels.begin() + row * step, rowBytes, image.scanLine(row));
    }
    return image;
}

QImage BitmapFromMemory(std::string_view encoded) {
    return QImage::fromData(QByteArrayView(encoded.data(), std::ssize(encoded)));
}

bool SaveImage(const QImage& image, const std::wstring& path, int quality) {
    const auto encoder = FindEncoderClsid(MimeTypeForPath(path).value_or(L""));
    QBuffer encoded;
    // Encoding finishes in memory before the file is touched, so a picture that can't be encoded
    // never replaces an existing file.
    return encoder && image.save(&encoded, encoder->constData(), quality) &&
           os::ReplaceFile(ToPath(path), encoded.data().toStdString());
}

bool SaveHBitmap(const QPixmap& pixmap, const std::wstring& path, int quality) {
    return SaveImage(pixmap.toImage(), path, quality);
}

QImage SBitmapToGdiplus(const SBitmap& bitmap) {
    return CopyToArgbBitmap(bitmap);
}

SBitmap GdiplusToSBitmap(const QImage& image) {
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

SBitmap SBitmapFromMemory(std::string_view encoded) {
    return GdiplusToSBitmap(BitmapFromMemory(encoded));
}

SBitmap SBitmapFromPixels(std::span<const std::uint8_t> premultiplied, int width, int height) {
    return BitmapFromPixels(premultiplied, width, height, QImage::Format_ARGB32_Premultiplied);
}

std::optional<QByteArray> FindEncoderClsid(std::wstring_view mimeType) {
    const QByteArray wanted = QByteArray::fromStdString(WideToUtf8(mimeType));
    const QByteArrayList encoders = QImageWriter::imageFormatsForMimeType(wanted);
    if (encoders.isEmpty() || !QImageWriter::supportedMimeTypes().contains(wanted)) {
        return std::nullopt;
    }
    return encoders.first();
}

std::optional<std::wstring> MimeTypeForPath(std::wstring_view path) {
    const size_t point = path.rfind(L'.');
    if (point == path.npos) {
        return std::nullopt;
    }
    const std::wstring extension(path.substr(point + 1));
    return L"image/" + (extension == L"jpg" ? L"jpeg" : extension);
}

} // namespace mivo
