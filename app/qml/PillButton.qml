import QtQuick
import QtQuick.Controls.Material
import app

// A button on a pill: filled in the brand colour (primary), outlined, or
// bare text without a pill. A toggle gives its own fill and edge.
Button {
    id: button

    property int emphasis: ButtonEmphasis.Outlined
    property color fill: emphasis === ButtonEmphasis.Primary
                         ? (enabled ? Theme.brand : Theme.outlineMuted)
                         : (down ? Theme.fillSelected : "transparent")
    property color edge: emphasis === ButtonEmphasis.Outlined
                         ? (enabled ? Theme.outline : Theme.outlineMuted)
                         : "transparent"

    highlighted: emphasis === ButtonEmphasis.Primary
    flat: emphasis !== ButtonEmphasis.Primary
    background: Rectangle {
        visible: button.emphasis !== ButtonEmphasis.Text
        implicitHeight: Theme.pillHeight
        radius: Theme.pillHeight / 2
        color: button.fill
        border.color: button.edge
    }

    FocusRing { around: button.background; shown: button.visualFocus; cornerRadius: Theme.pillHeight / 2 }
}
