import QtQuick
import app

// A number field: whatever is typed or pasted keeps only the characters the
// engine dials (DialableFilter), in order, with the caret where the user left
// it. `edited` follows each change the user made, after the filter.
ZovTextField {
    id: field

    signal edited()

    inputMethodHints: Qt.ImhDialableCharactersOnly
    onTextEdited: {
        const kept = DialableFilter.filter(text, cursorPosition)
        if (kept.text !== text) {
            text = kept.text
            cursorPosition = kept.cursor
        }
        field.edited()
    }
}
