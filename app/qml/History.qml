import QtQuick
import QtQuick.Controls.Material
import app

// The finished calls, newest first; read-only.
Item {
    id: page

    property HistoryLoad history

    HistoryController {
        id: controller
        history: page.history
    }

    BusyIndicator {
        objectName: "historySpinner"
        anchors.centerIn: parent
        visible: controller.state === HistoryController.Loading
        running: visible
    }

    Label {
        objectName: "historyMessage"
        anchors.centerIn: parent
        width: parent.width - 32
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        color: "#5F6B7A"
        visible: text !== ""
        text: controller.state === HistoryController.Failed
              ? "Não foi possível acessar o histórico."
              : controller.state === HistoryController.Empty ? "Nenhuma ligação no histórico." : ""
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
            height: 60

            readonly property var glyphs: [IconGlyphs.callMade, IconGlyphs.callMissedOutgoing,
                                           IconGlyphs.callReceived, IconGlyphs.callMissed]
            readonly property bool missed:
                modelData.direction === HistoryController.PlacedUnanswered
                || modelData.direction === HistoryController.ReceivedUnanswered

            Icon {
                id: icon
                anchors.left: parent.left
                anchors.leftMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                glyph: row.glyphs[row.modelData.direction]
                size: 22
                color: row.missed ? "#B3261E" : "#0068B2"
            }

            Column {
                anchors.left: icon.right
                anchors.leftMargin: 14
                anchors.right: parent.right
                anchors.rightMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2

                Row {
                    width: parent.width
                    spacing: 8
                    Label {
                        id: peer
                        objectName: "peer"
                        width: Math.min(implicitWidth, parent.width - status.implicitWidth - parent.spacing)
                        text: row.modelData.peer
                        textFormat: Text.PlainText
                        font.pixelSize: 15
                        font.bold: true
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                    Label {
                        id: status
                        anchors.baseline: peer.baseline
                        text: row.modelData.status
                        font.pixelSize: 12
                        color: "#5F6B7A"
                    }
                }
                Label {
                    text: row.modelData.time
                    font.pixelSize: 12
                    color: "#5F6B7A"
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
