import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import app

// The registration state as a chip; its menu connects the extension,
// connects it with do not disturb on, or disconnects it. While disabled, the
// menu does not open.
AbstractButton {
    id: chip

    // The menu opens only while this holds; the tooltip shows always.
    property bool menuEnabled: true
    // A HomeController.Status.
    signal selected(int status)

    objectName: "connectionChip"
    hoverEnabled: true
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: 32
    leftPadding: Theme.spacingLarge
    rightPadding: Theme.spacingTiny
    // A click leaves the keyboard where it was; Tab reaches the chip.
    focusPolicy: Qt.TabFocus
    Accessible.name: model.label
    ToolTip.visible: hovered && !menu.visible
    ToolTip.text: "Alterar status do ramal"
    onClicked: if (menuEnabled) menu.open()

    ConnectionChipModel { id: model }

    background: Rectangle {
        radius: height / 2
        color: chip.down ? Theme.fillSelected : Theme.fillSubtle
        border.color: Theme.chipBorder
    }

    FocusRing { around: chip.background; shown: chip.visualFocus; cornerRadius: chip.height / 2 }

    // The label gives way last, when the header is too narrow for all of it.
    contentItem: RowLayout {
        spacing: Theme.spacingXSmall
        Rectangle {
            Layout.preferredWidth: 10
            Layout.preferredHeight: 10
            radius: 5
            color: model.dotColour
        }
        Label {
            Layout.fillWidth: true
            text: model.label
            font.pixelSize: Theme.fontBody
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        Icon { glyph: IconGlyphs.arrowDropDown; size: Theme.iconXSmall; color: Theme.textSecondary }
    }

    // The three states exclude each other: the one in force carries a check
    // mark, without the box of a setting that could be ticked on its own.
    component StateItem: MenuItem {
        id: entry
        required property bool marked
        indicator: Icon {
            x: entry.leftPadding
            y: (entry.height - height) / 2
            visible: entry.marked
            glyph: IconGlyphs.check
            size: Theme.iconSmall
            color: entry.enabled ? Theme.brand : Theme.controlDisabled
        }
        leftPadding: Theme.pageMargin
        // Room for the mark in front of the text, whether shown or not.
        contentItem: Label {
            leftPadding: Theme.iconSmall + Theme.spacingMedium
            text: entry.text
            color: entry.enabled ? entry.Material.foreground : entry.Material.hintTextColor
            verticalAlignment: Text.AlignVCenter
        }
        Accessible.checkable: true
        Accessible.checked: marked
    }

    Menu {
        id: menu
        y: chip.height
        // Off the window's edge, as the header's margin.
        margins: Theme.spacingXLarge
        StateItem {
            text: RegistrationTexts.online
            marked: model.connectChecked
            enabled: model.connectEnabled
            onTriggered: chip.selected(HomeController.Online)
        }
        StateItem {
            text: RegistrationTexts.doNotDisturb
            marked: model.doNotDisturbChecked
            enabled: model.doNotDisturbEnabled
            onTriggered: chip.selected(HomeController.DoNotDisturb)
        }
        StateItem {
            text: RegistrationTexts.offline
            marked: model.disconnectChecked
            enabled: model.disconnectEnabled
            onTriggered: chip.selected(HomeController.Offline)
        }
    }
}
