pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import app

// The call panel: what is happening and with whom (headed by the contact's
// name when the peer is one); the state's buttons, in order, the filled and
// outlined ones two to a row and the bare "Encerrar" beside the mute and
// keypad toggles; under them the keypad while it is open. Nothing above the
// toggles changes when the keypad opens or closes, so the toggles stay under
// the pointer and the state's buttons stay in view above the keys within the
// content area. When the call ends the panel stays a moment as it was, every
// control disabled, and says so.
ColumnLayout {
    id: panel

    required property DialerController dialer
    // A destination dialog has the keyboard.
    readonly property bool destinationDialogOpen: consultation.visible || blindTransfer.visible
    // The state's filled and outlined buttons share the grid; the bare one,
    // "Encerrar", always the state's last, sits on the toggles' row.
    readonly property int pillCount: {
        let count = 0
        for (let i = 0; i < dialer.buttons.length; ++i) {
            if (dialer.buttons[i].emphasis !== ButtonEmphasis.Text) ++count
        }
        return count
    }
    readonly property bool hasTextButton: dialer.buttons.length > pillCount
    // The height the panel may take without scrolling (the page sets it).
    property real availableHeight: Infinity
    // Short enough that the keys fit under the state's buttons; a taller
    // panel (a named party over three buttons) takes a little more of them.
    readonly property int keyRowHeight: {
        const spare = availableHeight - keypad.y - sentDigits.Layout.preferredHeight
                      - keypad.spacing - 3 * keyRows.rowSpacing
        return Math.max(20, Math.min(24, Math.floor(spare / 4)))
    }

    spacing: Theme.spacingSmall

    InCallController {
        id: inCall
        shownCall: panel.dialer.shownCall
    }

    // A button of the state, as one row's share of the width; its text
    // wraps rather than being cut. The last of an odd number of them takes
    // the whole row: "Transferência assistida" then keeps to one line, and
    // the panel stays short enough for the keypad under it.
    component StateButton: PillButton {
        id: stateButton

        required property var modelData
        required property int index

        Layout.fillWidth: true
        Layout.preferredWidth: 1
        Layout.columnSpan: panel.pillCount > 1 && panel.pillCount % 2 === 1
                           && index === panel.pillCount - 1 ? 2 : 1
        // A text on two lines makes the pill taller, never spills out of it.
        Layout.preferredHeight: Math.max(Theme.pillHeightCompact,
                                         implicitContentHeight + topPadding + bottomPadding)
        topInset: 0
        bottomInset: 0
        topPadding: Theme.spacingXSmall
        bottomPadding: Theme.spacingXSmall
        leftPadding: Theme.spacingMedium
        rightPadding: Theme.spacingMedium
        text: modelData.text
        enabled: modelData.enabled
        emphasis: modelData.emphasis
        // Reached with Tab; a click leaves the keyboard focus where it is,
        // so a destination dialog's field keeps it.
        focusPolicy: Qt.TabFocus
        Material.foreground: modelData.emphasis === ButtonEmphasis.Text ? Theme.danger : undefined
        contentItem: Label {
            text: stateButton.text
            font: stateButton.font
            color: !stateButton.enabled ? stateButton.Material.hintTextColor
                   : stateButton.highlighted ? stateButton.Material.primaryHighlightedTextColor
                   : stateButton.Material.foreground
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            wrapMode: Text.Wrap
            maximumLineCount: 2
        }
        onClicked: {
            if (modelData.action === DialerController.StartConsultation)
                consultation.start()
            else if (modelData.action === DialerController.StartBlindTransfer)
                blindTransfer.start()
            else
                panel.dialer.runAction(modelData.action)
        }
    }

    // An outlined pill with an icon, filled while its function is on.
    component InCallToggle: PillButton {
        id: toggle

        property string glyph
        readonly property color foreground: enabled ? (checked ? Theme.brand : Theme.control)
                                                    : Theme.controlDisabled

        Layout.fillWidth: true
        Layout.preferredWidth: 1
        Layout.preferredHeight: Theme.pillHeightCompact
        topInset: 0
        bottomInset: 0
        leftPadding: Theme.spacingMedium
        rightPadding: Theme.spacingMedium
        checkable: false
        focusPolicy: Qt.TabFocus
        fill: checked ? Theme.fillSelected : (down ? Theme.fillSubtle : "transparent")
        edge: checked ? Theme.brand : Theme.outlineMuted
        Accessible.role: Accessible.CheckBox
        Accessible.checkable: true
        Accessible.checked: checked
        contentItem: Item {
            implicitHeight: children[0].implicitHeight
            Row {
                anchors.centerIn: parent
                spacing: Theme.spacingXSmall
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
    }

    ColumnLayout {
        Layout.fillWidth: true
        Layout.bottomMargin: Theme.spacingXSmall
        spacing: Theme.spacingTiny

        Label {
            objectName: "partyName"
            Layout.fillWidth: true
            visible: text !== ""
            text: panel.dialer.partyName
            textFormat: Text.PlainText
            font.pixelSize: Theme.fontTitle
            font.weight: Font.Medium
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
        }
        Label {
            objectName: "stateLine"
            Layout.fillWidth: true
            text: panel.dialer.stateLine
            textFormat: Text.PlainText
            font.pixelSize: Theme.fontLarge
            font.weight: Font.Medium
            horizontalAlignment: Text.AlignHCenter
            // A long line ("Consulta em andamento · 1003 · 00:12") takes a
            // smaller size before it takes a second line; its implicit
            // height stays that of the full size, wrapped.
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: Theme.fontTitle
            wrapMode: Text.Wrap
            Layout.preferredHeight: contentHeight
        }
        // Kept while an ended consultation's panel stays, empty, so that
        // nothing under it moves.
        Label {
            objectName: "waitingLine"
            Layout.fillWidth: true
            visible: panel.dialer.consulting
            text: panel.dialer.waitingLine
            textFormat: Text.PlainText
            font.pixelSize: Theme.fontBody
            color: Theme.textSecondary
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
    }

    GridLayout {
        Layout.fillWidth: true
        visible: panel.pillCount > 0
        columns: panel.pillCount > 1 ? 2 : 1
        rowSpacing: Theme.spacingSmall
        columnSpacing: Theme.spacingSmall

        Repeater {
            model: panel.dialer.buttons
            StateButton { visible: modelData.emphasis !== ButtonEmphasis.Text }
        }
    }

    RowLayout {
        objectName: "toggleRow"
        Layout.fillWidth: true
        visible: inCall.muteAvailable || panel.hasTextButton
        spacing: Theme.spacingSmall

        InCallToggle {
            objectName: "muteButton"
            visible: inCall.muteAvailable
            text: "Mudo"
            glyph: inCall.muted ? IconGlyphs.micOff : IconGlyphs.mic
            checked: inCall.muted
            enabled: inCall.active
            onClicked: inCall.toggleMute()
        }
        InCallToggle {
            id: keypadToggle
            objectName: "keypadButton"
            visible: inCall.muteAvailable
            text: "Teclado"
            glyph: IconGlyphs.dialpad
            checked: inCall.keypadOpen
            enabled: inCall.keypadAvailable
            onClicked: inCall.toggleKeypad()
        }
        Repeater {
            model: panel.dialer.buttons
            StateButton { visible: modelData.emphasis === ButtonEmphasis.Text }
        }
    }

    ColumnLayout {
        id: keypad
        objectName: "inCallKeypad"
        Layout.fillWidth: true
        visible: inCall.keypadOpen
        spacing: Theme.spacingXSmall

        Keys.onPressed: event => {
            if (event.key === Qt.Key_Escape) {
                inCall.closeKeypad()
                // The keyboard goes back to the toggle that opened it.
                keypadToggle.forceActiveFocus()
                event.accepted = true
            } else {
                event.accepted = inCall.press(event.text)
            }
        }
        // Deferred, as the dial pad's field: the keypad is not shown yet.
        onVisibleChanged: if (visible) Qt.callLater(() => keypad.forceActiveFocus()) // qmllint disable type

        Label {
            id: sentDigits
            objectName: "sentDigits"
            Layout.fillWidth: true
            Layout.preferredHeight: 20
            text: inCall.digits
            textFormat: Text.PlainText
            font.pixelSize: Theme.fontLarge
            font.letterSpacing: 2
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            // The latest digits stay in view.
            elide: Text.ElideLeft
            Accessible.name: "Dígitos enviados"
            // The name hides the text from a screen reader: the digits
            // are read as the description.
            Accessible.description: text
        }
        DialKeys {
            id: keyRows
            Layout.fillWidth: true
            keyHeight: panel.keyRowHeight
            onKeyPressed: key => inCall.press(key)
        }
    }

    DestinationDialog {
        id: consultation
        objectName: "consultationDialog"
        title: "Transferência assistida"
        confirmText: "Consultar"
        onConfirmed: destination => panel.dialer.consult(destination)
    }

    DestinationDialog {
        id: blindTransfer
        objectName: "transferDialog"
        title: "Transferir para"
        confirmText: "Transferir"
        onConfirmed: destination => panel.dialer.transfer(destination)
    }
}
