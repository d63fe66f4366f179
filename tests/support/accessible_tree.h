#pragma once

// A program's window as a user's assistive technology reads it: the AT-SPI
// tree of one process on the session's accessibility bus, its controls found
// by role and accessible name, with where they are on the screen and what
// state they are in. Finding controls this way, rather than at fixed window
// coordinates, keeps a test working when the layout moves, and fails it when
// a control has no name a screen reader could speak.
//
// Qt publishes its tree only when asked: the program needs
// QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 in its environment and a session bus,
// through which both sides reach the accessibility bus (at-spi2-core starts
// it on demand and it ends with the session bus).

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "wait_until.h"

typedef struct _AtspiAccessible AtspiAccessible;

namespace zov::test {

// A rectangle in screen coordinates.
struct ScreenArea {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    int centreX() const { return x + width / 2; }
    int centreY() const { return y + height / 2; }
    bool operator==(const ScreenArea&) const = default;
};

// One node of the tree. Every read asks the program anew (libatspi keeps no
// cache without a GLib main loop running its events, and a test runs none),
// so a node always tells its current state; a node whose control is gone
// reads as empty.
class AccessibleNode {
public:
    explicit AccessibleNode(AtspiAccessible* object);  // takes a reference
    AccessibleNode(const AccessibleNode& other);
    AccessibleNode& operator=(const AccessibleNode& other);
    ~AccessibleNode();

    // AT-SPI's role name: "push button", "check box", "text", "page tab",
    // "slider", "list item", ...
    std::string Role() const;
    std::string Name() const;
    std::string Description() const;
    std::vector<AccessibleNode> Children() const;
    // Nothing while the control has no size.
    std::optional<ScreenArea> Extents() const;

    // The process that owns the node's application; -1 when unknown.
    pid_t ProcessId() const;
    bool Showing() const;
    bool Focused() const;
    bool Checked() const;
    bool Enabled() const;
    // What a text control holds, and how many characters (a password
    // field's count, without reading it).
    std::string Text() const;
    int CharacterCount() const;
    // A slider's value. (Qt 6.4 reports no range for one.)
    std::optional<double> Value() const;

private:
    AtspiAccessible* object_;
};

class AccessibleTree {
public:
    // The tree of the application that process `pid` runs; it may appear
    // only after the program has shown its window.
    explicit AccessibleTree(pid_t pid);

    // Empty when the accessibility bus was reached; otherwise why not.
    const std::string& error() const { return error_; }

    // The first control in the tree's order with `role` and `name` that
    // shows on the screen.
    std::optional<AccessibleNode> Find(const std::string& role, const std::string& name);
    // Find for a name that starts with `start`, such as a line that goes on
    // with a changing count.
    std::optional<AccessibleNode> FindStartingWith(const std::string& role,
                                                   const std::string& start);
    // Where the control of `role` and `name` is on the screen once it shows,
    // takes input and has stayed at the same place for a tenth of a second
    // (a layout or an opening dialog has settled, a frame or two past the
    // last change). Looked up anew at each poll: a screen that changes state
    // may replace the control with another of the same name.
    std::optional<ScreenArea> SettledPlace(const std::string& role, const std::string& name,
                                           std::chrono::milliseconds deadline = kWaitDeadline);
    // The window's frame, with the program's title.
    std::optional<AccessibleNode> Window(const std::string& title);

    // The showing part of the tree, one node a line, for a failure message.
    std::string Describe();

private:
    std::optional<AccessibleNode> Application();
    std::optional<AccessibleNode> FindWhere(const std::string& role,
                                            const std::function<bool(const std::string&)>& named);

    pid_t pid_;
    std::string error_;
};

}  // namespace zov::test
