import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import app

// The number field with its erase button, the twelve keys and "Ligar".
ColumnLayout {
    id: pad

    required property DialerController dialer
    // While the consultation dialog is open its field keeps the keyboard:
    // keys meant for it must not dial from here.
    property bool holdFocus: false

    spacing: 12

    function takeFocus() { if (!holdFocus) numberField.forceActiveFocus() }

    onHoldFocusChanged: if (!holdFocus && visible) Qt.callLater(takeFocus)

    // Deferred: while the screen is still being built, the field is not yet
    // in the window and a focus request would be lost.
    onVisibleChanged: if (visible) Qt.callLater(takeFocus)
    Component.onCompleted: if (visible) Qt.callLater(takeFocus)

    Connections {
        target: pad.dialer
        function onNumberReplaced() {
            numberField.text = pad.dialer.number
            numberField.cursorPosition = numberField.length
        }
        function onFocusRequested() { pad.takeFocus() }
    }

    Rectangle {
        Layout.fillWidth: true
        Layout.preferredHeight: 52
        radius: 10
        color: "white"
        border.color: numberField.activeFocus ? "#0068B2" : "#C5CED9"

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 12
            anchors.rightMargin: 4

            DialableField {
                id: numberField
                objectName: "numberField"
                Layout.fillWidth: true
                placeholderText: "Digite o número"
                text: pad.dialer.number
                font.pixelSize: 20
                background: null
                Accessible.name: "Número"
                onEdited: pad.dialer.typed(text)
                onAccepted: pad.dialer.dial()
            }
            ToolButton {
                objectName: "eraseButton"
                enabled: pad.dialer.number !== ""
                focusPolicy: Qt.NoFocus
                contentItem: Icon {
                    glyph: IconGlyphs.backspace
                    color: parent.enabled ? "#3A4B5C" : "#B8C2CE"
                }
                ToolTip.visible: hovered
                ToolTip.text: "Apagar último dígito"
                Accessible.name: "Apagar último dígito"
                onClicked: pad.dialer.erase()
            }
        }
    }

    DialKeys {
        Layout.fillWidth: true
        onKeyPressed: key => pad.dialer.press(key)
    }

    Button {
        id: callButton
        objectName: "callButton"
        Layout.fillWidth: true
        highlighted: true
        enabled: pad.dialer.number !== ""
        text: "Ligar"
        icon.source: ""
        contentItem: Row {
            spacing: 8
            Item { width: (parent.width - phone.width - callLabel.width - 8) / 2; height: 1 }
            Icon {
                id: phone
                glyph: IconGlyphs.call
                size: 20
                color: callButton.enabled ? "white" : "#8593A3"
                anchors.verticalCenter: parent.verticalCenter
            }
            Label {
                id: callLabel
                text: "Ligar"
                color: callButton.enabled ? "white" : "#8593A3"
                font.weight: Font.Medium
                anchors.verticalCenter: parent.verticalCenter
            }
        }
        onClicked: pad.dialer.dial()
    }
}
