import QtQuick
import QtQuick.Controls.Material
import app

// The transient message, one line at the bottom of the window.
Rectangle {
    readonly property string text: TransientMessages.text

    objectName: "messageBar"
    visible: text !== ""
    height: visible ? 44 : 0
    color: "#323232"

    Label {
        id: label
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        text: parent.text
        textFormat: Text.PlainText
        color: "white"
        elide: Text.ElideRight
        maximumLineCount: 1
        Accessible.role: Accessible.AlertMessage
    }
}
