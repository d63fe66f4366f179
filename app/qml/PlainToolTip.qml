import QtQuick
import QtQuick.Controls.Material

// A tool tip that shows its text as the literal characters. The shared
// attached ToolTip draws markup, so a tip holding a contact's name or a
// device's name is one of these.
ToolTip {
    id: tip

    contentItem: Text {
        text: tip.text
        textFormat: Text.PlainText
        font: tip.font
        wrapMode: Text.Wrap
        color: tip.Material.foreground
    }
}
