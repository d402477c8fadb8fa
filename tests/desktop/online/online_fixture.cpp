/*
 * Runs the program beside an HTTP service of the test's own and waits for what the two do. A test
 * calls Configure, which writes the service's address into the settings, and Serve or ServePage
 * for the paths it needs, then starts the program. Answer picks each reply from the map that Serve
 * fills, so both hold one mutex. The waiting methods poll through WaitUntil and throw when it
 * gives up, which ends the test there.
 */
#include "online_fixture.h"

#include <chrono>
#include <optional>
#include <utility>

namespace mivo::test {

void OnlineTest::TearDown() {
    constexpr std::size_t kMessages = 60;
    if (HasFailure()) {
        std::cerr << ReadFile(DataFolder() / "crash.log") << "The program's last messages:\n"
                  << LastMessages(kMessages);
    }
}

void OnlineTest::Configure(Settings switches) {
    // emplace leaves a key that is already there, so a caller's value wins: a CrashUrl given as
    // empty stays empty, and the other three get the service's address.
    for (const char* key : {"Server", "WebUrl", "AdUrl", "CrashUrl"}) {
        switches.emplace(key, service_.Url());
    }
    WriteSettings("config.ini", "Service", switches);
}

void OnlineTest::Serve(const std::string& path, HttpResponse response) {
    const std::lock_guard lock(mutex_);
    answers_[path] = std::move(response);
}

void OnlineTest::ServePage(const std::string& path, int width, int height, const std::string& script) {
    const std::string size = "width:" + std::to_string(width) + "px;height:" + std::to_string(height) + "px";
    // The request is synchronous, its third argument being false: note returns once the service
    // has answered, so notes arrive in the order of the calls.
    const std::string note = R"(function note(text) {
        const request = new XMLHttpRequest();
        request.open('POST', '/note', false);
        request.send(text);
    })";
    // The colour is a box's: that of the page itself shows before the engine takes any input.
    const std::string box = "<div style='background:#3366CC;" + size + "'>Page</div>";
    Serve(path, {.body = "<!DOCTYPE html><html style='overflow:hidden'><body style='margin:0'>" + box + "<script>" +
                         note + script + "</script>",
                 .headers = {"Content-Type: text/html; charset=utf-8"}});
}

HttpResponse OnlineTest::Answer(const HttpRequest& request) {
    const std::lock_guard lock(mutex_);
    return answers_.contains(request.Path()) ? answers_.at(request.Path()) : HttpResponse{.status = 404};
}

std::vector<HttpRequest> OnlineTest::RequestsFor(const std::string& path) const {
    std::vector<HttpRequest> requests = service_.Requests();
    std::erase_if(requests, [&](const HttpRequest& request) { return request.Path() != path; });
    return requests;
}

HttpRequest OnlineTest::WaitForRequest(const std::string& path, std::size_t index) const {
    if (!WaitUntil([&] { return RequestsFor(path).size() > index; })) {
        throw std::runtime_error("Only " + std::to_string(RequestsFor(path).size()) + " requests came for " + path);
    }
    return RequestsFor(path)[index];
}

std::vector<std::string> OnlineTest::WaitForNotes(std::size_t count) const {
    // Needs a count of at least 1, as zero less one wraps round to the largest size. The result
    // may hold more than count notes.
    WaitForRequest("/note", count - 1);
    std::vector<std::string> notes;
    std::ranges::transform(RequestsFor("/note"), std::back_inserter(notes), &HttpRequest::body);
    return notes;
}

Rect OnlineTest::WaitForPage(int width) {
    Rect page;
    const auto isInPlace = [&] {
        const UiWindow dialog = Ui().Window(kWebDialog);
        const auto views = dialog.FindAll("wke_test");
        page = views.empty() ? Rect() : views[0].rect;
        // The window's real place must match the one the program reports, or a click worked out
        // from the page's place could miss.
        return page.width == width && Desktop().WindowRect(dialog.id) == dialog.rect;
    };
    if (!WaitUntil(isInPlace)) {
        throw std::runtime_error("The page is " + std::to_string(page.width) + " wide");
    }
    return page;
}

void OnlineTest::WaitUntilSettled(std::string_view window) {
    constexpr std::chrono::milliseconds kSteady{300};
    std::optional<Rect> last;
    auto since = std::chrono::steady_clock::now();
    const auto isSettled = [&] {
        const UiWindow shown = Ui().Window(window);
        const std::optional<Rect> placed = Desktop().WindowRect(shown.id);
        const auto now = std::chrono::steady_clock::now();
        // exchange stores this poll's place and hands back the earlier one, so a move restarts the
        // 300 ms. The first poll meets an empty optional, which starts the count too.
        if (placed != shown.rect || placed != std::exchange(last, placed)) {
            since = now;
        }
        return now - since >= kSteady;
    };
    if (!WaitUntil(isSettled)) {
        throw std::runtime_error("The window " + std::string(window) + " does not stay in place");
    }
}

void OnlineTest::ChooseFromMenu(const std::string& item) {
    Ui().Click(kMainWindow, "btn_menu");
    Ui().Click("menu", item);
}

std::filesystem::path OnlineTest::CopyProgram(const std::vector<std::string>& modules) {
    for (const std::string& module : modules) {
        create_symlink(Executable().parent_path() / module, Scratch(module));
    }
    // Copied and not linked: Linux resolves a link to a running program, which would then seem to
    // lie in its old folder, beside the modules left out here.
    copy_file(Executable(), Scratch("mivo-recorder"));
    return Scratch("mivo-recorder");
}

} // namespace mivo::test
