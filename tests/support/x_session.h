#pragma once

// A private X display for one test: Xvfb, a window manager (openbox), and a
// tray host (trayer) that can be started and stopped, so the softphone meets
// the desktop pieces it depends on. Queries go through Xlib, which reads the
// server's state directly; input goes through xdotool and wmctrl, which send
// it the way a user's mouse and window manager would.

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

typedef struct _XDisplay Display;
typedef unsigned long XID;

namespace zov::test {

using XWindow = XID;

// What the window manager records for a top-level window (ICCCM WM_STATE).
enum class WmState { kWithdrawn, kNormal, kIconic };

class XSession {
public:
    XSession();
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    // Empty when everything started; otherwise what went wrong.
    const std::string& error() const { return error_; }
    // ":N", for the programs started on this display.
    const std::string& displayName() const { return displayName_; }

    // Starts openbox with the tests' configuration (openbox.xml) and waits
    // until it manages the screen.
    bool StartWindowManager();
    // Starts trayer and waits until it owns the system tray selection.
    bool StartTrayHost();
    void StopTrayHost();

    // The viewable-or-not top-level window of `pid` titled `title`, if Qt has
    // created one (it does so the first time the window is shown).
    std::optional<XWindow> FindWindow(pid_t pid, const std::string& title);
    // The tray icon of `pid` that a tray host has embedded and shows.
    std::optional<XWindow> FindTrayIcon(pid_t pid);
    // A popup (override-redirect) window of `pid` on screen, such as a menu.
    std::optional<XWindow> FindPopup(pid_t pid);

    bool IsOnScreen(XWindow window);
    WmState StateOf(XWindow window);
    // Listed by the window manager as a client, i.e. shown on the taskbar.
    bool IsManaged(XWindow window);
    bool IsActive(XWindow window);
    // Width and height of the window; {0, 0} when it is gone.
    std::pair<int, int> SizeOf(XWindow window);
    struct Rectangle {
        int x, y, width, height;
        bool operator==(const Rectangle&) const = default;
    };
    // The window with the frame the window manager drew around it, on the
    // screen (its client area grown by _NET_FRAME_EXTENTS); nothing while
    // the window manager has published no extents.
    std::optional<Rectangle> OuterGeometryOf(XWindow window);
    // The window's client area on the screen: what turns a position an
    // accessibility tree gives in screen coordinates into the window's own.
    std::optional<Rectangle> ScreenGeometryOf(XWindow window);

    // Input, as a user gives it.
    bool Click(XWindow window, int x, int y, int button);
    // Presses the button at (x, y), moves to (toX, toY) in a few steps and
    // releases it there.
    bool Drag(XWindow window, int x, int y, int toX, int toY);
    bool Minimise(XWindow window);
    // Asks the window manager to close it (WM_DELETE_WINDOW).
    bool Close(XWindow window);
    // Gives the window the input focus, as a click on its frame would.
    bool Activate(XWindow window);
    // Types `text` (xdotool type) or presses keys such as "Tab", "Return",
    // "ctrl+a" into the focused window.
    bool Type(const std::string& text);
    bool Key(const std::string& keys);

    // Pixels of the window's rectangle (x, y, width, height) whose colour is
    // within `tolerance` of `rgb` on each channel.
    int CountPixels(XWindow window, int x, int y, int width, int height, unsigned rgb,
                    int tolerance);
    // Saves the window's content as a PNG (ImageMagick's import).
    bool Screenshot(XWindow window, const std::string& path);

private:
    std::vector<XWindow> WindowsOf(pid_t pid);
    // The tray host's windows and everything inside them.
    std::vector<XWindow> TrayHostTree();
    bool RunTool(const std::vector<std::string>& argv);
    pid_t StartClient(const std::vector<std::string>& argv, const std::string& name);

    std::string error_;
    std::string folder_;
    std::string displayName_;
    pid_t server_ = -1;
    pid_t windowManager_ = -1;
    pid_t trayHost_ = -1;
    Display* display_ = nullptr;
};

}  // namespace zov::test
