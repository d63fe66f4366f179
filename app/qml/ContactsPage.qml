pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import app

// The personal contacts: add, edit, delete; a tap hands the number to the
// dialer, the row's call button calls it at once.
Item {
    id: page

    property ContactBookHandle contactBook
    signal numberSelected(string number)
    signal callRequested(string number)

    ContactsController {
        id: controller
        contactBook: page.contactBook
    }

    // `contact` is a row's map, or null to add one.
    function edit(contact) {
        form.contactId = contact ? contact.id : ""
        form.start(contact)
    }

    function remove(contact) {
        confirmation.contact = contact
        confirmation.open()
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.topMargin: Theme.spacingXLarge
        spacing: Theme.spacingMedium

        SearchField {
            id: search
            objectName: "contactsSearchField"
            Layout.fillWidth: true
            Layout.leftMargin: Theme.pageMargin
            Layout.rightMargin: Theme.pageMargin
            Accessible.name: "Buscar contatos"
            onTextChanged: controller.searchText = text
        }

        PillButton {
            id: addButton
            objectName: "addContactButton"
            readonly property color foreground: enabled ? Theme.brand : Theme.controlDisabled
            Layout.fillWidth: true
            Layout.leftMargin: Theme.pageMargin
            Layout.rightMargin: Theme.pageMargin
            enabled: !controller.busy
            text: "Adicionar contato"
            Accessible.name: text
            contentItem: Item {
                implicitHeight: children[0].implicitHeight
                Row {
                    anchors.centerIn: parent
                    spacing: Theme.spacingMedium
                    Icon {
                        glyph: IconGlyphs.personAdd
                        size: Theme.iconSmall
                        color: addButton.foreground
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    Label {
                        text: addButton.text
                        font.weight: Font.Medium
                        color: addButton.foreground
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
            }
            onClicked: page.edit(null)
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            BusyIndicator {
                objectName: "contactsSpinner"
                anchors.centerIn: parent
                visible: controller.state === ContactsController.Loading
                running: visible
            }

            Label {
                objectName: "contactsMessage"
                anchors.centerIn: parent
                width: parent.width - 2 * Theme.pageMargin
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                color: Theme.textSecondary
                visible: text !== ""
                text: controller.state === ContactsController.Failed
                      ? "Não foi possível carregar os contatos."
                      : controller.state === ContactsController.Empty ? "Nenhum contato salvo."
                      : controller.state === ContactsController.NoMatch ? search.noResultsText : ""
            }

            ListView {
                id: list
                objectName: "contactsList"
                anchors.fill: parent
                visible: controller.state === ContactsController.Listed
                clip: true
                model: controller.contacts
                ScrollBar.vertical: ScrollBar {}

                delegate: ItemDelegate {
                    id: row
                    objectName: "contactRow"
                    required property var modelData
                    required property int index
                    width: list.width
                    height: Theme.listRowHeight
                    leftPadding: Theme.pageMargin
                    rightPadding: Theme.spacingXSmall
                    Accessible.name: modelData.name + ", " + modelData.number
                    onClicked: page.numberSelected(modelData.number)

                    contentItem: RowLayout {
                        spacing: Theme.rowIconGap
                        Icon {
                            glyph: IconGlyphs.person
                            size: Theme.iconLarge
                            color: Theme.textSecondary
                        }
                        Column {
                            Layout.fillWidth: true
                            spacing: Theme.spacingTiny
                            Label {
                                width: parent.width
                                text: row.modelData.name
                                textFormat: Text.PlainText
                                font.pixelSize: Theme.fontTitle
                                font.weight: Font.Medium
                                elide: Text.ElideRight
                                maximumLineCount: 1
                            }
                            Label {
                                width: parent.width
                                text: row.modelData.number
                                textFormat: Text.PlainText
                                font.pixelSize: Theme.fontCaption
                                color: Theme.textSecondary
                                elide: Text.ElideRight
                            }
                        }
                        CallRowButton {
                            party: row.modelData.name
                            onClicked: page.callRequested(row.modelData.number)
                        }
                        ContactMenuButton {
                            enabled: !controller.busy
                            contactName: row.modelData.name
                            onEditChosen: page.edit(row.modelData)
                            onDeleteChosen: page.remove(row.modelData)
                        }
                    }

                    Rectangle {
                        visible: row.index > 0
                        anchors.top: parent.top
                        width: parent.width
                        height: 1
                        color: Theme.divider
                    }
                }
            }
        }
    }

    ContactForm {
        id: form
        property string contactId
        onSaved: (name, number) => controller.save(contactId, name, number)
    }

    ZovDialog {
        id: confirmation
        objectName: "deleteDialog"
        property var contact: null
        width: Math.min(340, parent ? parent.width - 2 * Theme.pageMargin : 340)
        title: "Excluir contato?"

        Label {
            width: parent.width
            text: confirmation.contact ? confirmation.contact.name : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
        }

        footer: DialogButtonBox {
            Button {
                text: "Cancelar"
                flat: true
                onClicked: confirmation.close()
            }
            // Filled, as the dialog's answer, in the colour of what cannot
            // be undone.
            Button {
                objectName: "confirmDeleteButton"
                text: "Excluir"
                highlighted: true
                Material.accent: Theme.danger
                onClicked: {
                    const id = confirmation.contact.id
                    confirmation.close()
                    controller.remove(id)
                }
            }
        }
    }
}
