import QtQuick
import QtQuick.Controls.Material
import app

// A dialog's action, with the ring that shows when the keyboard reaches it.
Button {
    id: button

    FocusRing { around: button.background; shown: button.visualFocus; cornerRadius: Theme.radiusSmall }
}
