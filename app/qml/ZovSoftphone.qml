import QtQuick
import QtQuick.Controls.Material
import app

// The root of the UI module: the look every screen shares, the one screen on
// show (login or home, replaced, never stacked) and the message bar, which
// belongs to the window so a message outlives the screen that showed it.
Page {
    id: root

    title: "ZOV Zivez"

    // The toolkit's own texts (none are shown today) stay in English; every
    // text of the softphone is written in Portuguese where it is shown.
    locale: Qt.locale("en_US")
    font.family: "Roboto"
    font.capitalization: Font.MixedCase
    Material.theme: Material.Light
    Material.primary: "#0068B2"
    Material.accent: "#0068B2"
    Material.background: "#F6F8FB"
    background: Rectangle { color: "#F6F8FB" }

    FontLoader { source: uiAssetsUrl + "/fonts/Roboto-Regular.ttf" }
    FontLoader { source: uiAssetsUrl + "/fonts/Roboto-Medium.ttf" }
    FontLoader { source: uiAssetsUrl + "/fonts/Roboto-Bold.ttf" }
    FontLoader { source: uiAssetsUrl + "/fonts/MaterialIcons-Regular.ttf" }

    function showLogin(switchingExtension) {
        screen.setSource(Qt.resolvedUrl("LoginScreen.qml"),
                         { "switchingExtension": switchingExtension })
    }

    function showHome(extension) {
        screen.setSource(Qt.resolvedUrl("HomeScreen.qml"), { "extension": extension })
    }

    Loader {
        id: screen
        objectName: "screen"
        anchors.fill: parent
        focus: true
    }

    Connections {
        target: screen.item
        ignoreUnknownSignals: true
        // Replacing the screen from inside its own signal would destroy the
        // sender while it still runs.
        function onLoggedIn(extension) { Qt.callLater(root.showHome, extension) }
        function onSwitchToLogin() { Qt.callLater(root.showLogin, true) }
    }

    MessageBar {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        z: 10
    }

    Component.onCompleted: showLogin(false)
}
