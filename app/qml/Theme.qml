pragma Singleton
import QtQuick

// The softphone's look in one place: colours named for their role, and the
// shapes, spacing and type sizes the screens share. Pages take them from
// here and never type a colour of their own.
QtObject {
    // Colours
    readonly property color brand: "#0068B2"
    readonly property color background: "#F6F8FB"
    readonly property color surface: "white"
    readonly property color textOnBrand: "white"
    readonly property color textSecondary: "#5F6B7A"
    readonly property color textTertiary: "#8593A3"
    readonly property color danger: "#B3261E"
    // Glyphs and captions of icon buttons and toggles.
    readonly property color control: "#3A4B5C"
    readonly property color controlDisabled: "#B8C2CE"
    readonly property color divider: "#E1E6EE"
    readonly property color outline: "#7A8899"
    // Outlines at rest or disabled, and a primary button's disabled fill.
    readonly property color outlineMuted: "#C5CED9"
    // A control pressed, or a toggle that is on.
    readonly property color fillSelected: "#E3ECF6"
    readonly property color fillSubtle: "#EEF3F9"
    readonly property color chipBorder: "#D3DDE8"
    readonly property color keyPressed: "#DCE6F2"
    readonly property color messageBar: "#323232"
    readonly property color messageBarText: "white"
    // Around the control the keyboard has reached.
    readonly property color focusRing: brand

    // Shapes
    readonly property int pillHeight: 40
    // The call panel's buttons, which share the content area with the keys.
    readonly property int pillHeightCompact: 36
    readonly property int radiusSmall: 4
    readonly property int radiusMedium: 8
    readonly property int radiusLarge: 10
    readonly property int listRowHeight: 60
    readonly property int focusRingWidth: 2
    // How long a text field's caret blinks after the last key.
    readonly property int caretBlinkSeconds: 10
    // Between a control's edge and its focus ring.
    readonly property int focusRingGap: 2

    // Spacing
    readonly property int spacingTiny: 2
    readonly property int spacingXSmall: 4
    readonly property int spacingSmall: 6
    readonly property int spacingMedium: 8
    readonly property int spacingLarge: 10
    readonly property int spacingXLarge: 12
    // Between a list row's icon and its texts.
    readonly property int rowIconGap: 14
    readonly property int pageMargin: 16

    // Type
    readonly property int fontTiny: 10
    readonly property int fontCaption: 12
    readonly property int fontBody: 13
    readonly property int fontTitle: 15
    readonly property int fontLarge: 18
    readonly property int fontNumber: 20
    readonly property int fontHeadline: 22
    readonly property int iconXSmall: 16
    readonly property int iconSmall: 20
    readonly property int iconMedium: 22
    readonly property int iconLarge: 24
    // The count on a tab's icon; beyond the most shown it reads "99+".
    readonly property int badgeSize: 16
    readonly property int badgeMostShown: 99
}
