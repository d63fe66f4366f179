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
        windowActive: screen.Window.active
        onSwitchToLogin: screen.switchToLogin()
    }

    DialKeyRoute {
        field: dialerPage.numberField
        active: home.selectedTab === HomeController.DialerTab && dialerPage.controller.showsDialPad
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 56
            color: Theme.surface

            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: Theme.spacingMedium
                anchors.rightMargin: Theme.spacingMedium
                spacing: Theme.spacingSmall

                Image {
                    Layout.preferredWidth: 56
                    Layout.preferredHeight: 56 * sourceSize.height / Math.max(1, sourceSize.width)
                    source: uiAssetsUrl + "/logo_zov_transparente.png" // qmllint disable unqualified
                    fillMode: Image.PreserveAspectFit
                    mipmap: true
                    Accessible.name: Product.name
                }
                // The extension always shows in full; the chip gives way.
                Label {
                    objectName: "extensionLabel"
                    Layout.fillWidth: true
                    Layout.minimumWidth: implicitWidth
                    text: RegistrationTexts.extensionWord + " " + home.extension
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.fontBody
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                ConnectionChip {
                    Layout.fillWidth: true
                    Layout.maximumWidth: implicitWidth
                    menuEnabled: !home.changingRegistration
                    onSelected: status => home.chooseStatus(status)
                }
            }
            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: 1
                color: Theme.divider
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
            // The loaders make their pages in this screen's context, where
            // `home` is. The linter of Qt 6.4 cannot tell, and the pragma that
            // would tell it (ComponentBehavior: Bound) keeps a Loader from
            // making them.
            // qmllint disable unqualified
            Loader {
                anchors.fill: parent
                active: home.selectedTab === HomeController.HistoryTab
                sourceComponent: History {
                    historyLoad: home.historyLoad
                    contactBook: home.contactBook
                    onCallRequested: number => home.callNumber(number)
                }
            }
            Loader {
                anchors.fill: parent
                active: home.selectedTab === HomeController.ContactsTab
                sourceComponent: ContactsPage {
                    contactBook: home.contactBook
                    onNumberSelected: number => home.selectNumber(number)
                    onCallRequested: number => home.callNumber(number)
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
            // qmllint enable unqualified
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
                    id: tab
                    required property var modelData
                    required property int index
                    readonly property color foreground: checked ? Theme.brand : Theme.textSecondary
                    text: modelData.text
                    // A click leaves the keyboard where it was: typed digits
                    // still reach the number field.
                    focusPolicy: Qt.TabFocus
                    // qmllint disable unqualified
                    onClicked: if (index === HomeController.DialerTab) dialerPage.takeFocus()
                    // qmllint enable unqualified
                    FocusRing { around: tab.background; shown: tab.visualFocus; cornerRadius: Theme.radiusSmall }
                    contentItem: Column {
                        spacing: Theme.spacingTiny
                        Icon {
                            anchors.horizontalCenter: parent.horizontalCenter
                            glyph: tab.modelData.glyph
                            size: Theme.iconMedium
                            color: tab.foreground

                            // The calls missed since the history was last
                            // opened, on the history tab's icon.
                            CountBadge {
                                objectName: "missedCallsBadge"
                                x: parent.width - width / 2
                                y: -height / 3
                                // qmllint disable unqualified
                                count: tab.index === HomeController.HistoryTab ? home.missedCalls : 0
                                spokenText: home.missedCallsText
                                // qmllint enable unqualified
                            }
                        }
                        Label {
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: tab.modelData.text
                            font.pixelSize: Theme.fontCaption
                            color: tab.foreground
                        }
                    }
                }
            }
        }
    }
}
