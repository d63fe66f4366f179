/*
 * Connects a QML singleton to the host through the messenger registered for its engine. The
 * constructor opens the channel, greet() sends a name over it, and a text reply is stored and
 * announced to QML. Without a messenger the channel stays null and greet() does nothing.
 */
#include "host_link.h"

#include <QPointer>

#include "engine_messenger.h"

HostLink* HostLink::create(QQmlEngine*, QJSEngine* jsEngine) {
    return new HostLink(uiengine::UiMessengerForEngine(jsEngine));
}

HostLink::HostLink(uiengine::BinaryMessenger* messenger) {
    if (messenger == nullptr) {
        return;
    }
    channel_ = std::make_unique<uiengine::MethodChannel>(messenger, "zov.softphone/sip");
    // Calls from the host: "echo" answers with its argument; anything else is
    // left unanswered, which the channel turns into "not implemented".
    channel_->SetMethodCallHandler(
        [](const uiengine::MethodCall& call, std::unique_ptr<uiengine::MethodResult> result) {
            if (call.method == "echo") {
                result->Success(call.arguments);
            }
        });
}

void HostLink::greet(const QString& name) {
    if (!channel_) {
        return;
    }
    // The reply comes later, when this object may be gone; QPointer then reads as null.
    QPointer<HostLink> self(this);
    channel_->InvokeMethod("hello", uiengine::EncodableValue(name.toStdString()),
                           [self](const uiengine::MethodReply& reply) {
                               // Null when the reply carries no text, in which case the previous
                               // answer stays.
                               const auto* text = reply.value.GetIf<std::string>();
                               if (self && text) {
                                   self->answer_ = QString::fromStdString(*text);
                                   emit self->answerChanged();
                               }
                           });
}
