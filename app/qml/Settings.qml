import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import app

// Audio devices and levels, the support link, the version and the way out
// to another extension.
Item {
    id: page

    property bool switchExtensionEnabled: true
    signal switchExtension()

    SettingsController { id: controller }
    AudioDevicesController {
        id: devices
        // The device named above each list is the one in use.
        onChosen: controller.load()
    }
    Component.onCompleted: {
        controller.load()
        devices.load()
    }

    component DeviceBlock: ColumnLayout {
        id: block

        // Inline components do not see the page's ids.
        required property SettingsController tab
        required property AudioDevicesController choice
        required property bool microphone
        readonly property string title: microphone ? "Microfone" : "Alto-falante"
        readonly property string deviceName: microphone ? block.tab.microphoneName
                                                        : block.tab.speakerName
        readonly property real level: microphone ? block.tab.microphoneLevel
                                                 : block.tab.speakerLevel

        spacing: 2

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Icon {
                glyph: block.microphone ? IconGlyphs.mic : IconGlyphs.volumeUp
                size: 20
                color: "#0068B2"
            }
            Label {
                Layout.fillWidth: true
                text: block.title
                font.pixelSize: 13
                font.bold: true
            }
            Label {
                objectName: block.microphone ? "microphoneLevel" : "speakerLevel"
                text: block.tab.formatLevel(block.level)
                font.pixelSize: 13
            }
        }
        Label {
            id: nameLabel
            Layout.fillWidth: true
            text: block.deviceName !== "" ? block.deviceName : "Dispositivo não identificado"
            textFormat: Text.PlainText
            font.pixelSize: 12
            color: "#5F6B7A"
            elide: Text.ElideRight
            maximumLineCount: 1
            HoverHandler { id: nameHover }
            PlainToolTip {
                objectName: block.microphone ? "microphoneNameTip" : "speakerNameTip"
                visible: nameHover.hovered && block.deviceName !== ""
                text: nameLabel.text
            }
        }
        Slider {
            id: slider
            objectName: block.microphone ? "microphoneSlider" : "speakerSlider"
            Layout.fillWidth: true
            from: -30
            to: 6
            stepSize: 1
            snapMode: Slider.SnapAlways
            value: block.level
            Accessible.name: "Volume do " + block.title.toLowerCase()
            onMoved: {
                block.tab.setLevel(block.microphone, value)
                // Keys and the wheel move it without a press: each step ends
                // there.
                if (!pressed) block.tab.saveGain(block.microphone, value)
            }
            onPressedChanged: if (!pressed) block.tab.saveGain(block.microphone, value)

            ToolTip {
                parent: slider.handle
                visible: slider.pressed
                text: block.tab.formatLevel(slider.value)
            }
        }
        // Device names come from the system: shown as plain text only.
        ComboBox {
            id: deviceList
            objectName: block.microphone ? "microphoneDeviceList" : "speakerDeviceList"
            readonly property int hostIndex: block.microphone ? block.choice.microphoneIndex
                                                              : block.choice.speakerIndex
            Layout.fillWidth: true
            visible: block.choice.loaded
            enabled: !block.choice.busy
            font.pixelSize: 12
            model: ["Padrão do sistema"].concat(block.microphone ? block.choice.microphoneNames
                                                                 : block.choice.speakerNames)
            currentIndex: hostIndex
            Accessible.name: "Dispositivo do " + block.title.toLowerCase()
            onActivated: (index) => {
                // Shows the host's choice again once it answers.
                currentIndex = Qt.binding(() => deviceList.hostIndex)
                block.choice.choose(block.microphone, index)
            }
            // The chip's glyph: the style's own arrow, a colour-tinted image,
            // leaves its texture behind in Qt 6.4 (the sanitizer build says so).
            indicator: Icon {
                x: deviceList.width - width - 8
                y: (deviceList.height - height) / 2
                glyph: IconGlyphs.arrowDropDown
                size: 20
                color: "#5F6B7A"
            }
            contentItem: Text {
                leftPadding: 12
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
    }

    Flickable {
        anchors.fill: parent
        contentHeight: column.implicitHeight + 32
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: column
            x: 16
            y: 16
            width: parent.width - 32
            spacing: 12

            RowLayout {
                Layout.fillWidth: true
                Label {
                    Layout.fillWidth: true
                    text: "Áudio"
                    font.pixelSize: 15
                    font.bold: true
                }
                ToolButton {
                    id: refreshButton
                    objectName: "refreshButton"
                    contentItem: Icon {
                        glyph: IconGlyphs.refresh
                        size: 20
                        color: "#3A4B5C"
                    }
                    ToolTip.visible: hovered
                    ToolTip.text: "Atualizar dispositivos"
                    Accessible.name: "Atualizar dispositivos"
                    onClicked: {
                        controller.load()
                        devices.load()
                    }
                }
            }

            Label {
                objectName: "audioFailure"
                Layout.fillWidth: true
                visible: controller.loadFailed
                text: "Não foi possível consultar os dispositivos de áudio."
                font.pixelSize: 12
                color: "#B3261E"
                wrapMode: Text.Wrap
            }
            BusyIndicator {
                Layout.alignment: Qt.AlignHCenter
                visible: !controller.loadFailed && !controller.loaded
                running: visible
            }
            ColumnLayout {
                Layout.fillWidth: true
                visible: !controller.loadFailed && controller.loaded
                spacing: 12
                DeviceBlock { Layout.fillWidth: true; tab: controller; choice: devices; microphone: true }
                DeviceBlock { Layout.fillWidth: true; tab: controller; choice: devices; microphone: false }
            }

            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: 1
                color: "#E1E6EE"
            }

            // Start at sign-in, hidden in the tray.
            RowLayout {
                Layout.fillWidth: true
                StartupController {
                    id: startup
                    Component.onCompleted: load()
                }
                Label {
                    id: startupLabel
                    Layout.fillWidth: true
                    text: "Iniciar com o sistema"
                    font.pixelSize: 13
                    wrapMode: Text.Wrap
                }
                Switch {
                    objectName: "startupSwitch"
                    enabled: startup.known
                    checked: startup.enabled
                    Accessible.name: startupLabel.text
                    onToggled: {
                        startup.setEnabled(checked)
                        // A toggle replaces the binding; the controller decides.
                        checked = Qt.binding(() => startup.enabled)
                    }
                }
            }

            Flow {
                Layout.fillWidth: true
                spacing: 4
                Label {
                    height: supportLink.height
                    verticalAlignment: Text.AlignVCenter
                    text: "Suporte Técnico:"
                    font.pixelSize: 13
                    font.bold: true
                }
                Button {
                    id: supportLink
                    objectName: "supportLink"
                    flat: true
                    topInset: 0
                    bottomInset: 0
                    leftPadding: 4
                    rightPadding: 4
                    text: controller.supportPhoneLabel
                    Accessible.role: Accessible.Link
                    Accessible.name: text
                    contentItem: Label {
                        text: supportLink.text
                        font.pixelSize: 13
                        font.underline: true
                        color: "#0068B2"
                    }
                    background: Rectangle {
                        implicitHeight: 28
                        radius: 4
                        color: supportLink.down ? "#E3ECF6" : "transparent"
                    }
                    onClicked: controller.openSupport()
                }
            }

            Label {
                objectName: "versionLine"
                Layout.fillWidth: true
                visible: controller.hasVersion
                text: "ZOV Zivez · versão " + controller.version
                font.pixelSize: 12
                color: "#5F6B7A"
                wrapMode: Text.Wrap
            }

            Button {
                id: switchButton
                objectName: "switchExtensionButton"
                Layout.fillWidth: true
                flat: true
                enabled: page.switchExtensionEnabled
                text: "Conectar outro ramal"
                Material.foreground: "#0068B2"
                background: Rectangle {
                    implicitHeight: 40
                    radius: 20
                    color: switchButton.down ? "#E3ECF6" : "transparent"
                    border.color: switchButton.enabled ? "#7A8899" : "#C5CED9"
                }
                onClicked: page.switchExtension()
            }
        }
    }
}
