import QtQuick
import QtQuick.Controls.Material
import app

// The softphone's text field: its caret rests after a while without typing.
TextField {
    cursorDelegate: RestingCursor {}
}
