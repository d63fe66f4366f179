import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import app

// The call panel: what is happening and with whom, and the buttons of the
// call state, in order; under them the mute and the keypad, which while it
// shows takes the place of the state's buttons and the keyboard's digits.
ColumnLayout {
    id: panel

    required property DialerController dialer
    readonly property bool consultationOpen: consultation.visible

    spacing: 10

    InCallController { id: inCall }

    // An outlined pill with an icon, filled while its function is on.
    component InCallToggle: Button {
        id: toggle

        property string glyph

        Layout.fillWidth: true
        Layout.preferredWidth: 1
        checkable: false
        focusPolicy: Qt.TabFocus
        flat: true
        Accessible.role: Accessible.CheckBox
        Accessible.checkable: true
        Accessible.checked: checked
        contentItem: Row {
            spacing: 6
            Item { width: (parent.width - icon.width - caption.width - 6) / 2; height: 1 }
            Icon {
                id: icon
                glyph: toggle.glyph
                size: 20
                color: toggle.enabled ? (toggle.checked ? "#0068B2" : "#3A4B5C") : "#B8C2CE"
                anchors.verticalCenter: parent.verticalCenter
            }
            Label {
                id: caption
                text: toggle.text
                color: icon.color
                font.weight: Font.Medium
                anchors.verticalCenter: parent.verticalCenter
            }
        }
        background: Rectangle {
            implicitHeight: 40
            radius: 20
            color: toggle.checked ? "#E3ECF6" : (toggle.down ? "#EEF3F9" : "transparent")
            border.color: toggle.checked ? "#0068B2" : "#C5CED9"
        }
    }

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

    ColumnLayout {
        id: keypad
        objectName: "inCallKeypad"
        Layout.fillWidth: true
        visible: inCall.keypadOpen
        spacing: 8

        Keys.onPressed: event => { event.accepted = inCall.press(event.text) }
        // Deferred, as the dial pad's field: the keypad is not shown yet.
        onVisibleChanged: if (visible) Qt.callLater(() => keypad.forceActiveFocus())

        Label {
            objectName: "sentDigits"
            Layout.fillWidth: true
            Layout.preferredHeight: 28
            text: inCall.digits
            textFormat: Text.PlainText
            font.pixelSize: 22
            font.letterSpacing: 2
            horizontalAlignment: Text.AlignHCenter
            // The latest digits stay in view.
            elide: Text.ElideLeft
            Accessible.name: "Dígitos enviados"
        }
        DialKeys {
            Layout.fillWidth: true
            onKeyPressed: key => inCall.press(key)
        }
    }

    Repeater {
        model: panel.dialer.buttons
        Button {
            required property var modelData
            Layout.fillWidth: true
            visible: !inCall.keypadOpen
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

    RowLayout {
        Layout.fillWidth: true
        visible: inCall.muteAvailable
        spacing: 10

        InCallToggle {
            objectName: "muteButton"
            text: inCall.muted ? "Mudo ativado" : "Mudo"
            glyph: inCall.muted ? IconGlyphs.micOff : IconGlyphs.mic
            checked: inCall.muted
            Accessible.name: "Mudo"
            onClicked: inCall.toggleMute()
        }
        InCallToggle {
            objectName: "keypadButton"
            text: "Teclado"
            glyph: IconGlyphs.dialpad
            checked: inCall.keypadOpen
            enabled: inCall.keypadAvailable
            Accessible.name: "Teclado"
            onClicked: inCall.toggleKeypad()
        }
    }

    ConsultationDialog {
        id: consultation
        onConfirmed: destination => panel.dialer.consult(destination)
    }
}
