import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import app

// The number field with its erase button, the twelve keys and "Ligar".
ColumnLayout {
    id: pad

    required property DialerController dialer
    // While a destination dialog is open its field keeps the keyboard:
    // keys meant for it must not dial from here.
    property bool holdFocus: false
    readonly property alias field: numberField

    spacing: Theme.spacingXLarge

    function takeFocus() { if (!holdFocus) numberField.forceActiveFocus() }

    // The linter of Qt 6.4 takes Qt.callLater for a property, not a method.
    onHoldFocusChanged: if (!holdFocus && visible) Qt.callLater(takeFocus) // qmllint disable type

    // Deferred: while the screen is still being built, the field is not yet
    // in the window and a focus request would be lost.
    onVisibleChanged: if (visible) Qt.callLater(takeFocus) // qmllint disable type
    Component.onCompleted: if (visible) Qt.callLater(takeFocus) // qmllint disable type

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
        radius: Theme.radiusLarge
        color: Theme.surface
        border.color: numberField.activeFocus ? Theme.brand : Theme.outlineMuted

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: Theme.spacingXLarge
            anchors.rightMargin: Theme.spacingXSmall

            DialableField {
                id: numberField
                objectName: "numberField"
                Layout.fillWidth: true
                placeholderText: "Digite o número"
                text: pad.dialer.number
                font.pixelSize: Theme.fontNumber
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
                    color: parent.enabled ? Theme.control : Theme.controlDisabled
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
        // A click leaves the keyboard in the number field.
        focusPolicy: Qt.TabFocus
        text: "Ligar"
        icon.source: ""
        contentItem: Row {
            spacing: Theme.spacingMedium
            // The icon and caption sit one spacing right of the centre.
            leftPadding: (width - children[0].width - children[1].width - spacing) / 2 + spacing
            Icon {
                glyph: IconGlyphs.call
                size: Theme.iconSmall
                color: callButton.enabled ? Theme.textOnBrand : Theme.textTertiary
                anchors.verticalCenter: parent.verticalCenter
            }
            Label {
                text: "Ligar"
                color: callButton.enabled ? Theme.textOnBrand : Theme.textTertiary
                font.weight: Font.Medium
                anchors.verticalCenter: parent.verticalCenter
            }
        }
        onClicked: pad.dialer.dial()

        FocusRing { around: callButton.background; shown: callButton.visualFocus; cornerRadius: Theme.radiusSmall }
    }
}
