#pragma once

#include <gmock/gmock.h>

#include "support/http_server.h"
#include "support/program/program_rig.h"

namespace mivo::test {

inline constexpr char kWebDialog[] = "XML_WKEDLG";
inline constexpr char kNotice[] = "XML_TIP";

inline constexpr char kAboutPage[] = "/Index/UserLogin/About";
inline constexpr char kAdPage[] = "/Index/Ad/newClientAd";
inline constexpr char kRecommendPage[] = "/Index/Ad/VideoAd";

/// The program and a service, which answers 404 to whatever it hasn't been told to serve.
class OnlineTest : public testing::Test, public ProgramRig {
protected:
    using ProgramRig::ProgramRig;

    /// Shows the report of a crash that has made the test fail.
    void TearDown() override;

    /// Names the service as every address, and adds `switches`.
    void Configure(Settings switches = {});
    void Serve(const std::string& path, HttpResponse response);
    /// A page of that size, whose script can call note(text).
    void ServePage(const std::string& path, int width, int height, const std::string& script);

    std::vector<HttpRequest> RequestsFor(const std::string& path) const;
    /// These throw when what they wait for doesn't come.
    HttpRequest WaitForRequest(const std::string& path, std::size_t index = 0) const;
    std::vector<std::string> WaitForNotes(std::size_t count) const;
    /// Where the web dialog's content is, once it has that width.
    Rect WaitForPage(int width);
    /// Until the window manager has put the window where the program asked, and it has stayed there for a moment.
    void WaitUntilSettled(std::string_view window);

    void ChooseFromMenu(const std::string& item);
    /// The program with just those modules, in a folder of this test's own.
    std::filesystem::path CopyProgram(const std::vector<std::string>& modules);

    HttpServer& Service() { return service_; }
    std::filesystem::path Scratch(std::string_view name) const { return scratch_ / name; }

private:
    HttpResponse Answer(const HttpRequest& request);

    TempDir scratch_;
    std::mutex mutex_;
    std::map<std::string, HttpResponse> answers_{{"/note", {}}};
    HttpServer service_{std::bind_front(&OnlineTest::Answer, this)};
};

} // namespace mivo::test
