import QtQuick
import QtQuick.Controls.Material
import app

Item {
    property bool switchExtensionEnabled: true
    signal switchExtension()
}
