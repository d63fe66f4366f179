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
    implicitWidth: implicitContentWidth + 20
    implicitHeight: 32
    Accessible.name: model.label
    ToolTip.visible: hovered
    ToolTip.text: "Alterar status do ramal"
    onClicked: if (menuEnabled) menu.open()

    ConnectionChipModel { id: model }

    background: Rectangle {
        radius: height / 2
        color: chip.down ? Theme.fillSelected : Theme.fillSubtle
        border.color: Theme.chipBorder
    }

    contentItem: Item {
        implicitWidth: children[0].implicitWidth
        RowLayout {
            anchors.centerIn: parent
            spacing: Theme.spacingSmall
            Rectangle {
                width: 10
                height: 10
                radius: 5
                color: model.dotColour
            }
            Label {
                text: model.label
                font.pixelSize: Theme.fontBody
            }
            Icon { glyph: IconGlyphs.arrowDropDown; size: Theme.iconSmall; color: Theme.textSecondary }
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
