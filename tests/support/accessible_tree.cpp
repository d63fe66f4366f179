/*
 * Reads a process's controls through libatspi and finds them by walking the tree from the desktop
 * down. Each search begins in Application, which handles pending events and picks the desktop's
 * child with the wanted process id; Walk then goes through the showing nodes below it, and
 * FindWhere and Describe differ only in what they do at each one. SettledPlace repeats such a
 * search until the answer stops changing. Nodes hold one GObject reference each, and a failed read
 * turns into an empty or false value instead of an error.
 */
#include "accessible_tree.h"

#include <atspi/atspi.h>

#include <functional>
#include <sstream>

namespace zov::test {
namespace {

// How long a place must stay the same before SettledPlace believes it.
constexpr std::chrono::milliseconds kSettleTime{100};

// Connects to the accessibility bus once per process; libatspi keeps that
// connection until the process ends.
const std::string& Connect() {
    // The outcome is kept as well as the connection: after a failed first attempt every later tree
    // in the process gets the same error text, with no second try.
    static const std::string error = [] {
        const int result = atspi_init();
        // 1: already initialised by someone else in this process.
        return result == 0 || result == 1 ? std::string{}
                                          : "atspi_init failed with " + std::to_string(result);
    }();
    return error;
}

// The signals libatspi has received (a tree that changed) are handled before
// each look at the tree, so that they do not pile up unread.
void DispatchEvents() {
    // FALSE means do not block, so the loop ends as soon as nothing is pending.
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
}

// Takes over a string that libatspi allocated: it is copied, then freed here. Null becomes an
// empty string, and g_free accepts null.
std::string Take(gchar* text) {
    std::string result = text != nullptr ? text : "";
    g_free(text);
    return result;
}

// An object without a state set has no state at all, so it counts as neither showing nor enabled.
bool HasState(AtspiAccessible* object, AtspiStateType state) {
    AtspiStateSet* states = atspi_accessible_get_state_set(object);
    if (states == nullptr) return false;
    const bool has = atspi_state_set_contains(states, state);
    g_object_unref(states);
    return has;
}

// Visits the showing part of the tree under `node` (itself excluded) in
// depth-first order until `visit` returns true.
bool Walk(const AccessibleNode& node, int depth,
          const std::function<bool(const AccessibleNode&, int)>& visit) {
    // A hidden child is skipped with everything below it. The true that stops the walk is passed
    // up through all levels, so no sibling is visited after a match.
    for (const AccessibleNode& child : node.Children()) {
        if (!child.Showing()) continue;
        if (visit(child, depth) || Walk(child, depth + 1, visit)) return true;
    }
    return false;
}

}  // namespace

// The caller keeps its own reference and still has to drop it, as Children and Application do
// right after building a node.
AccessibleNode::AccessibleNode(AtspiAccessible* object)
    : object_(static_cast<AtspiAccessible*>(g_object_ref(object))) {}

AccessibleNode::AccessibleNode(const AccessibleNode& other)
    : object_(static_cast<AtspiAccessible*>(g_object_ref(other.object_))) {}

AccessibleNode& AccessibleNode::operator=(const AccessibleNode& other) {
    // Without this check, self-assignment could drop the last reference and then take a new one on
    // a destroyed object.
    if (this != &other) {
        g_object_unref(object_);
        object_ = static_cast<AtspiAccessible*>(g_object_ref(other.object_));
    }
    return *this;
}

AccessibleNode::~AccessibleNode() { g_object_unref(object_); }

std::string AccessibleNode::Role() const {
    // GLib wants the error pointer to be null on entry. Clearing it after the call frees the error
    // and leaves the pointer ready for another call.
    GError* error = nullptr;
    std::string role = Take(atspi_accessible_get_role_name(object_, &error));
    g_clear_error(&error);
    return role;
}

std::string AccessibleNode::Name() const {
    GError* error = nullptr;
    std::string name = Take(atspi_accessible_get_name(object_, &error));
    g_clear_error(&error);
    return name;
}

std::string AccessibleNode::Description() const {
    GError* error = nullptr;
    std::string description = Take(atspi_accessible_get_description(object_, &error));
    g_clear_error(&error);
    return description;
}

std::vector<AccessibleNode> AccessibleNode::Children() const {
    std::vector<AccessibleNode> children;
    GError* error = nullptr;
    const int count = atspi_accessible_get_child_count(object_, &error);
    g_clear_error(&error);
    for (int index = 0; index < count; ++index) {
        AtspiAccessible* child = atspi_accessible_get_child_at_index(object_, index, &error);
        g_clear_error(&error);
        // A child may vanish between the count and this read. It is left out, so positions in the
        // result need not equal the program's child indexes.
        if (child == nullptr) continue;
        children.emplace_back(child);
        g_object_unref(child);
    }
    return children;
}

std::optional<ScreenArea> AccessibleNode::Extents() const {
    AtspiComponent* component = atspi_accessible_get_component_iface(object_);
    if (component == nullptr) return std::nullopt;
    GError* error = nullptr;
    AtspiRect* rect = atspi_component_get_extents(component, ATSPI_COORD_TYPE_SCREEN, &error);
    g_clear_error(&error);
    g_object_unref(component);
    if (rect == nullptr) return std::nullopt;
    const ScreenArea area{rect->x, rect->y, rect->width, rect->height};
    g_free(rect);
    // A rectangle of 0x0, or with just one side at zero, is no place to click and is reported as
    // none.
    if (area.width <= 0 || area.height <= 0) return std::nullopt;
    return area;
}

pid_t AccessibleNode::ProcessId() const {
    GError* error = nullptr;
    const auto pid = static_cast<pid_t>(atspi_accessible_get_process_id(object_, &error));
    // Must be read before g_clear_error, which sets the pointer back to null and would make a
    // failure look like a success.
    const bool read = error == nullptr;
    g_clear_error(&error);
    return read ? pid : -1;
}

bool AccessibleNode::Showing() const { return HasState(object_, ATSPI_STATE_SHOWING); }
bool AccessibleNode::Focused() const { return HasState(object_, ATSPI_STATE_FOCUSED); }
bool AccessibleNode::Checked() const { return HasState(object_, ATSPI_STATE_CHECKED); }
bool AccessibleNode::Enabled() const { return HasState(object_, ATSPI_STATE_ENABLED); }

std::string AccessibleNode::Text() const {
    AtspiText* text = atspi_accessible_get_text_iface(object_);
    if (text == nullptr) return {};
    GError* error = nullptr;
    // From 0 to -1 is the whole text.
    std::string content = Take(atspi_text_get_text(text, 0, -1, &error));
    g_clear_error(&error);
    g_object_unref(text);
    return content;
}

int AccessibleNode::CharacterCount() const {
    AtspiText* text = atspi_accessible_get_text_iface(object_);
    if (text == nullptr) return 0;
    GError* error = nullptr;
    const int count = atspi_text_get_character_count(text, &error);
    g_clear_error(&error);
    g_object_unref(text);
    return count;
}

std::optional<double> AccessibleNode::Value() const {
    AtspiValue* value = atspi_accessible_get_value_iface(object_);
    if (value == nullptr) return std::nullopt;
    GError* error = nullptr;
    const double current = atspi_value_get_current_value(value, &error);
    const bool read = error == nullptr;
    g_clear_error(&error);
    g_object_unref(value);
    // Zero is a valid slider value, so a failed read is told apart by returning nothing.
    return read ? std::optional<double>(current) : std::nullopt;
}

AccessibleTree::AccessibleTree(pid_t pid) : pid_(pid), error_(Connect()) {}

std::optional<AccessibleNode> AccessibleTree::Application() {
    if (!error_.empty()) return std::nullopt;
    DispatchEvents();
    AtspiAccessible* desktop = atspi_get_desktop(0);
    if (desktop == nullptr) return std::nullopt;
    const AccessibleNode screen(desktop);
    g_object_unref(desktop);
    // Searched afresh on every call, so a program that joins the bus late is found by a later
    // attempt.
    for (const AccessibleNode& application : screen.Children()) {
        if (application.ProcessId() == pid_) return application;
    }
    return std::nullopt;
}

std::optional<AccessibleNode> AccessibleTree::FindWhere(
    const std::string& role, const std::function<bool(const std::string&)>& named) {
    const std::optional<AccessibleNode> top = Application();
    if (!top) return std::nullopt;
    std::optional<AccessibleNode> found;
    Walk(*top, 0, [&](const AccessibleNode& node, int) {
        // The role is compared first, so the name is requested only from nodes of the right role.
        // Returning true ends the walk at the first match.
        if (node.Role() != role || !named(node.Name())) return false;
        found = node;
        return true;
    });
    return found;
}

std::optional<AccessibleNode> AccessibleTree::Find(const std::string& role,
                                                   const std::string& name) {
    return FindWhere(role, [&](const std::string& candidate) { return candidate == name; });
}

std::optional<AccessibleNode> AccessibleTree::FindStartingWith(const std::string& role,
                                                               const std::string& start) {
    // Searching backwards from position 0 can match only at the start: "Calls" finds "Calls (3)"
    // but not "Missed Calls". An empty start matches every name.
    return FindWhere(role,
                     [&](const std::string& candidate) { return candidate.rfind(start, 0) == 0; });
}

std::optional<AccessibleNode> AccessibleTree::Window(const std::string& title) {
    return Find("frame", title);
}

std::string AccessibleTree::Describe() {
    const std::optional<AccessibleNode> application = Application();
    if (!application) return "no accessible application of process " + std::to_string(pid_);
    std::ostringstream out;
    Walk(*application, 0, [&](const AccessibleNode& node, int depth) {
        // Two spaces a level: a node two levels below the application's direct children is
        // indented by four. The application itself gets no line.
        out << std::string(2 * depth, ' ') << node.Role() << " '" << node.Name() << "'";
        if (const std::optional<ScreenArea> area = node.Extents()) {
            out << " [" << area->x << "," << area->y << " " << area->width << "x" << area->height
                << "]";
        }
        out << (node.Focused() ? " focused" : "") << (node.Checked() ? " checked" : "")
            << (node.Enabled() ? "" : " disabled") << "\n";
        // Never stops the walk, so every showing node is written.
        return false;
    });
    return out.str();
}

std::optional<ScreenArea> AccessibleTree::SettledPlace(const std::string& role,
                                                       const std::string& name,
                                                       std::chrono::milliseconds deadline) {
    std::optional<ScreenArea> last;
    // The clock restarts at each change. If a button is first seen at 0 ms, has moved at 60 ms and
    // then stays, it is accepted at the first poll from 160 ms on.
    auto since = std::chrono::steady_clock::now();
    const bool settled = WaitUntil(
        [&] {
            const std::optional<AccessibleNode> node = Find(role, name);
            // A missing, disabled or sizeless control all count as having no place, so a control
            // that is briefly disabled must settle again from the start.
            const std::optional<ScreenArea> now =
                node && node->Enabled() ? node->Extents() : std::nullopt;
            const auto at = std::chrono::steady_clock::now();
            if (now != last) {
                last = now;
                since = at;
                return false;
            }
            // A control that stays absent is unchanged too, hence the test for a value.
            return now.has_value() && at - since >= kSettleTime;
        },
        deadline);
    return settled ? last : std::nullopt;
}

}  // namespace zov::test
