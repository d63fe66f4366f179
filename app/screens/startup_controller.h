#pragma once

#include <QObject>
#include <QQmlEngine>

namespace zov {

// "Iniciar com o sistema" on the settings tab: whether the host has an entry
// that starts the program hidden in the tray at sign-in, and switching it.
// The switch shows the entry as the host last reported it; a change that
// fails is announced and the entry read again.
class StartupController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool enabled READ enabled NOTIFY changed)
    // The host has answered at least once.
    Q_PROPERTY(bool known READ known NOTIFY changed)

public:
    explicit StartupController(QObject* parent = nullptr);

    bool enabled() const { return enabled_; }
    bool known() const { return known_; }

    Q_INVOKABLE void load();
    Q_INVOKABLE void setEnabled(bool enabled);

signals:
    void changed();

private:
    void show(bool enabled);

    bool enabled_ = false;
    bool known_ = false;
};

}  // namespace zov
