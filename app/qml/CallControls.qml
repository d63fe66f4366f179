import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import app

// The call panel: what is happening and with whom, and the buttons of the
// call state, in order.
ColumnLayout {
    id: panel

    required property DialerController dialer
    readonly property bool consultationOpen: consultation.visible

    spacing: 10

    Label {
        objectName: "stateLine"
        Layout.fillWidth: true
        Layout.bottomMargin: 10
        text: panel.dialer.stateLine
        textFormat: Text.PlainText
        font.pixelSize: 18
        font.weight: Font.Medium
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
    }

    Repeater {
        model: panel.dialer.buttons
        Button {
            required property var modelData
            Layout.fillWidth: true
            text: modelData.text
            enabled: modelData.enabled
            // Reached with Tab; a click leaves the keyboard focus where it
            // is, so the consultation dialog's field keeps it.
            focusPolicy: Qt.TabFocus
            highlighted: modelData.emphasis === "primary"
            flat: modelData.emphasis !== "primary"
            Material.foreground: modelData.emphasis === "text" ? "#B3261E" : undefined
            background: Rectangle {
                visible: modelData.emphasis !== "text"
                implicitHeight: 40
                radius: 20
                color: modelData.emphasis === "primary"
                       ? (parent.enabled ? "#0068B2" : "#C5CED9")
                       : (parent.down ? "#E3ECF6" : "transparent")
                border.color: modelData.emphasis === "outlined" ? "#7A8899" : "transparent"
            }
            onClicked: {
                if (modelData.action === DialerController.StartConsultation)
                    consultation.start()
                else
                    panel.dialer.runAction(modelData.action)
            }
        }
    }

    ConsultationDialog {
        id: consultation
        onConfirmed: destination => panel.dialer.consult(destination)
    }
}
