import QtQuick
import QtQuick.Controls.Material
import app

// "Transferência assistida": asks for the extension to consult. Only
// "Consultar" (or Enter) with a destination gives a result.
ZovDialog {
    id: dialog

    property string destination
    signal confirmed(string destination)

    objectName: "consultationDialog"
    title: "Transferência assistida"

    function start() {
        destination = ""
        field.text = ""
        open()
    }

    function confirm() {
        if (destination === "") return
        const chosen = destination
        close()
        confirmed(chosen)
    }

    onOpened: field.forceActiveFocus()

    Column {
        width: parent.width
        spacing: Theme.spacingXSmall

        Label {
            text: "Ramal de destino"
            font.pixelSize: Theme.fontCaption
            color: Theme.textSecondary
        }

        DialableField {
            id: field
            objectName: "destinationField"
            width: parent.width
            focus: true
            Accessible.name: "Ramal de destino"
            onEdited: dialog.destination = text
            onAccepted: dialog.confirm()
        }
    }

    footer: DialogButtonBox {
        DialogButton {
            text: "Cancelar"
            flat: true
            onClicked: dialog.close()
        }
        DialogButton {
            text: "Consultar"
            highlighted: true
            enabled: dialog.destination !== ""
            onClicked: dialog.confirm()
        }
    }
}
