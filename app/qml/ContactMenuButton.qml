import QtQuick
import QtQuick.Controls.Material
import app

// A contact row's options button: its tip names the contact, its menu edits
// or deletes it.
ToolButton {
    id: button

    required property string contactName
    signal editChosen()
    signal deleteChosen()

    objectName: "contactMenuButton"
    contentItem: Icon {
        glyph: IconGlyphs.moreVert
        color: button.enabled ? Theme.control : Theme.controlDisabled
    }
    Accessible.name: "Opções de " + contactName
    onClicked: menu.open()

    PlainToolTip {
        objectName: "contactMenuTip"
        visible: button.hovered
        text: "Opções de " + button.contactName
    }

    Menu {
        id: menu
        y: button.height
        MenuItem {
            text: "Editar"
            onTriggered: button.editChosen()
        }
        MenuItem {
            text: "Excluir"
            onTriggered: button.deleteChosen()
        }
    }
}
