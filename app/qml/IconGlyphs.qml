pragma Singleton
import QtQuick

// Code points of the Material Icons font that the screens draw.
QtObject {
    readonly property string family: "Material Icons"

    readonly property string person: "\ue7fd"
    readonly property string lock: "\ue897"
    readonly property string visibility: "\ue8f4"
    readonly property string visibilityOff: "\ue8f5"
    readonly property string dialpad: "\ue0bc"
    readonly property string history: "\ue889"
    readonly property string people: "\ue7fb"
    readonly property string settings: "\ue8b8"
    readonly property string backspace: "\ue14a"
    readonly property string call: "\ue0b0"
    readonly property string callMade: "\ue0b2"
    readonly property string callReceived: "\ue0b5"
    readonly property string callMissed: "\ue0b4"
    readonly property string callMissedOutgoing: "\ue0e4"
    readonly property string personAdd: "\ue7fe"
    readonly property string moreVert: "\ue5d4"
    readonly property string mic: "\ue029"
    readonly property string micOff: "\ue02b"
    readonly property string volumeUp: "\ue050"
    readonly property string ring: "\ue7f4"
    readonly property string refresh: "\ue5d5"
    readonly property string arrowDropDown: "\ue5c5"
    readonly property string check: "\ue5ca"
    readonly property string search: "\ue8b6"
}
