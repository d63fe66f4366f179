pragma ComponentBehavior: Bound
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

        spacing: Theme.spacingTiny

        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.spacingMedium
            Icon {
                glyph: block.microphone ? IconGlyphs.mic : IconGlyphs.volumeUp
                size: Theme.iconSmall
                color: Theme.brand
            }
            Label {
                Layout.fillWidth: true
                text: block.title
                font.pixelSize: Theme.fontBody
                font.bold: true
            }
            Label {
                objectName: block.microphone ? "microphoneLevel" : "speakerLevel"
                text: block.tab.formatLevel(block.level)
                font.pixelSize: Theme.fontBody
            }
        }
        Label {
            id: nameLabel
            Layout.fillWidth: true
            text: block.deviceName !== "" ? block.deviceName : "Dispositivo não identificado"
            textFormat: Text.PlainText
            font.pixelSize: Theme.fontCaption
            color: Theme.textSecondary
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
            from: block.tab.lowestLevel
            to: block.tab.highestLevel
            stepSize: block.tab.levelStep
            snapMode: Slider.SnapAlways
            value: block.level
            Accessible.name: "Volume do " + block.title.toLowerCase()
            FocusRing { around: slider.handle; shown: slider.visualFocus; cornerRadius: slider.handle.width / 2 }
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
        DeviceList {
            objectName: block.microphone ? "microphoneDeviceList" : "speakerDeviceList"
            Layout.fillWidth: true
            choice: block.choice
            names: block.microphone ? block.choice.microphoneNames : block.choice.speakerNames
            hostIndex: block.microphone ? block.choice.microphoneIndex : block.choice.speakerIndex
            Accessible.name: "Dispositivo do " + block.title.toLowerCase()
            onPicked: (index) => block.choice.choose(block.microphone, index)
        }
    }

    // Where an incoming call rings: a speaker of its own, or the one the
    // calls are heard on.
    component RingBlock: ColumnLayout {
        id: ring

        required property AudioDevicesController choice

        spacing: Theme.spacingTiny

        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.spacingMedium
            Icon {
                glyph: IconGlyphs.ring
                size: Theme.iconSmall
                color: Theme.brand
            }
            Label {
                Layout.fillWidth: true
                text: "Toque"
                font.pixelSize: Theme.fontBody
                font.bold: true
            }
        }
        DeviceList {
            objectName: "ringDeviceList"
            Layout.fillWidth: true
            choice: ring.choice
            defaultLabel: "Mesmo do alto-falante"
            names: ring.choice.speakerNames
            hostIndex: ring.choice.ringIndex
            Accessible.name: "Dispositivo do toque"
            onPicked: (index) => ring.choice.chooseRing(index)
        }
    }

    Flickable {
        anchors.fill: parent
        contentHeight: column.implicitHeight + 2 * Theme.pageMargin
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar { id: scrollBar }

        ColumnLayout {
            id: column
            x: Theme.pageMargin
            y: Theme.pageMargin
            // The scroll bar gets a lane of its own at the right: it never
            // covers the level texts.
            width: parent.width - Theme.pageMargin
                   - Math.max(Theme.pageMargin, scrollBar.width + Theme.spacingXSmall)
            spacing: Theme.spacingXLarge

            RowLayout {
                Layout.fillWidth: true
                Label {
                    Layout.fillWidth: true
                    text: "Áudio"
                    font.pixelSize: Theme.fontTitle
                    font.bold: true
                }
                ToolButton {
                    id: refreshButton
                    objectName: "refreshButton"
                    contentItem: Icon {
                        glyph: IconGlyphs.refresh
                        size: Theme.iconSmall
                        color: Theme.control
                    }
                    ToolTip.visible: hovered
                    ToolTip.text: "Atualizar dispositivos"
                    Accessible.name: "Atualizar dispositivos"
                    FocusRing { around: refreshButton.background; shown: refreshButton.visualFocus; cornerRadius: refreshButton.background.width / 2 }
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
                font.pixelSize: Theme.fontCaption
                color: Theme.danger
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
                spacing: Theme.spacingXLarge
                DeviceBlock { Layout.fillWidth: true; tab: controller; choice: devices; microphone: true }
                DeviceBlock { Layout.fillWidth: true; tab: controller; choice: devices; microphone: false }
                RingBlock { Layout.fillWidth: true; choice: devices }
            }

            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: 1
                color: Theme.divider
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
                    font.pixelSize: Theme.fontBody
                    wrapMode: Text.Wrap
                }
                Switch {
                    id: startupSwitch
                    objectName: "startupSwitch"
                    FocusRing { around: startupSwitch.indicator; shown: startupSwitch.visualFocus; cornerRadius: startupSwitch.indicator.height / 2 }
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
                spacing: Theme.spacingXSmall
                Label {
                    height: supportLink.height
                    verticalAlignment: Text.AlignVCenter
                    text: "Suporte Técnico:"
                    font.pixelSize: Theme.fontBody
                    font.bold: true
                }
                Button {
                    id: supportLink
                    objectName: "supportLink"
                    flat: true
                    topInset: 0
                    bottomInset: 0
                    leftPadding: Theme.spacingXSmall
                    rightPadding: Theme.spacingXSmall
                    text: controller.supportPhoneLabel
                    Accessible.role: Accessible.Link
                    Accessible.name: text
                    FocusRing { around: supportLink.background; shown: supportLink.visualFocus; cornerRadius: Theme.radiusSmall }
                    contentItem: Label {
                        text: supportLink.text
                        font.pixelSize: Theme.fontBody
                        font.underline: true
                        color: Theme.brand
                    }
                    background: Rectangle {
                        implicitHeight: 28
                        radius: Theme.radiusSmall
                        color: supportLink.down ? Theme.fillSelected : "transparent"
                    }
                    onClicked: controller.openSupport()
                }
            }

            Label {
                objectName: "versionLine"
                Layout.fillWidth: true
                visible: controller.hasVersion
                text: Product.name + " · versão " + controller.version
                font.pixelSize: Theme.fontCaption
                color: Theme.textSecondary
                wrapMode: Text.Wrap
            }

            PillButton {
                objectName: "switchExtensionButton"
                Layout.fillWidth: true
                enabled: page.switchExtensionEnabled
                text: "Conectar outro ramal"
                Material.foreground: Theme.brand
                onClicked: page.switchExtension()
            }
        }
    }
}
