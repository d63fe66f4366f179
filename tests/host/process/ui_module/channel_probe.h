// The test module's end of the channel "zov.softphone/sip", found the way the
// product's module finds it: through the QML engine that created it, without
// linking the host.
//
// It appends one line per observation to the file named by ZOV_TEST_UI_LOG,
// each starting with the wall-clock time in microseconds since 1970, so a
// script can set it against the moment it started the process:
//
//   <us> started <start arguments as a JSON array>
//   <us> event <name> <argument as JSON>
//   <us> reply <method> success <value as JSON>
//   <us> reply <method> error <code>
//   <us> reply <method> notImplemented
//   <us> frame                      (the first frame shown on screen)
//
// ZOV_TEST_UI_CALLS lists calls to send, separated by ';', each "method" or
// "method=<JSON argument>". The first goes out once the first event has
// arrived, so its effect on the events shows apart from the host's first
// tick; each later one waits for the previous reply, because "register" only
// works once "initialize" has succeeded.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QFile>
#include <QQuickItem>
#include <QStringList>
#include <memory>

#include "method_channel.h"

class ChannelProbe : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit ChannelProbe(QQuickItem* parent = nullptr);
    ~ChannelProbe() override;

protected:
    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData& data) override;

private:
    void Log(qint64 micros, const QString& text);
    void SendNextCall();
    void WatchFirstFrame(QQuickWindow* window);

    std::unique_ptr<uiengine::MethodChannel> channel_;
    QFile log_;
    QStringList pendingCalls_;
    QMetaObject::Connection frameConnection_;
    bool frameSeen_ = false;
    bool callsStarted_ = false;
};
