import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import app

// "Acesse seu ramal": extension, password, remember the login, log in.
Item {
    id: screen

    property alias switchingExtension: login.switchingExtension
    signal loggedIn(string extension)

    LoginController {
        id: login
        onLoggedIn: extension => screen.loggedIn(extension)
    }

    component FieldLabel: Label {
        Layout.leftMargin: 34
        Layout.bottomMargin: -14
        font.pixelSize: Theme.fontCaption
        color: Theme.textSecondary
    }

    ScrollView {
        anchors.fill: parent
        contentWidth: availableWidth
        // A control is a focus scope: without this the "Ramal" field's own
        // focus would stop here, and the first keys typed would be lost.
        focus: true

        // Compact enough that the whole form, "Entrar" included, shows in
        // the window without scrolling, also while a message takes the
        // window's foot.
        ColumnLayout {
            width: Math.min(400, parent.width - 2 * Theme.pageMargin)
            x: (parent.width - width) / 2
            spacing: Theme.spacingMedium

            Item { Layout.preferredHeight: Theme.spacingXSmall }

            Image {
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredHeight: 76
                Layout.preferredWidth: 76 * sourceSize.width / Math.max(1, sourceSize.height)
                source: uiAssetsUrl + "/logo_zov_transparente.png" // qmllint disable unqualified
                fillMode: Image.PreserveAspectFit
                smooth: true
                mipmap: true
                Accessible.name: Product.name
            }

            Label {
                Layout.fillWidth: true
                text: "Acesse seu ramal"
                font.bold: true
                font.pixelSize: Theme.fontHeadline
                horizontalAlignment: Text.AlignHCenter
            }

            // Material's fields in this Qt drop their placeholder once
            // something is typed, so each field carries a label above it.
            FieldLabel { text: RegistrationTexts.extensionWord }
            RowLayout {
                Layout.fillWidth: true
                Icon { glyph: IconGlyphs.person; color: Theme.textSecondary }
                ZovTextField {
                    id: extensionField
                    objectName: "extensionField"
                    Layout.fillWidth: true
                    text: login.extension
                    onTextEdited: login.extension = text
                    focus: true
                    Accessible.name: RegistrationTexts.extensionWord
                    KeyNavigation.tab: passwordField
                    Keys.onReturnPressed: passwordField.forceActiveFocus()
                    Keys.onEnterPressed: passwordField.forceActiveFocus()
                }
            }

            FieldLabel { text: "Senha" }
            RowLayout {
                Layout.fillWidth: true
                Icon { glyph: IconGlyphs.lock; color: Theme.textSecondary }
                ZovTextField {
                    id: passwordField
                    objectName: "passwordField"
                    Layout.fillWidth: true
                    text: login.password
                    onTextEdited: login.password = text
                    echoMode: login.obscurePassword ? TextInput.Password : TextInput.Normal
                    passwordCharacter: "•"
                    inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                                      | Qt.ImhSensitiveData | Qt.ImhHiddenText
                    rightPadding: eyeButton.width
                    Accessible.name: "Senha"
                    onAccepted: login.connect()

                    ToolButton {
                        id: eyeButton
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        focusPolicy: Qt.NoFocus
                        contentItem: Icon {
                            glyph: login.obscurePassword ? IconGlyphs.visibility
                                                         : IconGlyphs.visibilityOff
                            color: Theme.textSecondary
                        }
                        Accessible.name: login.obscurePassword ? "Mostrar senha" : "Ocultar senha"
                        onClicked: login.obscurePassword = !login.obscurePassword
                    }
                }
            }

            CheckBox {
                id: rememberBox
                objectName: "rememberBox"
                FocusRing { around: rememberBox.indicator; shown: rememberBox.visualFocus; cornerRadius: Theme.radiusSmall }
                text: "Lembrar ramal e senha"
                checked: login.remember
                enabled: login.controlsEnabled
                onToggled: {
                    login.setRemember(checked)
                    checked = Qt.binding(() => login.remember)
                }
            }

            Button {
                id: enterButton
                objectName: "enterButton"
                FocusRing { around: enterButton.background; shown: enterButton.visualFocus; cornerRadius: Theme.radiusSmall }
                Layout.fillWidth: true
                highlighted: true
                text: login.connecting ? "Conectando..." : "Entrar"
                enabled: login.controlsEnabled
                onClicked: login.connect()
            }
        }
    }
}
