import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts

// The twelve keys of a telephone, in three columns: the dial pad's and the
// call panel's keypad.
GridLayout {
    id: keys

    signal keyPressed(string key)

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
            required property var modelData
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            Layout.preferredHeight: 36
            topInset: 0
            bottomInset: 0
            flat: true
            focusPolicy: Qt.NoFocus
            Accessible.name: modelData[0]
            background: Rectangle {
                radius: 8
                color: parent.down ? "#DCE6F2" : "white"
                border.color: "#E1E6EE"
            }
            contentItem: Row {
                spacing: 6
                Item { width: (parent.width - digit.width - letters.width - 6) / 2; height: 1 }
                Label {
                    id: digit
                    text: modelData[0]
                    font.pixelSize: 18
                    font.weight: Font.Medium
                    anchors.verticalCenter: parent.verticalCenter
                }
                Label {
                    id: letters
                    text: modelData[1]
                    font.pixelSize: 10
                    color: "#8593A3"
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
            onClicked: keys.keyPressed(modelData[0])
        }
    }
}
