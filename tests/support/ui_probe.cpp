/*
 * Rebuilds the list of a program's open windows from the JSON reports on its standard error, and
 * drives the program by mouse and keys on the screen. Queries first take in the new lines of the
 * trace; the waiting methods repeat them until a condition holds, and throw with the state of the
 * program when it doesn't. Choose and Fill build on Click, which relies on Control and Window, so
 * input goes only to a window that the trace and the X server place alike.
 */
#include "support/ui_probe.h"

#include <json/json.h>

#include <algorithm>
#include <array>
#include <sstream>
#include <stdexcept>

namespace mivo::test {
namespace {

constexpr std::string_view kTracePrefix = "ui {";
constexpr std::string_view kBeatPrefix = "beat ";
constexpr std::string_view kDropDown = "dropdown";

Rect ToRect(const Json::Value& numbers) {
    return {numbers[0].asInt(), numbers[1].asInt(), numbers[2].asInt(), numbers[3].asInt()};
}

UiWindow ToWindow(const Json::Value& report) {
    UiWindow window{report["layout"].asString(), report["title"].asString(), report["id"].asUInt(),
                    ToRect(report["rect"]),      report["enabled"].asBool(), {}};
    for (const Json::Value& control : report["controls"]) {
        // Filled by position, so the order must stay that of UiControl's fields.
        window.controls.push_back({control["name"].asString(), control["text"].asString(), control["tip"].asString(),
                                   control["value"].asString(), ToRect(control["rect"]), control["enabled"].asBool(),
                                   control["checked"].asBool(), control["focused"].asBool()});
    }
    return window;
}

std::string Describe(const std::vector<UiWindow>& windows) {
    std::string text;
    for (const UiWindow& window : windows) {
        text += "\n" + window.layout + " \"" + window.title + "\":";
        for (const UiControl& control : window.controls) {
            text += ' ' + control.name + "=\"" + control.text + (control.enabled ? "\"" : "\"(disabled)");
        }
    }
    return text;
}

// A rect 800 wide and 600 high at x 10, y 20 gives "800x600+10+20".
std::string Describe(const Rect& rect) {
    return std::to_string(rect.width) + "x" + std::to_string(rect.height) + "+" + std::to_string(rect.x) + "+" +
           std::to_string(rect.y);
}

/// The program counts in layout units, so on a scaled screen it may be a pixel out.
bool IsAbout(const std::optional<Rect>& actual, const Rect& traced) {
    return actual && std::ranges::all_of(std::array{&Rect::x, &Rect::y, &Rect::width, &Rect::height},
                                         [&](auto field) { return std::abs(*actual.*field - traced.*field) <= 1; });
}

std::string Place(std::string_view window, std::string_view control) {
    return std::string(control) + " in " + std::string(window);
}

} // namespace

std::vector<UiControl> UiWindow::FindAll(std::string_view nameOrText) const {
    std::vector<UiControl> found;
    for (const auto field : {&UiControl::name, &UiControl::text}) {
        if (found.empty()) {
            std::ranges::copy_if(controls, std::back_inserter(found),
                                 [&](const UiControl& control) { return control.*field == nameOrText; });
        }
    }
    return found;
}

void UiProbe::ReadTrace() {
    const std::string errors = program_.Errors();
    // Only whole lines are taken: of "a\nbc", "bc" waits for a later call. Without any line end,
    // rfind gives npos, which wraps to 0 here, so nothing is read.
    const std::size_t end = errors.rfind('\n') + 1;
    std::istringstream lines(errors.substr(bytesRead_, end - bytesRead_));
    bytesRead_ = end;
    for (std::string line; std::getline(lines, line);) {
        if (const auto beat = line.find(kBeatPrefix); beat != std::string::npos) {
            beats_.emplace_back(std::chrono::milliseconds(std::stoll(line.substr(beat + kBeatPrefix.size()))));
            continue;
        }
        // Other debug output need not end its line.
        const auto start = line.find(kTracePrefix);
        Json::Value report;
        // The prefix ends with the report's own brace, so parsing starts there: `x ui {"id":5}`
        // yields `{"id":5}`. A line that doesn't parse is passed over.
        if (start == std::string::npos || !Json::Reader().parse(line.substr(line.find('{', start)), report)) {
            continue;
        }
        // A report replaces the window's earlier one in its old place, and a new window goes to
        // the end, which keeps the list oldest first. With windows 1, 2, 3, a report on 2 erases
        // it and inserts it again before 3; if it is no longer visible, 1 and 3 remain.
        const auto known = std::ranges::find(windows_, report["id"].asUInt(), &UiWindow::id);
        const auto place = known == windows_.end() ? known : windows_.erase(known);
        if (report["visible"].asBool()) {
            windows_.insert(place, ToWindow(report));
        }
    }
}

// The stretch up to now counts too, so a thread that has stopped beating shows. With `since` at 0,
// beats at 100, 400 and 450 ms and now at 600, the gaps are 100, 300, 50 and 150, and the result
// is 300 ms.
std::chrono::milliseconds UiProbe::LongestSilence(std::chrono::steady_clock::time_point since) {
    ReadTrace();
    std::chrono::steady_clock::duration longest{};
    std::chrono::steady_clock::time_point last = since;
    for (const auto beat : beats_) {
        if (beat > last) {
            longest = std::max(longest, beat - last);
            last = beat;
        }
    }
    longest = std::max(longest, std::chrono::steady_clock::now() - last);
    return std::chrono::duration_cast<std::chrono::milliseconds>(longest);
}

std::string UiProbe::DescribeProgram() {
    if (const auto status = program_.Wait(std::chrono::milliseconds(0))) {
        return "The program has ended with " + std::to_string(*status) + ".";
    }
    ReadTrace();
    if (beats_.empty()) {
        return "The program's UI thread has not beaten yet.";
    }
    const auto silence = std::chrono::steady_clock::now() - beats_.back();
    return "The program's UI thread last beat " +
           std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(silence).count()) + " ms ago.";
}

std::runtime_error UiProbe::Failure(const std::string& what, const std::string& detail) {
    return std::runtime_error("waited in vain for " + what + ". " + detail + DescribeProgram() +
                              " On show:" + Describe(windows_));
}

template <class Condition>
void UiProbe::Await(const std::string& what, Condition holds) {
    if (!WaitUntil(holds)) {
        throw Failure(what);
    }
}

std::vector<UiWindow> UiProbe::Windows() {
    ReadTrace();
    return windows_;
}

std::optional<UiWindow> UiProbe::FindWindow(std::string_view window) {
    ReadTrace();
    // Searched from the back, so the newest match wins. The colon keeps a part of a name from
    // matching: "dlg_main" finds "LAYOUT:dlg_main", but "main" doesn't.
    const auto found = std::find_if(windows_.rbegin(), windows_.rend(), [&](const UiWindow& shown) {
        return shown.layout == window || shown.layout.ends_with(':' + std::string(window)) || shown.title == window;
    });
    return found == windows_.rend() ? std::nullopt : std::optional(*found);
}

std::optional<UiControl> UiProbe::FindControl(std::string_view window, std::string_view control, std::size_t index) {
    // A missing window counts as one without controls, so a caller that polls sees no difference.
    const auto controls = FindWindow(window).value_or(UiWindow{}).FindAll(control);
    return index < controls.size() ? std::optional(controls[index]) : std::nullopt;
}

UiWindow UiProbe::Window(std::string_view window) {
    // Both are kept outside the wait so that a failure can tell a window that the trace lacks from
    // one that the server has elsewhere or not on show.
    std::optional<UiWindow> found;
    std::optional<Rect> placed;
    // Until the trace and the server agree, the window manager is still placing it.
    if (!WaitUntil([&] {
            return (found = FindWindow(window)) && IsAbout(placed = screen_.WindowRect(found->id), found->rect);
        })) {
        throw Failure(std::string(window), found ? "The trace has it at " + Describe(found->rect) + ", the X server " +
                                                       (placed ? "at " + Describe(*placed) : "not on show") + ". "
                                                 : "");
    }
    return *found;
}

UiControl UiProbe::Control(std::string_view window, std::string_view control, std::size_t index) {
    // Waited for first, so that a missing window is reported as itself and not as a missing
    // control.
    Window(window);
    std::optional<UiControl> found;
    Await(Place(window, control), [&] { return (found = FindControl(window, control, index)).has_value(); });
    return *found;
}

void UiProbe::WaitForText(std::string_view window, std::string_view control, std::string_view text) {
    Await('"' + std::string(text) + "\" at " + Place(window, control), [&] {
        const auto found = FindControl(window, control);
        return found && found->text == text;
    });
}

void UiProbe::WaitUntilClosed(std::string_view window) {
    // Holds at once if no such window was ever open; of several that match, all must be gone.
    Await("the end of " + std::string(window), [&] { return !FindWindow(window); });
}

void UiProbe::Click(std::string_view window, std::string_view control, std::size_t index) {
    UiControl found;
    // A window that the trace has in place may still lie under another one until the window manager raises it.
    Await("a usable " + Place(window, control) + " on top", [&] {
        const WindowId shownIn = Window(window).id;
        // Looked up again on each try, so the click goes to where the last check found the
        // control.
        found = Control(window, control, index);
        return found.enabled && !found.rect.IsEmpty() && screen_.PointsInto(shownIn, found.rect.Centre());
    });
    screen_.Click(found.rect.Centre());
}

void UiProbe::Choose(std::string_view window, std::string_view combo, std::string_view item) {
    Click(window, combo);
    while (Control(kDropDown, item).rect.IsEmpty()) {
        const UiWindow list = Window(kDropDown);
        const auto firstInView = [](const UiWindow& shown) {
            return std::ranges::find(shown.controls, false,
                                     [](const UiControl& entry) { return entry.rect.IsEmpty(); }) -
                   shown.controls.begin();
        };
        // An entry outside the view has an empty rect. If entries 3 to 6 are in view, entry 1 lies
        // before the first of them and the wheel turns up; entry 8 doesn't, and it turns down.
        const bool above =
            std::ranges::find(list.controls, item, &UiControl::text) - list.controls.begin() < firstInView(list);
        screen_.Wheel(list.rect.Centre(), above ? 1 : -1);
        // Without this wait the next turn could judge by the old position and scroll too far.
        Await("the list to scroll", [&] { return firstInView(Window(kDropDown)) != firstInView(list); });
    }
    Click(kDropDown, item);
    // Otherwise a Choose that follows at once could take this list for its own.
    WaitUntilClosed(kDropDown);
}

void UiProbe::Fill(std::string_view window, std::string_view edit, const std::string& text) {
    Click(window, edit);
    // Keys go to whatever has the focus, so none may be sent before the edit has it.
    Await("the focus at " + Place(window, edit), [&] { return Control(window, edit).focused; });
    // Typing replaces the selected text, but empty text types nothing, so the selection then has
    // to be deleted.
    screen_.Key(text.empty() ? "ctrl+a Delete" : "ctrl+a");
    screen_.Type(text);
}

} // namespace mivo::test
