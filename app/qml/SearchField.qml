import QtQuick
import app

// The search over a tab's list, with the words both lists' searches share:
// the field's own and what the list says when nothing matches.
ZovTextField {
    id: field

    readonly property string noResultsText: "Nenhum resultado"

    placeholderText: "Buscar"
    leftPadding: Theme.iconSmall + Theme.spacingMedium
    inputMethodHints: Qt.ImhNoPredictiveText
    selectByMouse: true

    Icon {
        anchors.verticalCenter: parent.verticalCenter
        glyph: IconGlyphs.search
        size: Theme.iconSmall
        color: field.activeFocus ? Theme.brand : Theme.textSecondary
    }
}
