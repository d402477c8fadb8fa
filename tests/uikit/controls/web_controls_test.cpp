/*
 * Tests an image control that loads its picture from a local file or from a test HTTP server. The
 * server's request list shows how often an address was fetched, and pixels sampled from the window
 * show which picture is up.
 */
#include <QBuffer>

#include "control_test.h"
#include "support/http_server.h"
#include "uikit/controls/image_wnd_ex.h"

namespace mivo::test {
namespace {

constexpr QRgb kBlue = 0x0000FF;
constexpr QRgb kWhite = 0xFFFFFF;

std::string BlueSquare() {
    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QBuffer png;
    image.save(&png, "PNG");
    return png.data().toStdString();
}

struct UrlImage : ControlTest {
    // Samples through the root, so that what lies behind the cut-off parts of the image is seen.
    // The position is relative to the parent, so the image must be a direct child of the root.
    QRgb ColorOf(const SWindow& image, QPoint point) { return ColorAt(*window_->GetRoot(), image.pos() + point); }
};

TEST_F(UrlImage, ShowsALocalFileCutToItsShapeUntilTheAddressIsEmptied) {
    const TempDir folder;
    WriteFile(folder / "图 1.png", BlueSquare());
    auto& image = Show<SImageWndEx>(R"(<imgex size="40,40" url="FILE://)" + (folder / "图 1.png").string() +
                                    R"(" shape="circle"/>)");
    AWAIT(ColorOf(image, {20, 20}), kBlue);
    // The corner lies outside the circle of radius 20 and shows the background.
    EXPECT_EQ(ColorOf(image, {1, 1}), kWhite);

    image.SetUrl({});
    EXPECT_EQ(ColorOf(image, {20, 20}), kWhite);
}

TEST_F(UrlImage, FollowsARedirectTheSecondWayAndRetriesAsOftenAsAsked) {
    const HttpServer server([](const HttpRequest& request) -> HttpResponse {
        if (request.target == "/moved") {
            return {.status = 302, .headers = {"Location: /picture"}};
        }
        if (request.target == "/silent") {
            return {.fault = HttpResponse::Fault::Silent};
        }
        return {.body = request.target == "/picture" ? BlueSquare() : ""};
    });
    // The long url_torecv keeps the last request, to the silent address, pending until the window
    // goes.
    auto& image = Show<SImageWndEx>(R"(<imgex size="40,40" tile="1" url_retries="2" url_changeLoad="1"
                                              url_torecv="600000"/>)");
    for (const char* path : {"/empty", "/empty", "/moved", "/silent"}) {
        image.SetAttribute("url", server.Url(path));
    }
    // This request is the cue that the earlier addresses are done with, since the next checks do
    // not wait.
    AWAIT(std::ranges::count(server.Requests(), "/silent", &HttpRequest::target), 1);
    EXPECT_EQ(std::ranges::count(server.Requests(), "/empty", &HttpRequest::target), 4);
    // The picture keeps its 20 pixels inside the 40 pixel control: 19 is its last row and column,
    // and 21 is past it.
    EXPECT_EQ(ColorOf(image, {19, 19}), kBlue);
    EXPECT_EQ(ColorOf(image, {21, 21}), kWhite);
    window_.reset(); // Must not wait for the silent server.
}

} // namespace
} // namespace mivo::test
