#pragma once

#include <QImage>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

class QPixmap;

/// Moves pictures between pixel buffers, encoded bytes, files and the form that is quickest to draw. A picture that
/// can't be made is a null QImage.
namespace mivo {

/// A picture in premultiplied ARGB, ready for a control to draw.
using SBitmap = QImage;

/// A copy in straight 32-bit ARGB.
QImage CopyToArgbBitmap(const QImage& image);
/// A copy in straight 32-bit ARGB of the ellipse inscribed in the picture, smoothed at its edge and transparent
/// outside it. Null for a null picture.
QImage CropToEllipse(const QImage& image);
/// Copies the pixels; null if there are too few. A `stride` of 0 means that the rows follow each other without gaps.
QImage BitmapFromPixels(std::span<const std::uint8_t> pixels, int width, int height, QImage::Format format,
                        int stride = 0);
QImage BitmapFromMemory(std::string_view encoded);

/// Writes the format that the extension names, in lower case. A failure leaves an existing file as it was.
bool SaveImage(const QImage& image, const std::wstring& path, int quality);
bool SaveHBitmap(const QPixmap& pixmap, const std::wstring& path, int quality);

QImage SBitmapToGdiplus(const SBitmap& bitmap);
SBitmap GdiplusToSBitmap(const QImage& image);
SBitmap SBitmapFromMemory(std::string_view encoded);
SBitmap SBitmapFromPixels(std::span<const std::uint8_t> premultiplied, int width, int height);

/// The name of the encoder for exactly this MIME type.
std::optional<QByteArray> FindEncoderClsid(std::wstring_view mimeType);
/// "image/" and the extension as it is written, but "image/jpeg" for ".jpg"; nothing for a path without a point.
std::optional<std::wstring> MimeTypeForPath(std::wstring_view path);

} // namespace mivo
