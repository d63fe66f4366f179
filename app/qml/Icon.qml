import QtQuick
import app

// One glyph of the icon font.
Text {
    property string glyph
    property int size: Theme.iconLarge

    text: glyph
    font.family: IconGlyphs.family
    font.pixelSize: size
    verticalAlignment: Text.AlignVCenter
    horizontalAlignment: Text.AlignHCenter
    Accessible.ignored: true
}
