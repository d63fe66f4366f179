import QtQuick
import ZovUiTest

Item {
    objectName: "testRoot"
    property var startArguments: uiStartArguments
    property url assetsUrl: uiAssetsUrl
    property bool linked: HostLink.connected
    property string hostAnswer: HostLink.answer

    Rectangle {
        anchors.fill: parent
        color: "#0068B2"
    }

    Component.onCompleted: HostLink.greet("ui")
}
