import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import app

// The personal contacts: add, edit, delete, and a tap hands the number to
// the dialer.
Item {
    id: page

    property ContactBookHandle contactBook
    signal numberSelected(string number)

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
        anchors.topMargin: 12
        spacing: 8

        Button {
            id: addButton
            objectName: "addContactButton"
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            flat: true
            enabled: !controller.busy
            text: "Adicionar contato"
            Accessible.name: text
            background: Rectangle {
                implicitHeight: 40
                radius: 20
                color: addButton.down ? "#E3ECF6" : "transparent"
                border.color: addButton.enabled ? "#7A8899" : "#C5CED9"
            }
            contentItem: Item {
                implicitHeight: addRow.implicitHeight
                Row {
                    id: addRow
                    anchors.centerIn: parent
                    spacing: 8
                    Icon {
                        glyph: IconGlyphs.personAdd
                        size: 20
                        color: addButton.enabled ? "#0068B2" : "#B8C2CE"
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    Label {
                        text: addButton.text
                        font.weight: Font.Medium
                        color: addButton.enabled ? "#0068B2" : "#B8C2CE"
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
                width: parent.width - 32
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                color: "#5F6B7A"
                visible: text !== ""
                text: controller.state === ContactsController.Failed
                      ? "Não foi possível carregar os contatos."
                      : controller.state === ContactsController.Empty ? "Nenhum contato salvo." : ""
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
                    height: 60
                    leftPadding: 16
                    rightPadding: 4
                    Accessible.name: modelData.name + ", " + modelData.number
                    onClicked: page.numberSelected(modelData.number)

                    contentItem: RowLayout {
                        spacing: 14
                        Icon {
                            glyph: IconGlyphs.person
                            size: 24
                            color: "#5F6B7A"
                        }
                        Column {
                            Layout.fillWidth: true
                            spacing: 2
                            Label {
                                width: parent.width
                                text: row.modelData.name
                                textFormat: Text.PlainText
                                font.pixelSize: 15
                                font.weight: Font.Medium
                                elide: Text.ElideRight
                                maximumLineCount: 1
                            }
                            Label {
                                width: parent.width
                                text: row.modelData.number
                                textFormat: Text.PlainText
                                font.pixelSize: 12
                                color: "#5F6B7A"
                                elide: Text.ElideRight
                            }
                        }
                        ToolButton {
                            id: menuButton
                            objectName: "contactMenuButton"
                            enabled: !controller.busy
                            contentItem: Icon {
                                glyph: IconGlyphs.moreVert
                                color: menuButton.enabled ? "#3A4B5C" : "#B8C2CE"
                            }
                            PlainToolTip {
                                objectName: "contactMenuTip"
                                visible: menuButton.hovered
                                text: "Opções de " + row.modelData.name
                            }
                            Accessible.name: "Opções de " + row.modelData.name
                            onClicked: menu.open()

                            Menu {
                                id: menu
                                y: menuButton.height
                                MenuItem {
                                    text: "Editar"
                                    onTriggered: page.edit(row.modelData)
                                }
                                MenuItem {
                                    text: "Excluir"
                                    onTriggered: page.remove(row.modelData)
                                }
                            }
                        }
                    }

                    Rectangle {
                        visible: row.index > 0
                        anchors.top: parent.top
                        width: parent.width
                        height: 1
                        color: "#E1E6EE"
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
        width: Math.min(340, parent ? parent.width - 32 : 340)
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
            Button {
                objectName: "confirmDeleteButton"
                text: "Excluir"
                highlighted: true
                onClicked: {
                    const id = confirmation.contact.id
                    confirmation.close()
                    controller.remove(id)
                }
            }
        }
    }
}
