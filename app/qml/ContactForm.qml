import QtQuick
import QtQuick.Controls.Material
import app

// Adds or edits one contact. Only "Salvar" (or Enter in "Número") with both
// fields valid gives a result; the fields are checked then, not while typing.
ZovDialog {
    id: dialog

    property bool editing: false
    // The checked texts: the name trimmed, the number as typed.
    signal saved(string name, string number)

    objectName: "contactForm"
    width: Math.min(380, parent ? parent.width - 2 * Theme.pageMargin : 380)
    height: Math.min(implicitHeight, parent ? parent.height - 2 * Theme.pageMargin : implicitHeight)
    title: editing ? "Editar contato" : "Adicionar contato"

    // `contact` is the row's map, or null when adding.
    function start(contact) {
        editing = contact !== null && contact !== undefined
        form.start(editing ? contact.name : "", editing ? contact.number : "")
        nameField.text = form.name
        numberField.text = form.number
        open()
    }

    function submit() {
        form.submit()
    }

    onOpened: nameField.forceActiveFocus()

    ContactFormController {
        id: form
        // The dialog has closed before the contact book is asked to save.
        onSubmitted: (name, number) => {
            dialog.close()
            dialog.saved(name, number)
        }
    }

    // The dialog's only child: its content, sized to the fields.
    Flickable {
        anchors.fill: parent
        clip: true
        contentHeight: fields.implicitHeight
        implicitHeight: fields.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: fields
            width: parent.width
            spacing: Theme.spacingXSmall

            Label {
                text: "Nome"
                font.pixelSize: Theme.fontCaption
                color: Theme.textSecondary
            }
            ZovTextField {
                id: nameField
                objectName: "nameField"
                width: parent.width
                Accessible.name: "Nome"
                onTextEdited: form.name = text
                onAccepted: numberField.forceActiveFocus()
                KeyNavigation.tab: numberField
            }
            Label {
                objectName: "nameError"
                visible: form.nameError !== ""
                text: form.nameError
                color: Theme.danger
                font.pixelSize: Theme.fontCaption
            }
            Label {
                topPadding: Theme.spacingMedium
                text: "Número"
                font.pixelSize: Theme.fontCaption
                color: Theme.textSecondary
            }
            DialableField {
                id: numberField
                objectName: "numberField"
                width: parent.width
                Accessible.name: "Número"
                onEdited: form.number = text
                onAccepted: dialog.submit()
            }
            Label {
                objectName: "numberError"
                visible: form.numberError !== ""
                text: form.numberError
                color: Theme.danger
                font.pixelSize: Theme.fontCaption
            }
        }
    }

    footer: DialogButtonBox {
        DialogButton {
            objectName: "cancelButton"
            text: "Cancelar"
            flat: true
            onClicked: dialog.close()
        }
        DialogButton {
            objectName: "saveButton"
            text: "Salvar"
            highlighted: true
            onClicked: dialog.submit()
        }
    }
}
