import QtQuick
import app

// The ring around a control that the keyboard has reached (Tab), so a user
// at the keyboard always sees where Space and Enter go. A child of the
// control, drawn around `around`: its background or another of its parts.
Rectangle {
    required property Item around
    // The control's visualFocus.
    required property bool shown
    property real cornerRadius: Theme.radiusMedium

    x: around.x - Theme.focusRingGap
    y: around.y - Theme.focusRingGap
    width: around.width + 2 * Theme.focusRingGap
    height: around.height + 2 * Theme.focusRingGap
    radius: cornerRadius + Theme.focusRingGap
    z: 1
    visible: shown
    color: "transparent"
    border.width: Theme.focusRingWidth
    border.color: Theme.focusRing
}
