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
    focusPolicy: Qt.TabFocus
    onClicked: menu.open()

    FocusRing { around: button.background; shown: button.visualFocus; cornerRadius: width / 2 }

    PlainToolTip {
        objectName: "contactMenuTip"
        // Not over the menu it opened.
        visible: button.hovered && !menu.visible
        text: "Opções de " + button.contactName
    }

    Menu {
        id: menu
        y: button.height
        // Off the window's edge.
        margins: Theme.spacingXLarge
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
