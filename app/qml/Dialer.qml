import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import app

// The dialer tab: the dial pad while there is no call, the call panel
// otherwise, in a column at most 300 wide.
Item {
    id: page

    readonly property alias controller: dialer
    // The dial pad's number field, where typed digits belong.
    readonly property Item numberField: pad.field

    function takeFocus() { pad.takeFocus() }

    DialerController { id: dialer }

    Flickable {
        id: flick
        anchors.fill: parent
        contentHeight: column.implicitHeight + 2 * Theme.pageMargin
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: column
            y: Theme.pageMargin
            width: Math.min(300, flick.width - 2 * Theme.pageMargin)
            x: (flick.width - width) / 2

            DialPad {
                id: pad
                Layout.fillWidth: true
                dialer: dialer
                visible: dialer.showsDialPad
                holdFocus: controls.destinationDialogOpen
            }
            CallControls {
                id: controls
                Layout.fillWidth: true
                availableHeight: flick.height - 2 * Theme.pageMargin
                dialer: dialer
                visible: !dialer.showsDialPad
            }
        }
    }
}
