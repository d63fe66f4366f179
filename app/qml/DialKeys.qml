pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import app

// The twelve keys of a telephone, in three columns: the dial pad's and the
// call panel's keypad.
GridLayout {
    id: keys

    signal keyPressed(string key)
    // The call panel's keypad shares the content area with the call's buttons.
    property int keyHeight: 36

    columns: 3
    rowSpacing: 5
    columnSpacing: 5

    Repeater {
        model: [
            ["1", ""], ["2", "ABC"], ["3", "DEF"],
            ["4", "GHI"], ["5", "JKL"], ["6", "MNO"],
            ["7", "PQRS"], ["8", "TUV"], ["9", "WXYZ"],
            ["*", ""], ["0", ""], ["#", ""]
        ]
        Button {
            id: keyButton
            required property var modelData
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            Layout.preferredHeight: keys.keyHeight
            topInset: 0
            bottomInset: 0
            flat: true
            focusPolicy: Qt.NoFocus
            Accessible.name: modelData[0]
            background: Rectangle {
                radius: Theme.radiusMedium
                color: keyButton.down ? Theme.keyPressed : Theme.surface
                border.color: Theme.divider
            }
            // The digits stand in columns, centred on their keys; the letters
            // follow each digit.
            contentItem: Item {
                Label {
                    anchors.centerIn: parent
                    text: keyButton.modelData[0]
                    font.pixelSize: Theme.fontLarge
                    font.weight: Font.Medium
                    Label {
                        anchors.left: parent.right
                        anchors.leftMargin: Theme.spacingSmall
                        anchors.verticalCenter: parent.verticalCenter
                        text: keyButton.modelData[1]
                        font.pixelSize: Theme.fontTiny
                        color: Theme.textTertiary
                    }
                }
            }
            onClicked: keys.keyPressed(modelData[0])
        }
    }
}
