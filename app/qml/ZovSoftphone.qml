import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import app

// The root of the UI module: the look every screen shares, the one screen on
// show (login or home, replaced, never stacked) and the message bar, which
// belongs to the window so a message outlives the screen that showed it.
Page {
    id: root

    title: Product.name

    // The toolkit's own texts (none are shown today) stay in English; every
    // text of the softphone is written in Portuguese where it is shown.
    // The linter of Qt 6.4 knows no type for the control's locale.
    locale: Qt.locale("en_US") // qmllint disable type
    font.family: "Roboto"
    font.capitalization: Font.MixedCase
    Material.theme: Material.Light
    Material.primary: Theme.brand
    Material.accent: Theme.brand
    Material.background: Theme.background
    background: Rectangle { color: Theme.background }

    // uiAssetsUrl is the host's context property, which qmllint cannot see.
    // qmllint disable unqualified
    FontLoader { source: uiAssetsUrl + "/fonts/Roboto-Regular.ttf" }
    FontLoader { source: uiAssetsUrl + "/fonts/Roboto-Medium.ttf" }
    FontLoader { source: uiAssetsUrl + "/fonts/Roboto-Bold.ttf" }
    FontLoader { source: uiAssetsUrl + "/fonts/MaterialIcons-Regular.ttf" }
    // qmllint enable unqualified

    function showLogin(switchingExtension) {
        screen.setSource(Qt.resolvedUrl("LoginScreen.qml"),
                         { "switchingExtension": switchingExtension })
    }

    function showHome(extension) {
        screen.setSource(Qt.resolvedUrl("HomeScreen.qml"), { "extension": extension })
    }

    // The message takes its own room under the screen, so it never covers a
    // control: the screen gives way while it shows.
    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Loader {
            id: screen
            objectName: "screen"
            Layout.fillWidth: true
            Layout.fillHeight: true
            focus: true
        }

        MessageBar { Layout.fillWidth: true }
    }

    EnterPressesButtons { within: root }

    Connections {
        target: screen.item
        ignoreUnknownSignals: true
        // Replacing the screen from inside its own signal would destroy the
        // sender while it still runs.
        // The linter of Qt 6.4 takes Qt.callLater for a property, not a method.
        function onLoggedIn(extension) { Qt.callLater(root.showHome, extension) } // qmllint disable type
        function onSwitchToLogin() { Qt.callLater(root.showLogin, true) } // qmllint disable type
    }

    Component.onCompleted: showLogin(false)
}
