/*
 * Checks the image helpers with tiny pictures whose pixels can be worked out by hand: raw rows
 * with and without padding, both alpha forms, an elliptical crop, and files saved and read back.
 * Input that is empty or too short has to give a null image.
 */
#include "foundation/ui/image_helpers.h"

#include <gtest/gtest.h>

#include "foundation/text/encoding.h"
#include "platform/os/file_io.h"
#include "support/temp_dir.h"

namespace mivo {
namespace {

TEST(ImageHelpersTest, RowsOfAnyLengthLandInTheirPlace) {
    const std::uint8_t packed[] = {1, 2, 3, 4, 5, 6};
    // Each row is 3 bytes of pixel and 2 of padding, so the second starts at byte 5. The last row
    // needs no padding, which makes 8 bytes enough.
    const std::uint8_t padded[] = {1, 2, 3, 0, 0, 4, 5, 6};
    EXPECT_EQ(BitmapFromPixels(packed, 1, 2, QImage::Format_RGB888).pixel(0, 1), qRgb(4, 5, 6));
    EXPECT_EQ(BitmapFromPixels(padded, 1, 2, QImage::Format_RGB888, 5).pixel(0, 1), qRgb(4, 5, 6));
    // Three rows would need 9 bytes, and only 6 are there.
    EXPECT_TRUE(BitmapFromPixels(packed, 1, 3, QImage::Format_RGB888).isNull());
}

TEST(ImageHelpersTest, AlphaIsConvertedBothWays) {
    // Premultiplied: red is already scaled by alpha, so straight red is 0x80 * 255 / 0x80 = 0xFF,
    // and the way back gives 0x80 again.
    const std::uint8_t halfRed[] = {0, 0, 0x80, 0x80};
    const QImage straight = SBitmapToGdiplus(SBitmapFromPixels(halfRed, 1, 1));
    EXPECT_EQ(straight.constBits()[2], 0xFF);
    EXPECT_EQ(GdiplusToSBitmap(straight).constBits()[2], 0x80);
    EXPECT_TRUE(GdiplusToSBitmap({}).isNull());
}

TEST(ImageHelpersTest, CropsToTheInscribedEllipse) {
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const QImage round = CropToEllipse(picture);
    EXPECT_EQ(round.format(), QImage::Format_ARGB32);
    EXPECT_EQ(round.size(), picture.size());
    EXPECT_EQ(round.pixel(20, 10), qRgb(255, 0, 0));
    EXPECT_EQ(round.pixel(3, 10), qRgb(255, 0, 0));
    // For (3, 1) the distances from the centre are 16.5/20 and 8.5/10; their squares add up to
    // about 1.4, above 1 and so outside.
    for (const QPoint outside : {QPoint(0, 0), QPoint(39, 19), QPoint(3, 1)}) {
        EXPECT_EQ(qAlpha(round.pixel(outside)), 0) << outside.x() << "," << outside.y();
    }
    EXPECT_GT(qAlpha(round.pixel(0, 10)), 0); // The edge is smoothed.
    EXPECT_TRUE(CropToEllipse({}).isNull());
}

TEST(ImageHelpersTest, TheExtensionChoosesTheEncoder) {
    const test::TempDir folder;
    QImage image(2, 2, QImage::Format_ARGB32);
    image.fill(0xFF102030);
    // The extension is compared with its case, so "a.PNG" is refused, and a refusal must leave no
    // file behind.
    for (const auto& [name, saved] : {std::pair{"图.png", true}, {"a.jpg", true}, {"a.PNG", false}, {"a.txt", false}}) {
        EXPECT_EQ(SaveImage(image, FromPath(folder.Path() / name), 90), saved) << name;
        EXPECT_EQ(std::filesystem::exists(folder.Path() / name), saved) << name;
    }
    EXPECT_EQ(SBitmapFromMemory(*os::ReadFile(folder.Path() / "图.png")).pixel(1, 1), 0xFF102030);
    EXPECT_TRUE(SBitmapFromMemory("no picture").isNull());
    EXPECT_FALSE(MimeTypeForPath(L"name"));
}

} // namespace
} // namespace mivo
