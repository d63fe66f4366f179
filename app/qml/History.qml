import QtQuick
import QtQuick.Controls.Material
import app

Item {
    property HistoryLoad history
}
