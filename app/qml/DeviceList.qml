pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material
import app

// A device list of the settings tab: the default entry, then the devices
// the host knows, by name. It shows the host's choice; picking an entry
// asks for it, and the list shows the host's choice again once it answers.
// Device names come from the system: shown as plain text only.
ComboBox {
    id: deviceList

    required property AudioDevicesController choice
    property var names: []
    property int hostIndex
    property string defaultLabel: "Padrão do sistema"
    signal picked(int index)

    visible: choice.loaded
    enabled: !choice.busy
    font.pixelSize: Theme.fontCaption
    model: [deviceList.defaultLabel, ...deviceList.names]
    currentIndex: hostIndex
    FocusRing { around: deviceList.background; shown: deviceList.visualFocus; cornerRadius: Theme.radiusSmall }
    onActivated: (index) => {
        currentIndex = Qt.binding(() => deviceList.hostIndex)
        deviceList.picked(index)
    }
    // The chip's glyph: the style's own arrow, a colour-tinted image,
    // leaves its texture behind in Qt 6.4 (the sanitizer build says so).
    indicator: Icon {
        x: deviceList.width - width - Theme.spacingMedium
        y: (deviceList.height - height) / 2
        glyph: IconGlyphs.arrowDropDown
        size: Theme.iconSmall
        color: Theme.textSecondary
    }
    contentItem: Text {
        leftPadding: Theme.spacingXLarge
        rightPadding: deviceList.indicator.width
        text: deviceList.displayText
        textFormat: Text.PlainText
        font: deviceList.font
        color: deviceList.enabled ? deviceList.Material.foreground : deviceList.Material.hintTextColor
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
    delegate: ItemDelegate {
        id: entry
        required property int index
        required property string modelData
        width: ListView.view ? ListView.view.width : implicitWidth
        highlighted: deviceList.highlightedIndex === entry.index
        contentItem: Text {
            text: entry.modelData
            textFormat: Text.PlainText
            font: deviceList.font
            color: deviceList.Material.foreground
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
        }
    }
}
