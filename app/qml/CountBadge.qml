import QtQuick
import QtQuick.Controls.Material
import app

// A count on an icon, such as the calls missed since the history was last
// opened; nothing shows for 0. A screen reader hears `spokenText` ("2
// chamadas perdidas") rather than the bare number.
Rectangle {
    id: badge

    property int count: 0
    property string spokenText

    visible: count > 0
    height: Theme.badgeSize
    width: Math.max(height, number.implicitWidth + 2 * Theme.spacingXSmall)
    radius: height / 2
    color: Theme.danger

    Label {
        id: number
        anchors.centerIn: parent
        text: badge.count > Theme.badgeMostShown ? Theme.badgeMostShown + "+" : badge.count
        font.pixelSize: Theme.fontTiny
        font.bold: true
        color: Theme.textOnBrand
        Accessible.name: badge.spokenText
    }
}
