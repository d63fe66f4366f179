import QtQuick
import app

// Fills the host's window with something to render, so the first frame has
// content, and carries the probe that talks to the host.
Item {
    Rectangle {
        anchors.fill: parent
        color: "#F6F8FB"

        Rectangle {
            anchors.centerIn: parent
            width: parent.width / 2
            height: width
            radius: width / 2
            color: "#0068B2"
        }
    }

    ChannelProbe {
        objectName: "channelProbe"
    }
}
