/*
 * Runs a private X server with a window manager and, if asked, a compositor and a tray, all as
 * child processes. The server starts first, because its number goes into DISPLAY, which the others
 * inherit, and because every later query uses the connection opened to it. Input is sent by
 * xdotool; the pointer's methods then ask the server until it shows the expected place and
 * buttons. Windows, pixels and selections are mostly read straight over the connection, while a
 * few jobs go to command-line tools.
 */
#include "support/screen.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <span>
#include <sstream>
#include <stdexcept>

namespace mivo::test {
namespace {

constexpr int kScreenWidth = 1440;
constexpr int kScreenHeight = 900;
constexpr int kDotsPerInch = 96;
constexpr int kTrayHeight = 32;
// X reports a turn of the wheel as clicks of buttons 4 and 5.
constexpr int kWheelUp = 4;
constexpr int kWheelDown = 5;
constexpr int kDragSteps = 4;
// A pixel of a screen 24 bits deep takes 32 bits here; the mask drops the byte that carries no
// colour.
constexpr std::uint32_t kColourMask = 0xFFFFFF;

/// Owns a reply of the X server, which is null when the request failed.
template <class Reply>
auto Own(Reply* reply) {
    // Replies of xcb come from malloc and belong to the caller; free accepts the null of a failed
    // request.
    return std::unique_ptr<Reply, decltype(&std::free)>(reply, &std::free);
}

std::string Text(int number) {
    return std::to_string(number);
}

std::string Text(MouseButton button) {
    return std::to_string(static_cast<int>(button));
}

void Xdotool(Arguments arguments) {
    arguments.insert(arguments.begin(), "xdotool");
    // Returns once xdotool has ended, and throws unless it exits with 0.
    RunCommand(arguments);
}

void XdotoolAt(Point at, Arguments arguments) {
    // One call of xdotool can chain commands, so "mousemove 10 20 click 1" moves and clicks
    // without starting a second process in between.
    arguments.insert(arguments.begin(), {"mousemove", Text(at.x), Text(at.y)});
    Xdotool(std::move(arguments));
}

template <class Condition>
void AwaitStart(const Process& process, const std::string& name, Condition started) {
    if (!WaitUntil(started)) {
        // The errors of the child usually tell why it didn't come up, so they go into the message.
        throw std::runtime_error(name + " did not start\n" + process.Errors());
    }
}

} // namespace

struct Screen::Connection {
    std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> handle;
    xcb_screen_t* screen = nullptr;

    explicit Connection(const std::string& display) : handle(xcb_connect(display.c_str(), nullptr), &xcb_disconnect) {
        // xcb_connect returns an object even when it fails, and that too must be disconnected.
        // `handle` owns it already, so the throw below frees it.
        if (xcb_connection_has_error(Get()) != 0) {
            throw std::runtime_error("no connection to the display " + display);
        }
        screen = xcb_setup_roots_iterator(xcb_get_setup(Get())).data;
    }

    xcb_connection_t* Get() const { return handle.get(); }

    /// Returns when the server has carried out every request made so far.
    void Sync() const { Own(xcb_get_input_focus_reply(Get(), xcb_get_input_focus(Get()), nullptr)); }

    xcb_atom_t Atom(std::string_view name) const {
        // The 0 has the server create a name that it doesn't know yet, so the result can also be
        // used to set a property.
        return Own(xcb_intern_atom_reply(Get(), xcb_intern_atom(Get(), 0, name.size(), name.data()), nullptr))->atom;
    }

    WindowId Owner(std::string_view selection) const {
        const auto request = xcb_get_selection_owner(Get(), Atom(selection));
        return Own(xcb_get_selection_owner_reply(Get(), request, nullptr))->owner;
    }

    std::string Property(WindowId window, std::string_view name) const {
        // The length counts units of 4 bytes, so up to 262,140 bytes are read.
        const auto request = xcb_get_property(Get(), 0, window, Atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, UINT16_MAX);
        const auto reply = Own(xcb_get_property_reply(Get(), request, nullptr));
        // No reply comes for a window that has gone. To the caller this looks the same as a
        // property that isn't set.
        if (!reply) {
            return {};
        }
        return {static_cast<const char*>(xcb_get_property_value(reply.get())),
                static_cast<std::size_t>(xcb_get_property_value_length(reply.get()))};
    }

    /// Everything below the window, parents before their children.
    std::vector<WindowId> Descendants(WindowId window) const {
        std::vector<WindowId> found{window};
        // `found` is both the queue and the result. It grows inside the loop, which may move its
        // content, so it is walked by index and not by iterator.
        for (std::size_t next = 0; next < found.size(); ++next) {
            // A window may close during the walk; it then gives no reply and its children are
            // passed over.
            if (const auto tree = Own(xcb_query_tree_reply(Get(), xcb_query_tree(Get(), found[next]), nullptr))) {
                const std::span children(xcb_query_tree_children(tree.get()), tree->children_len);
                found.insert(found.end(), children.begin(), children.end());
            }
        }
        // The walk began with the window itself, which isn't one of its own descendants.
        found.erase(found.begin());
        return found;
    }
};

// A scale of 150 makes a screen of 2160 by 1350, announced with 144 dots per inch, and a tray 48
// high.
Screen::Screen(const ScreenOptions& options)
    : bounds_{0, 0, kScreenWidth * options.scalePercent / 100, kScreenHeight * options.scalePercent / 100} {
    StartServer(options.scalePercent);
    StartWindowManager();
    PaintDesktop();
    if (options.compositor) {
        compositor_.emplace(Arguments{"xcompmgr", "-n"});
        // A compositor shows that it is in charge of screen 0 by owning this selection.
        AwaitStart(*compositor_, "xcompmgr", [&] { return connection_->Owner("_NET_WM_CM_S0") != XCB_NONE; });
    }
    if (options.tray) {
        StartTray(options.scalePercent);
    }
    // The pointer starts in the middle, where it would hover over every new window.
    MoveMouse({0, 0});
}

Screen::~Screen() {
    // Runs before the members go, so that nothing started from now on looks for a server that is
    // about to end.
    unsetenv("DISPLAY");
}

void Screen::StartServer(int scalePercent) {
    const std::string size = Text(bounds_.width) + 'x' + Text(bounds_.height) + "x24";
    // With -displayfd the server picks a free display number itself and writes it to descriptor 1.
    // With -noreset it keeps its state, such as the properties set below, when its last client
    // leaves.
    server_.emplace(Arguments{"Xvfb", "-displayfd", "1", "-screen", "0", size, "-nolisten", "tcp", "-noreset"});
    // The line break comes after the number, so once it is there the number is complete: "7\n"
    // becomes ":7".
    AwaitStart(*server_, "Xvfb", [&] { return server_->Output().ends_with('\n'); });
    display_ = ':' + Text(std::stoi(server_->Output()));
    setenv("DISPLAY", display_.c_str(), 1);
    // Keeps Qt on X11 whatever platform the user's environment asks for.
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    connection_ = std::make_unique<Connection>(display_);

    // Desktops announce their scale in this resource.
    const std::string resources = "Xft.dpi:\t" + Text(kDotsPerInch * scalePercent / 100) + '\n';
    xcb_change_property(connection_->Get(), XCB_PROP_MODE_REPLACE, connection_->screen->root, XCB_ATOM_RESOURCE_MANAGER,
                        XCB_ATOM_STRING, 8, resources.size(), resources.data());
    // Requests wait in a buffer of the client. Without this, a program started next might not find
    // the scale yet.
    connection_->Sync();
}

void Screen::StartWindowManager() {
    // It announces itself before it listens; its start-up command runs only once it does.
    windowManager_.emplace(Arguments{"openbox", "--sm-disable", "--startup", "echo ready"});
    AwaitStart(*windowManager_, "openbox", [&] { return windowManager_->Output().ends_with("ready\n"); });
}

void Screen::StartTray(int scalePercent) {
    const std::string height = Text(kTrayHeight * scalePercent / 100);
    tray_.emplace(Arguments{"trayer", "--edge", "bottom", "--align", "right", "--widthtype", "pixel", "--width", "200",
                            "--height", height},
                  ProcessOptions{.environment = {"NO_AT_BRIDGE=1"}, .input = {}});
    AwaitStart(*tray_, "trayer", [&] { return connection_->Owner("_NET_SYSTEM_TRAY_S0") != XCB_NONE; });
}

void Screen::RestartTray() {
    tray_->Signal(SIGTERM);
    // The selection must be free again, or StartTray would take the old tray's ownership for a
    // sign that the new one is ready.
    if (!tray_->Wait() || !WaitUntil([&] { return connection_->Owner("_NET_SYSTEM_TRAY_S0") == XCB_NONE; })) {
        throw std::runtime_error("trayer did not end");
    }
    // The scale isn't stored but worked out from the width: 2160 * 100 / 1440 = 150.
    StartTray(bounds_.width * 100 / kScreenWidth);
}

// On a black desktop nobody could tell a shadow that has turned black. A compositor looks for the pixmap's property.
void Screen::PaintDesktop() const {
    auto* x = connection_->Get();
    const auto root = connection_->screen->root;
    const xcb_pixmap_t tile = xcb_generate_id(x);
    const xcb_gcontext_t brush = xcb_generate_id(x);
    const xcb_rectangle_t all{0, 0, 64, 64};
    xcb_create_pixmap(x, connection_->screen->root_depth, tile, root, all.width, all.height);
    xcb_create_gc(x, brush, tile, XCB_GC_FOREGROUND, &kDesktopColour);
    xcb_poly_fill_rectangle(x, tile, brush, 1, &all);
    xcb_change_window_attributes(x, root, XCB_CW_BACK_PIXMAP, &tile);
    // A width and height of 0 reach to the window's far edges, so the whole desktop is drawn anew
    // with the tile.
    xcb_clear_area(x, 0, root, 0, 0, 0, 0);
    // The property hands the tile's id to other clients, so the tile isn't freed here; it lasts as
    // long as the connection.
    xcb_change_property(x, XCB_PROP_MODE_REPLACE, root, connection_->Atom("_XROOTPMAP_ID"), XCB_ATOM_PIXMAP, 32, 1,
                        &tile);
    connection_->Sync();
}

void Screen::Key(std::string_view keys) const {
    Arguments arguments{"key"};
    std::istringstream names{std::string(keys)};
    // Blanks separate keystrokes, which are sent one after the other: "ctrl+a Delete" is two of
    // them.
    for (std::string name; names >> name;) {
        arguments.push_back(name);
    }
    Xdotool(std::move(arguments));
}

void Screen::KeyDown(const std::string& key) const {
    Xdotool({"keydown", key});
}

void Screen::KeyUp(const std::string& key) const {
    Xdotool({"keyup", key});
}

void Screen::Type(const std::string& text) const {
    // After the two dashes, a text that begins with a dash isn't taken for an option.
    Xdotool({"type", "--", text});
}

void Screen::MoveMouse(Point to) const {
    XdotoolAt(to, {});
    AwaitPointer(to, std::nullopt);
}

void Screen::Press(Point at, MouseButton button) const {
    XdotoolAt(at, {"mousedown", Text(button)});
    AwaitPointer(at, true);
}

void Screen::Release(MouseButton button) const {
    Xdotool({"mouseup", Text(button)});
    // The place doesn't matter here, but no button at all may still be held, so this suits one
    // pressed button at a time.
    AwaitPointer(std::nullopt, false);
}

void Screen::Click(Point at, MouseButton button) const {
    XdotoolAt(at, {"click", "--delay", "1", Text(button)});
    AwaitPointer(at, false);
}

void Screen::DoubleClick(Point at) const {
    // Both clicks come from one call, 20 ms apart, close enough to count as a double click.
    XdotoolAt(at, {"click", "--repeat", "2", "--delay", "20", Text(MouseButton::Left)});
    AwaitPointer(at, false);
}

// Asks the server until the pointer is at `at` and a button is held or not, as `held` says. An
// empty argument leaves that part unchecked.
void Screen::AwaitPointer(std::optional<Point> at, std::optional<bool> held) const {
    constexpr std::uint16_t kButtons =
        XCB_BUTTON_MASK_1 | XCB_BUTTON_MASK_2 | XCB_BUTTON_MASK_3 | XCB_BUTTON_MASK_4 | XCB_BUTTON_MASK_5;
    if (at) { // The pointer stops at the screen's edge.
        // On the unscaled screen an x of 5000 is expected at 1439, the last column. Without this
        // the wait for such a point would never succeed.
        at = Point{std::clamp(at->x, bounds_.x, bounds_.x + bounds_.width - 1),
                   std::clamp(at->y, bounds_.y, bounds_.y + bounds_.height - 1)};
    }
    auto* x = connection_->Get();
    std::ostringstream seen;
    const bool done = WaitUntil([&] {
        const auto pointer = Own(xcb_query_pointer_reply(x, xcb_query_pointer(x, connection_->screen->root), nullptr));
        if (!pointer) {
            return false;
        }
        // Only the latest look is kept, for the message if the wait fails.
        seen.str("");
        seen << pointer->root_x << "," << pointer->root_y << " with the buttons " << (pointer->mask & kButtons);
        return (!held || ((pointer->mask & kButtons) != 0) == *held) &&
               (!at || (pointer->root_x == at->x && pointer->root_y == at->y));
    });
    if (!done) {
        throw std::runtime_error("The X server did not take what xdotool asked of the pointer" +
                                 (at ? " at " + Text(at->x) + "," + Text(at->y) : std::string()) +
                                 (held ? *held ? ", held" : ", released" : "") + ": it shows " + seen.str());
    }
}

bool Screen::PointerIsFree() const {
    auto* x = connection_->Get();
    // Only one client at a time can grab the pointer, so a grab that succeeds proves that no other
    // client, such as one with an open menu, holds it.
    const auto request = xcb_grab_pointer(x, 0, connection_->screen->root, 0, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC,
                                          XCB_NONE, XCB_NONE, XCB_CURRENT_TIME);
    const auto reply = Own(xcb_grab_pointer_reply(x, request, nullptr));
    if (!reply || reply->status != XCB_GRAB_STATUS_SUCCESS) {
        return false;
    }
    xcb_ungrab_pointer(x, XCB_CURRENT_TIME);
    // The grab has to be gone before the caller goes on, or the next click would still come to
    // this connection.
    connection_->Sync();
    return true;
}

// The server tells the pointer's window by the input shapes, as it routes a click; a window manager's frame lies
// between.
bool Screen::PointsInto(WindowId window, Point at) const {
    constexpr int kDepth = 8;
    auto* x = connection_->Get();
    // This really moves the pointer and leaves it there. Without a source window, and with the
    // root as the target, the coordinates are those of the screen.
    xcb_warp_pointer(x, XCB_NONE, connection_->screen->root, 0, 0, 0, 0, static_cast<std::int16_t>(at.x),
                     static_cast<std::int16_t>(at.y));
    xcb_window_t under = connection_->screen->root;
    for (int level = 0; level < kDepth && under != XCB_NONE; ++level) {
        const auto pointer = Own(xcb_query_pointer_reply(x, xcb_query_pointer(x, under), nullptr));
        // Each round goes one level down to the child under the pointer, such as from the root to
        // a frame and from there to the program's window. It ends at a window with no child there.
        under = pointer ? pointer->child : XCB_NONE;
        if (under == window) {
            return true;
        }
    }
    return false;
}

void Screen::Drag(Point from, Point to) const {
    Press(from);
    for (int step = 1; step <= kDragSteps; ++step) {
        // Several moves let the program see motion while the button is held. A way of 10 goes to
        // 2, 5, 7 and 10; as the multiplication comes first, the last step lands exactly on `to`.
        MoveMouse({from.x + (to.x - from.x) * step / kDragSteps, from.y + (to.y - from.y) * step / kDragSteps});
    }
    Release();
}

void Screen::Wheel(Point at, int notches) const {
    const int button = notches > 0 ? kWheelUp : kWheelDown;
    // A value of -3 gives three clicks of button 5, and 2 gives two of button 4.
    XdotoolAt(at, {"click", "--repeat", Text(std::abs(notches)), "--delay", "5", Text(button)});
    AwaitPointer(at, false);
}

std::optional<WindowId> Screen::FindWindow(std::string_view title) const {
    // Searches every level, because a window manager puts a program's window inside a frame of its
    // own, so it is no longer a direct child of the root.
    for (const WindowId window : connection_->Descendants(connection_->screen->root)) {
        // A hidden window with the same title is passed over.
        if (connection_->Property(window, "_NET_WM_NAME") == title && WindowRect(window)) {
            return window;
        }
    }
    return std::nullopt;
}

WindowId Screen::WaitForWindow(std::string_view title) const {
    std::optional<WindowId> window;
    if (!WaitUntil([&] { return (window = FindWindow(title)).has_value(); })) {
        throw std::runtime_error("no window has the title " + std::string(title));
    }
    return *window;
}

std::optional<Rect> Screen::WindowRect(WindowId window) const {
    auto* x = connection_->Get();
    const auto attributes = Own(xcb_get_window_attributes_reply(x, xcb_get_window_attributes(x, window), nullptr));
    const auto size = Own(xcb_get_geometry_reply(x, xcb_get_geometry(x, window), nullptr));
    // The geometry gives a place relative to the parent, which may be a frame. The window's own
    // corner is therefore translated to the root's coordinates.
    const auto request = xcb_translate_coordinates(x, window, connection_->screen->root, 0, 0);
    const auto corner = Own(xcb_translate_coordinates_reply(x, request, nullptr));
    // The window may close between the three requests, so each reply is checked. A window that is
    // gone and one that is hidden both give nothing.
    if (!attributes || !size || !corner || attributes->map_state != XCB_MAP_STATE_VIEWABLE) {
        return std::nullopt;
    }
    return Rect{corner->dst_x, corner->dst_y, size->width, size->height};
}

WindowId Screen::ActiveWindow() const {
    const std::string bytes = connection_->Property(connection_->screen->root, "_NET_ACTIVE_WINDOW");
    WindowId window = 0;
    // The property holds the id as raw bytes. If it isn't set, no byte is copied and the result
    // stays 0.
    std::memcpy(&window, bytes.data(), std::min(bytes.size(), sizeof window));
    return window;
}

void Screen::Activate(WindowId window) const {
    Xdotool({"windowactivate", std::to_string(window)});
    // The window manager carries out the request in its own time, so the end of xdotool doesn't
    // yet mean that the window is active.
    if (!WaitUntil([&] { return ActiveWindow() == window; })) {
        throw std::runtime_error("the window did not become active");
    }
}

std::string Screen::WindowProperty(WindowId window, const std::string& name) const {
    // Gives the text that xprop prints, with the property's name and type, not the raw bytes that
    // Connection::Property returns.
    return RunCommand({"xprop", "-id", std::to_string(window), name});
}

std::optional<Rect> Screen::TrayIcon() const {
    if (const auto tray = FindWindow("panel")) {
        for (const WindowId window : connection_->Descendants(*tray)) {
            const auto place = WindowRect(window);
            // An embedded tray icon carries this property, which tells it from the tray's own
            // windows. The first match that can be seen and is wider than one pixel is returned.
            if (place && place->width > 1 && !connection_->Property(window, "_XEMBED_INFO").empty()) {
                return place;
            }
        }
    }
    return std::nullopt;
}

void Screen::Screenshot(const std::filesystem::path& file, std::optional<Rect> area) const {
    const Rect part = area.value_or(bounds_);
    // An area 200 wide and 100 high at (10, 20) becomes "200x100+10+20".
    const std::string crop = Text(part.width) + 'x' + Text(part.height) + '+' + Text(part.x) + '+' + Text(part.y);
    // Made absolute first, because a bare file name has an empty parent path, from which no folder
    // can be made.
    std::filesystem::create_directories(std::filesystem::absolute(file).parent_path());
    // With +repage the picture forgets where on the screen it was cut out, so its own corner is at
    // 0, 0.
    RunCommand({"import", "-silent", "-window", "root", "-crop", crop, "+repage", file});
}

std::vector<std::uint32_t> Screen::Pixels(Rect area) const {
    const auto request = xcb_get_image(connection_->Get(), XCB_IMAGE_FORMAT_Z_PIXMAP, connection_->screen->root,
                                       static_cast<std::int16_t>(area.x), static_cast<std::int16_t>(area.y), area.width,
                                       area.height, UINT32_MAX);
    const auto image = Own(xcb_get_image_reply(connection_->Get(), request, nullptr));
    // The server refuses an area that reaches beyond the screen, and then there is no reply.
    if (!image || area.IsEmpty()) {
        throw std::runtime_error("the area is not on the screen");
    }
    // One value for each pixel, row by row from the top: an area of 10 by 5 comes as 200 bytes and
    // gives 50 values, with the pixel (x, y) at y * 10 + x.
    std::vector<std::uint32_t> colours(xcb_get_image_data_length(image.get()) / sizeof(std::uint32_t));
    std::memcpy(colours.data(), xcb_get_image_data(image.get()), colours.size() * sizeof(std::uint32_t));
    for (std::uint32_t& colour : colours) {
        colour &= kColourMask;
    }
    return colours;
}

void Screen::SetClipboard(const std::string& text) {
    // The old owner outlives the start of the new one, so that the two windows can't have the same id.
    const WindowId before = connection_->Owner("CLIPBOARD");
    // With -quiet xclip stays in the foreground, so this Process is the one that owns the
    // selection and ends with it.
    auto owner = std::make_unique<Process>(Arguments{"xclip", "-quiet", "-selection", "clipboard"},
                                           ProcessOptions{.environment = {}, .input = text});
    AwaitStart(*owner, "xclip", [&] { return connection_->Owner("CLIPBOARD") != before; });
    // Only now does the previous xclip end, when the selection has already passed to the new one.
    clipboardOwner_ = std::move(owner);
}

std::string Screen::Clipboard() const {
    return RunCommand({"xclip", "-out", "-selection", "clipboard"});
}

} // namespace mivo::test
