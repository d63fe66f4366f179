import QtQuick
import app

// A text field's caret that blinks for a while after the last key, then
// stays lit until the next one, as GTK's does: a caret blinking for ever
// redraws the window twice a second for as long as a field has the focus,
// also while nobody types.
Rectangle {
    id: cursor

    // The field this caret belongs to: a cursor delegate's parent.
    readonly property TextInput field: parent as TextInput
    readonly property bool shown: field !== null && field.activeFocus && !field.readOnly
                                  && field.selectionStart === field.selectionEnd
    property bool blinking: false
    property int blinkMilliseconds: Theme.caretBlinkSeconds * 1000

    function wake() {
        opacity = 1
        blinking = shown
        rest.restart()
    }

    width: 2
    color: Theme.brand
    visible: shown
    onShownChanged: wake()

    Connections {
        target: cursor.field
        function onCursorPositionChanged() { cursor.wake() }
        function onTextChanged() { cursor.wake() }
    }
    Timer {
        // The desktop's own blink rate; the linter of Qt 6.4 knows no type for it.
        interval: Qt.styleHints.cursorFlashTime / 2 // qmllint disable
        running: cursor.blinking && interval > 0
        repeat: true
        onTriggered: cursor.opacity = cursor.opacity > 0 ? 0 : 1
    }
    Timer {
        id: rest
        interval: cursor.blinkMilliseconds
        onTriggered: {
            cursor.blinking = false
            cursor.opacity = 1
        }
    }
}
