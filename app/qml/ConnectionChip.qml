import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import app

// The registration state as a chip; its menu connects or disconnects the
// extension. While disabled, the menu does not open.
AbstractButton {
    id: chip

    // The menu opens only while this holds; the tooltip shows always.
    property bool menuEnabled: true
    signal selected(bool connect)

    objectName: "connectionChip"
    hoverEnabled: true
    implicitWidth: row.implicitWidth + 20
    implicitHeight: 32
    Accessible.name: model.label
    ToolTip.visible: hovered
    ToolTip.text: "Alterar status do ramal"
    onClicked: if (menuEnabled) menu.open()

    ConnectionChipModel { id: model }

    background: Rectangle {
        radius: height / 2
        color: chip.down ? "#E3ECF6" : "#EEF3F9"
        border.color: "#D3DDE8"
    }

    contentItem: Item {
        RowLayout {
            id: row
            anchors.centerIn: parent
            spacing: 6
            Rectangle {
                width: 10
                height: 10
                radius: 5
                color: model.dotColour
            }
            Label {
                text: model.label
                font.pixelSize: 13
            }
            Icon { glyph: IconGlyphs.arrowDropDown; size: 20; color: "#5F6B7A" }
        }
    }

    Menu {
        id: menu
        y: chip.height
        MenuItem {
            text: "Conectado"
            checkable: true
            checked: model.connectChecked
            enabled: model.connectEnabled
            onTriggered: {
                checked = Qt.binding(() => model.connectChecked)
                chip.selected(true)
            }
        }
        MenuItem {
            text: "Desconectado"
            checkable: true
            checked: model.disconnectChecked
            enabled: model.disconnectEnabled
            onTriggered: {
                checked = Qt.binding(() => model.disconnectChecked)
                chip.selected(false)
            }
        }
    }
}
