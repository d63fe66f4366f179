import QtQuick
import QtQuick.Controls.Material
import QtQuick.Templates as T
import app

// A modal dialog over the whole window. Popups shown in the window's overlay
// do not take the look of the screen they belong to, so the softphone's
// colours and type are set here again.
Dialog {
    parent: T.Overlay.overlay
    // On whole pixels: centred at a half pixel, the software renderer draws
    // the edges with a seam.
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? Math.round((parent.height - height) / 2) : 0
    width: Math.min(360, parent ? parent.width - 2 * Theme.pageMargin : 360)
    modal: true
    focus: true

    font.family: "Roboto"
    font.capitalization: Font.MixedCase
    Material.theme: Material.Light
    Material.primary: Theme.brand
    Material.accent: Theme.brand
}
