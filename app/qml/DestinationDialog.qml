import QtQuick
import QtQuick.Controls.Material
import app

// Asks for the extension a call goes to: the attended transfer's
// consultation ("Transferência assistida", "Consultar") and the blind
// transfer ("Transferir para", "Transferir"). Only the confirming button (or
// Enter) with a destination gives a result.
ZovDialog {
    id: dialog

    property string destination
    required property string confirmText
    signal confirmed(string destination)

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
            text: dialog.confirmText
            highlighted: true
            enabled: dialog.destination !== ""
            onClicked: dialog.confirm()
        }
    }
}
