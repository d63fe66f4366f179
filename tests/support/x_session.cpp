#include "x_session.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "child_process.h"
#include "wait_until.h"

namespace zov::test {
namespace {

using namespace std::chrono_literals;

constexpr auto kStartDeadline = 10s;
constexpr auto kToolDeadline = 10s;
constexpr auto kStopGrace = 3s;

// Windows come and go while the test looks at them; a request about one that
// just vanished must fail quietly instead of ending the test program, which is
// what Xlib's default error handler does.
int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }

std::vector<unsigned long> CardinalsOf(Display* display, XWindow window, const char* name) {
    const Atom property = XInternAtom(display, name, False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> values;
    if (XGetWindowProperty(display, window, property, 0, 1024, False, AnyPropertyType, &type,
                           &format, &count, &remaining, &data) == Success &&
        data != nullptr && format == 32) {
        // Xlib hands format-32 data back as an array of long.
        const auto* items = reinterpret_cast<const unsigned long*>(data);
        values.assign(items, items + count);
    }
    if (data != nullptr) XFree(data);
    return values;
}

std::string TitleOf(Display* display, XWindow window) {
    const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    std::string title;
    if (XGetWindowProperty(display, window, netName, 0, 1024, False, utf8, &type, &format, &count,
                           &remaining, &data) == Success &&
        data != nullptr && format == 8) {
        title.assign(reinterpret_cast<const char*>(data), count);
    }
    if (data != nullptr) XFree(data);
    return title;
}

void CollectTree(Display* display, XWindow window, std::vector<XWindow>* all) {
    XWindow root = 0;
    XWindow parent = 0;
    XWindow* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count) == 0) return;
    for (unsigned int i = 0; i < count; ++i) {
        all->push_back(children[i]);
        CollectTree(display, children[i], all);
    }
    if (children != nullptr) XFree(children);
}

}  // namespace

XSession::XSession() {
    XSetErrorHandler(IgnoreXErrors);
    folder_ = detail::MakeTempDir("zov-xsession");
    if (folder_.empty()) {
        error_ = "cannot make a temporary folder";
        return;
    }
    // Xvfb picks a free display number and writes it to this pipe once it
    // accepts connections, so neither a fixed number nor a poll is needed.
    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0) {
        error_ = "cannot make a pipe";
        return;
    }
    fcntl(ready[1], F_SETFD, 0);
    server_ = detail::SpawnChild({"/usr/bin/Xvfb", "-displayfd", std::to_string(ready[1]),
                                  "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-noreset"},
                                 folder_ + "/xvfb.out", folder_ + "/xvfb.err", &error_);
    close(ready[1]);
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + kStartDeadline;
    while (server_ > 0 && number.find('\n') == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
        pollfd p{ready[0], POLLIN, 0};
        if (poll(&p, 1, 100) != 1) continue;
        char buffer[16];
        const ssize_t n = read(ready[0], buffer, sizeof buffer);
        if (n <= 0) break;
        number.append(buffer, static_cast<std::size_t>(n));
    }
    close(ready[0]);
    if (number.find('\n') == std::string::npos) {
        if (error_.empty()) {
            error_ = "Xvfb did not start: " + detail::TailOfFile(folder_ + "/xvfb.err", 2000);
        }
        return;
    }
    displayName_ = ":" + number.substr(0, number.find('\n'));
    // Everything started from now on, the softphone included, uses this display.
    setenv("DISPLAY", displayName_.c_str(), 1);
    display_ = XOpenDisplay(displayName_.c_str());
    if (display_ == nullptr) error_ = "cannot open display " + displayName_;
}

XSession::~XSession() {
    if (display_ != nullptr) XCloseDisplay(display_);
    detail::StopChild(trayHost_, kStopGrace);
    detail::StopChild(windowManager_, kStopGrace);
    detail::StopChild(server_, kStopGrace);
    detail::RemoveTree(folder_);
}

pid_t XSession::StartClient(const std::vector<std::string>& argv, const std::string& name) {
    std::string error;
    const pid_t pid = detail::SpawnChild(argv, folder_ + "/" + name + ".out",
                                         folder_ + "/" + name + ".err", &error);
    if (pid < 0) error_ = error;
    return pid;
}

bool XSession::StartWindowManager() {
    if (display_ == nullptr) return false;
    windowManager_ = StartClient(
        {"/usr/bin/openbox", "--sm-disable", "--config-file", ZOV_OPENBOX_CONFIG}, "openbox");
    const XWindow root = DefaultRootWindow(display_);
    if (windowManager_ > 0 &&
        WaitUntil([&] { return !CardinalsOf(display_, root, "_NET_SUPPORTING_WM_CHECK").empty(); },
                  kStartDeadline)) {
        return true;
    }
    error_ = "openbox did not start: " + detail::TailOfFile(folder_ + "/openbox.err", 2000);
    return false;
}

bool XSession::StartTrayHost() {
    if (display_ == nullptr) return false;
    trayHost_ = StartClient({"/usr/bin/trayer", "--SetDockType", "true", "--widthtype", "request"},
                            "trayer");
    const std::string selection = "_NET_SYSTEM_TRAY_S" + std::to_string(DefaultScreen(display_));
    const Atom tray = XInternAtom(display_, selection.c_str(), False);
    if (trayHost_ > 0 &&
        WaitUntil([&] { return XGetSelectionOwner(display_, tray) != None; }, kStartDeadline)) {
        return true;
    }
    error_ = "trayer did not take the tray: " + detail::TailOfFile(folder_ + "/trayer.err", 2000);
    return false;
}

void XSession::StopTrayHost() {
    detail::StopChild(trayHost_, kStopGrace);
    trayHost_ = -1;
    const std::string selection = "_NET_SYSTEM_TRAY_S" + std::to_string(DefaultScreen(display_));
    const Atom tray = XInternAtom(display_, selection.c_str(), False);
    WaitUntil([&] { return XGetSelectionOwner(display_, tray) == None; }, kStartDeadline);
}

std::vector<XWindow> XSession::WindowsOf(pid_t pid) {
    std::vector<XWindow> all;
    if (display_ == nullptr) return all;
    CollectTree(display_, DefaultRootWindow(display_), &all);
    std::erase_if(all, [&](XWindow window) {
        const auto owner = CardinalsOf(display_, window, "_NET_WM_PID");
        return owner.empty() || owner.front() != static_cast<unsigned long>(pid);
    });
    return all;
}

std::optional<XWindow> XSession::FindWindow(pid_t pid, const std::string& title) {
    for (XWindow window : WindowsOf(pid)) {
        if (TitleOf(display_, window) == title) return window;
    }
    return std::nullopt;
}

std::vector<XWindow> XSession::TrayHostTree() {
    std::vector<XWindow> tree;
    if (trayHost_ <= 0) return tree;
    for (XWindow window : WindowsOf(trayHost_)) {
        tree.push_back(window);
        CollectTree(display_, window, &tree);
    }
    return tree;
}

std::optional<XWindow> XSession::FindTrayIcon(pid_t pid) {
    // Qt marks all its windows as embeddable, so what makes one the tray icon
    // is that the tray host has taken it in.
    const std::vector<XWindow> tray = TrayHostTree();
    for (XWindow window : WindowsOf(pid)) {
        if (std::find(tray.begin(), tray.end(), window) != tray.end() && IsOnScreen(window)) {
            return window;
        }
    }
    return std::nullopt;
}

std::optional<XWindow> XSession::FindPopup(pid_t pid) {
    const std::vector<XWindow> tray = TrayHostTree();
    for (XWindow window : WindowsOf(pid)) {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display_, window, &attributes) != 0 &&
            attributes.override_redirect && attributes.map_state == IsViewable &&
            std::find(tray.begin(), tray.end(), window) == tray.end()) {
            return window;
        }
    }
    return std::nullopt;
}

bool XSession::IsOnScreen(XWindow window) {
    XWindowAttributes attributes{};
    return display_ != nullptr && XGetWindowAttributes(display_, window, &attributes) != 0 &&
           attributes.map_state == IsViewable;
}

WmState XSession::StateOf(XWindow window) {
    const auto state = CardinalsOf(display_, window, "WM_STATE");
    if (state.empty()) return WmState::kWithdrawn;
    switch (state.front()) {
        case NormalState:
            return WmState::kNormal;
        case IconicState:
            return WmState::kIconic;
        default:
            return WmState::kWithdrawn;
    }
}

bool XSession::IsManaged(XWindow window) {
    const auto clients = CardinalsOf(display_, DefaultRootWindow(display_), "_NET_CLIENT_LIST");
    return std::find(clients.begin(), clients.end(), window) != clients.end();
}

bool XSession::IsActive(XWindow window) {
    const auto active = CardinalsOf(display_, DefaultRootWindow(display_), "_NET_ACTIVE_WINDOW");
    return !active.empty() && active.front() == window;
}

std::pair<int, int> XSession::SizeOf(XWindow window) {
    XWindowAttributes attributes{};
    if (display_ == nullptr || XGetWindowAttributes(display_, window, &attributes) == 0) {
        return {0, 0};
    }
    return {attributes.width, attributes.height};
}

std::optional<XSession::Rectangle> XSession::ScreenGeometryOf(XWindow window) {
    const auto [width, height] = SizeOf(window);
    int x = 0;
    int y = 0;
    XWindow child = 0;
    if (width == 0 || !XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0,
                                             &x, &y, &child)) {
        return std::nullopt;
    }
    return Rectangle{x, y, width, height};
}

std::optional<XSession::Rectangle> XSession::OuterGeometryOf(XWindow window) {
    const auto [width, height] = SizeOf(window);
    const auto extents = CardinalsOf(display_, window, "_NET_FRAME_EXTENTS");
    int x = 0;
    int y = 0;
    XWindow child = 0;
    if (extents.size() != 4 || width == 0 ||
        !XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &x, &y,
                               &child)) {
        return std::nullopt;
    }
    // The property lists left, right, top, bottom.
    const auto left = static_cast<int>(extents[0]);
    const auto right = static_cast<int>(extents[1]);
    const auto top = static_cast<int>(extents[2]);
    const auto bottom = static_cast<int>(extents[3]);
    return Rectangle{x - left, y - top, width + left + right, height + top + bottom};
}

bool XSession::Click(XWindow window, int x, int y, int button) {
    return RunTool({"/usr/bin/xdotool", "mousemove", "--window", std::to_string(window),
                    std::to_string(x), std::to_string(y), "click", std::to_string(button)});
}

bool XSession::Drag(XWindow window, int x, int y, int toX, int toY) {
    const std::string id = std::to_string(window);
    std::vector<std::string> argv{"/usr/bin/xdotool", "mousemove",       "--window",  id,
                                  std::to_string(x),  std::to_string(y), "mousedown", "1"};
    constexpr int kSteps = 5;
    for (int step = 1; step <= kSteps; ++step) {
        argv.insert(argv.end(), {"sleep", "0.05", "mousemove", "--window", id,
                                 std::to_string(x + (toX - x) * step / kSteps),
                                 std::to_string(y + (toY - y) * step / kSteps)});
    }
    argv.insert(argv.end(), {"sleep", "0.05", "mouseup", "1"});
    return RunTool(argv);
}

bool XSession::Minimise(XWindow window) {
    return RunTool({"/usr/bin/xdotool", "windowminimize", std::to_string(window)});
}

bool XSession::Close(XWindow window) {
    return RunTool({"/usr/bin/wmctrl", "-i", "-c", std::to_string(window)});
}

bool XSession::Activate(XWindow window) {
    return RunTool({"/usr/bin/xdotool", "windowactivate", "--sync", std::to_string(window)});
}

bool XSession::Type(const std::string& text) {
    return RunTool({"/usr/bin/xdotool", "type", "--delay", "40", text});
}

bool XSession::Key(const std::string& keys) {
    return RunTool({"/usr/bin/xdotool", "key", "--delay", "40", keys});
}

int XSession::CountPixels(XWindow window, int x, int y, int width, int height, unsigned rgb,
                          int tolerance) {
    if (display_ == nullptr) return 0;
    // An area reaching past the window would make the whole request fail.
    const auto [windowWidth, windowHeight] = SizeOf(window);
    width = std::min(width, windowWidth - x);
    height = std::min(height, windowHeight - y);
    if (x < 0 || y < 0 || width <= 0 || height <= 0) return 0;
    XImage* image = XGetImage(display_, window, x, y, width, height, AllPlanes, ZPixmap);
    if (image == nullptr) return 0;
    const auto near = [tolerance](unsigned long a, unsigned long b) {
        return std::abs(static_cast<int>(a & 0xff) - static_cast<int>(b & 0xff)) <= tolerance;
    };
    int count = 0;
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            const unsigned long pixel = XGetPixel(image, column, row);
            // A 24-bit TrueColor visual: red, green, blue from the top byte down.
            if (near(pixel >> 16, rgb >> 16) && near(pixel >> 8, rgb >> 8) && near(pixel, rgb)) {
                ++count;
            }
        }
    }
    XDestroyImage(image);
    return count;
}

bool XSession::Screenshot(XWindow window, const std::string& path) {
    return RunTool(
        {"/usr/bin/import", "-display", displayName_, "-window", std::to_string(window), path});
}

bool XSession::RunTool(const std::vector<std::string>& argv) {
    std::string error;
    const pid_t pid =
        detail::SpawnChild(argv, folder_ + "/tool.out", folder_ + "/tool.err", &error);
    if (pid < 0) return false;
    std::string how;
    if (!WaitUntil([&] { return detail::ChildExited(pid, &how); }, kToolDeadline)) {
        detail::StopChild(pid, kStopGrace);
        return false;
    }
    return how == "exited with status 0";
}

}  // namespace zov::test
