#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include "sip_gateway.h"

namespace zov {

// The device lists under the settings tab's microphone, speaker and ring
// blocks. Each list starts with the default (index 0: the system's device;
// for the ring, the speaker in use), then the devices the host knows for that
// direction, by name (the ring's are the speakers); choosing one applies it
// at once.
class AudioDevicesController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // A listing has come in at least once and the last one did not fail.
    Q_PROPERTY(bool loaded READ loaded NOTIFY devicesChanged)
    // The names after the default entry, which the QML names itself.
    Q_PROPERTY(QStringList microphoneNames READ microphoneNames NOTIFY devicesChanged)
    Q_PROPERTY(QStringList speakerNames READ speakerNames NOTIFY devicesChanged)
    Q_PROPERTY(int microphoneIndex READ microphoneIndex NOTIFY devicesChanged)
    Q_PROPERTY(int speakerIndex READ speakerIndex NOTIFY devicesChanged)
    Q_PROPERTY(int ringIndex READ ringIndex NOTIFY devicesChanged)
    // A choice is on its way to the host.
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)

public:
    explicit AudioDevicesController(QObject* parent = nullptr);

    bool loaded() const { return loaded_; }
    QStringList microphoneNames() const { return microphones_.names; }
    QStringList speakerNames() const { return speakers_.names; }
    int microphoneIndex() const { return microphones_.chosen; }
    int speakerIndex() const { return speakers_.chosen; }
    int ringIndex() const { return ring_.chosen; }
    bool busy() const { return busy_; }

    Q_INVOKABLE void load();
    // index 0 is the system's default, n the n-th listed device.
    Q_INVOKABLE void choose(bool microphone, int index);
    Q_INVOKABLE void chooseRing(int index);

signals:
    void devicesChanged();
    void busyChanged();
    // The host took a choice: what the settings show in use has changed.
    void chosen();

private:
    struct Direction {
        QStringList ids;
        QStringList names;
        int chosen = 0;
        // The host keeps a device that is not listed now (unplugged): the
        // list shows the default, which is what plays, yet choosing the
        // default must still be sent, or the old device comes back with it.
        bool chosenMissing = false;
    };
    static Direction directionFrom(const QVariantMap& reply, const char* list, const char* choice);
    void choose(const Direction& direction, AudioDevice device, int index);
    void setBusy(bool busy);

    Direction microphones_;
    Direction speakers_;
    Direction ring_;
    bool loaded_ = false;
    bool busy_ = false;
};

}  // namespace zov
