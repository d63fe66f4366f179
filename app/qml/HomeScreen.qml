import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import app

// The logged-in extension: top bar with the connection chip, the four tabs.
// The dialer lives as long as the screen; the other pages are built afresh
// each time their tab is chosen.
Item {
    id: screen

    property alias extension: home.extension
    signal switchToLogin()

    HomeController {
        id: home
        dialer: dialerPage.controller
        onSwitchToLogin: screen.switchToLogin()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 56
            color: "white"

            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 12
                anchors.rightMargin: 12
                spacing: 10

                Image {
                    Layout.preferredWidth: 56
                    Layout.preferredHeight: 56 * sourceSize.height / Math.max(1, sourceSize.width)
                    source: uiAssetsUrl + "/logo_zov_transparente.png"
                    fillMode: Image.PreserveAspectFit
                    mipmap: true
                    Accessible.name: "ZOV Zivez"
                }
                Label {
                    objectName: "extensionLabel"
                    Layout.fillWidth: true
                    text: "Ramal " + home.extension
                    textFormat: Text.PlainText
                    font.pixelSize: 13
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                ConnectionChip {
                    menuEnabled: !home.changingRegistration
                    onSelected: connect => home.changeRegistration(connect)
                }
            }
            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: 1
                color: "#E1E6EE"
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            Dialer {
                id: dialerPage
                anchors.fill: parent
                visible: home.selectedTab === HomeController.DialerTab
            }
            Loader {
                anchors.fill: parent
                active: home.selectedTab === HomeController.HistoryTab
                sourceComponent: History { history: home.history }
            }
            Loader {
                anchors.fill: parent
                active: home.selectedTab === HomeController.ContactsTab
                sourceComponent: ContactsPage {
                    contactBook: home.contactBook
                    onNumberSelected: number => home.selectNumber(number)
                }
            }
            Loader {
                anchors.fill: parent
                active: home.selectedTab === HomeController.SettingsTab
                sourceComponent: Settings {
                    switchExtensionEnabled: !home.changingRegistration
                    onSwitchExtension: home.switchExtension()
                }
            }
        }

        TabBar {
            id: tabs
            objectName: "tabs"
            Layout.fillWidth: true
            position: TabBar.Footer
            currentIndex: home.selectedTab
            onCurrentIndexChanged: home.selectedTab = currentIndex

            Connections {
                target: home
                function onSelectedTabChanged() { tabs.currentIndex = home.selectedTab }
            }

            Repeater {
                model: [
                    { text: "Discador", glyph: IconGlyphs.dialpad },
                    { text: "Histórico", glyph: IconGlyphs.history },
                    { text: "Contatos", glyph: IconGlyphs.people },
                    { text: "Ajustes", glyph: IconGlyphs.settings }
                ]
                TabButton {
                    required property var modelData
                    text: modelData.text
                    contentItem: Column {
                        spacing: 2
                        Icon {
                            anchors.horizontalCenter: parent.horizontalCenter
                            glyph: modelData.glyph
                            size: 22
                            color: parent.parent.checked ? "#0068B2" : "#5F6B7A"
                        }
                        Label {
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: modelData.text
                            font.pixelSize: 12
                            color: parent.parent.checked ? "#0068B2" : "#5F6B7A"
                        }
                    }
                }
            }
        }
    }
}
