import QtQuick
import QtQuick.Controls.Material
import app

Item {
    property ContactBookHandle contactBook
    signal numberSelected(string number)
}
