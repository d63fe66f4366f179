pragma ComponentBehavior: Bound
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

    spacing: Theme.spacingLarge

    InCallController { id: inCall }

    // An outlined pill with an icon, filled while its function is on.
    component InCallToggle: PillButton {
        id: toggle

        property string glyph
        readonly property color foreground: enabled ? (checked ? Theme.brand : Theme.control)
                                                    : Theme.controlDisabled

        Layout.fillWidth: true
        Layout.preferredWidth: 1
        checkable: false
        focusPolicy: Qt.TabFocus
        fill: checked ? Theme.fillSelected : (down ? Theme.fillSubtle : "transparent")
        edge: checked ? Theme.brand : Theme.outlineMuted
        Accessible.role: Accessible.CheckBox
        Accessible.checkable: true
        Accessible.checked: checked
        contentItem: Row {
            spacing: Theme.spacingSmall
            // The icon and caption sit one spacing right of the centre.
            leftPadding: (width - children[0].width - children[1].width - spacing) / 2 + spacing
            Icon {
                glyph: toggle.glyph
                size: Theme.iconSmall
                color: toggle.foreground
                anchors.verticalCenter: parent.verticalCenter
            }
            Label {
                text: toggle.text
                color: toggle.foreground
                font.weight: Font.Medium
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }

    Label {
        objectName: "stateLine"
        Layout.fillWidth: true
        Layout.bottomMargin: Theme.spacingLarge
        text: panel.dialer.stateLine
        textFormat: Text.PlainText
        font.pixelSize: Theme.fontLarge
        font.weight: Font.Medium
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
    }

    ColumnLayout {
        id: keypad
        objectName: "inCallKeypad"
        Layout.fillWidth: true
        visible: inCall.keypadOpen
        spacing: Theme.spacingMedium

        Keys.onPressed: event => { event.accepted = inCall.press(event.text) }
        // Deferred, as the dial pad's field: the keypad is not shown yet.
        onVisibleChanged: if (visible) Qt.callLater(() => keypad.forceActiveFocus()) // qmllint disable type

        Label {
            objectName: "sentDigits"
            Layout.fillWidth: true
            Layout.preferredHeight: 28
            text: inCall.digits
            textFormat: Text.PlainText
            font.pixelSize: Theme.fontHeadline
            font.letterSpacing: 2
            horizontalAlignment: Text.AlignHCenter
            // The latest digits stay in view.
            elide: Text.ElideLeft
            Accessible.name: "Dígitos enviados"
            // The name hides the text from a screen reader: the digits
            // are read as the description.
            Accessible.description: text
        }
        DialKeys {
            Layout.fillWidth: true
            onKeyPressed: key => inCall.press(key)
        }
    }

    Repeater {
        model: panel.dialer.buttons
        PillButton {
            required property var modelData
            Layout.fillWidth: true
            visible: !inCall.keypadOpen
            text: modelData.text
            enabled: modelData.enabled
            emphasis: modelData.emphasis
            // Reached with Tab; a click leaves the keyboard focus where it
            // is, so the consultation dialog's field keeps it.
            focusPolicy: Qt.TabFocus
            Material.foreground: modelData.emphasis === ButtonEmphasis.Text ? Theme.danger : undefined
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
        spacing: Theme.spacingLarge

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
