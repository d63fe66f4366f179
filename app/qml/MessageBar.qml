import QtQuick
import QtQuick.Controls.Material
import app

// The transient message at the bottom of the window, on as many lines as it
// takes.
Rectangle {
    readonly property string text: TransientMessages.text

    objectName: "messageBar"
    visible: text !== ""
    implicitHeight: visible ? Math.max(44, label.implicitHeight + 2 * Theme.spacingXLarge) : 0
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
        wrapMode: Text.Wrap
        Accessible.role: Accessible.AlertMessage
    }
}
