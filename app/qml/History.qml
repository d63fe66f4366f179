pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import app

// The finished calls, newest first; read-only but for the call button that
// calls a row's number back.
Item {
    id: page

    property HistoryLoad historyLoad
    property ContactBookHandle contactBook
    signal callRequested(string number)

    HistoryController {
        id: controller
        historyLoad: page.historyLoad
        contactBook: page.contactBook
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.topMargin: Theme.spacingXLarge
        spacing: Theme.spacingMedium

        SearchField {
            id: search
            objectName: "historySearchField"
            Layout.fillWidth: true
            Layout.leftMargin: Theme.pageMargin
            Layout.rightMargin: Theme.pageMargin
            Accessible.name: "Buscar no histórico"
            onTextChanged: controller.searchText = text
        }

        // The list area, under the field.
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            BusyIndicator {
                objectName: "historySpinner"
                anchors.centerIn: parent
                visible: controller.state === HistoryController.Loading
                running: visible
            }

            Label {
                objectName: "historyMessage"
                anchors.centerIn: parent
                width: parent.width - 2 * Theme.pageMargin
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                color: Theme.textSecondary
                visible: text !== ""
                text: controller.state === HistoryController.Failed
                      ? "Não foi possível acessar o histórico."
                      : controller.state === HistoryController.Empty ? "Nenhuma ligação no histórico."
                      : controller.state === HistoryController.NoMatch ? search.noResultsText : ""
            }

            ListView {
                id: list
                objectName: "historyList"
                anchors.fill: parent
                visible: controller.state === HistoryController.Listed
                clip: true
                model: controller.rows
                ScrollBar.vertical: ScrollBar {}

                delegate: Item {
                    id: row
                    required property var modelData
                    required property int index
                    width: list.width
                    // Taller when the status wraps under the number, or a name
                    // heads the row.
                    height: Math.max(Theme.listRowHeight, texts.implicitHeight + 2 * Theme.spacingMedium)

                    readonly property var glyphs: [IconGlyphs.callMade, IconGlyphs.callMissedOutgoing,
                                                   IconGlyphs.callReceived, IconGlyphs.callMissed]
                    readonly property bool missed:
                        modelData.direction === HistoryController.PlacedUnanswered
                        || modelData.direction === HistoryController.ReceivedUnanswered

                    Icon {
                        id: icon
                        anchors.left: parent.left
                        anchors.leftMargin: Theme.pageMargin
                        anchors.verticalCenter: parent.verticalCenter
                        glyph: row.glyphs[row.modelData.direction]
                        size: Theme.iconMedium
                        color: row.missed ? Theme.danger : Theme.brand
                    }

                    CallRowButton {
                        id: callBack
                        anchors.right: parent.right
                        anchors.rightMargin: Theme.spacingXSmall
                        anchors.verticalCenter: parent.verticalCenter
                        visible: row.modelData.callNumber !== ""
                        party: row.modelData.name || row.modelData.callNumber
                        onClicked: page.callRequested(row.modelData.callNumber)
                    }

                    Column {
                        id: texts
                        anchors.left: icon.right
                        anchors.leftMargin: Theme.rowIconGap
                        anchors.right: callBack.visible ? callBack.left : parent.right
                        anchors.rightMargin: callBack.visible ? Theme.spacingXSmall : Theme.pageMargin
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: Theme.spacingTiny

                        // The number (or name) first, whole; the status beside it
                        // while it fits there, else on a line of its own.
                        Flow {
                            width: parent.width
                            spacing: Theme.spacingMedium
                            Label {
                                id: peer
                                objectName: "peer"
                                width: Math.min(implicitWidth, parent.width)
                                // A contact's name, with the number on the line below.
                                text: row.modelData.name || row.modelData.peer
                                textFormat: Text.PlainText
                                font.pixelSize: Theme.fontTitle
                                font.bold: true
                                elide: Text.ElideRight
                                maximumLineCount: 1
                            }
                            Label {
                                id: status
                                objectName: "status"
                                width: Math.min(implicitWidth, parent.width)
                                // On the number's line, on the number's baseline.
                                topPadding: y === 0 ? peer.baselineOffset - statusFont.ascent : 0
                                text: row.modelData.status
                                font.pixelSize: Theme.fontCaption
                                color: Theme.textSecondary
                                elide: Text.ElideRight
                                FontMetrics {
                                    id: statusFont
                                    font: status.font
                                }
                            }
                        }
                        Label {
                            objectName: "namedNumber"
                            visible: row.modelData.name !== ""
                            text: row.modelData.peer
                            textFormat: Text.PlainText
                            font.pixelSize: Theme.fontCaption
                            color: Theme.textSecondary
                        }
                        Label {
                            text: row.modelData.time
                            font.pixelSize: Theme.fontCaption
                            color: Theme.textSecondary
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
}
