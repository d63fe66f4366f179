import QtQuick
import QtQuick.Controls.Material
import app

// The transient message, one line at the bottom of the window.
Rectangle {
    readonly property string text: TransientMessages.text

    objectName: "messageBar"
    visible: text !== ""
    height: visible ? 44 : 0
    color: Theme.messageBar

    Label {
        id: label
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.leftMargin: Theme.pageMargin
        anchors.rightMargin: Theme.pageMargin
        text: parent.text
        textFormat: Text.PlainText
        color: Theme.messageBarText
        elide: Text.ElideRight
        maximumLineCount: 1
        Accessible.role: Accessible.AlertMessage
    }
}
