import QtQuick
import QtQuick.Controls.Material
import app

// The telephone at the end of a history or contact row: calls the row's
// number at once. Its name says whom: the contact's name, or the number.
ToolButton {
    id: button

    required property string party

    objectName: "callRowButton"
    focusPolicy: Qt.TabFocus
    contentItem: Icon {
        glyph: IconGlyphs.call
        size: Theme.iconMedium
        color: button.enabled ? Theme.brand : Theme.controlDisabled
    }
    Accessible.name: "Ligar para " + party

    PlainToolTip {
        visible: button.hovered
        text: button.Accessible.name
    }
}
