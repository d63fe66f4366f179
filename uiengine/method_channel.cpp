#include "method_channel.h"

#include <QPromise>
#include <utility>

namespace uiengine {

MethodChannel::MethodChannel(BinaryMessenger* messenger, std::string name)
    : messenger_(messenger), name_(std::move(name)) {}

MethodChannel::~MethodChannel() {
    if (ownsHandler_ && messenger_) {
        messenger_->SetMessageHandler(name_, nullptr);
    }
}

void MethodChannel::SetMethodCallHandler(MethodCallHandler handler) {
    if (!messenger_) {
        return;
    }
    ownsHandler_ = static_cast<bool>(handler);
    if (!handler) {
        messenger_->SetMessageHandler(name_, nullptr);
        return;
    }
    messenger_->SetMessageHandler(name_, [handler = std::move(handler)](const ByteBuffer& message,
                                                                        const PendingReply& reply) {
        DecodeResult<MethodCall> decoded = DecodeMethodCall(message);
        if (!decoded) {
            // No handler can understand bytes that are not a method call, so
            // the caller hears what it hears from a channel without one.
            reply.Send({});
            return;
        }
        MethodCall call = std::move(decoded).value();
        handler(call, std::make_unique<MethodResult>(
                          [reply](const MethodReply& answer) { reply.Send(EncodeReply(answer)); }));
        // The arguments may hold a password ("register", "saveCredentials").
        call.arguments.WipeTexts();
    });
}

void MethodChannel::InvokeMethod(const std::string& method, EncodableValue arguments,
                                 ReplyCallback onReply) {
    if (!messenger_) {
        return;
    }
    MethodCall call{method, std::move(arguments)};
    ByteBuffer message = EncodeMethodCall(call);
    call.arguments.WipeTexts();
    if (!onReply) {
        messenger_->Send(name_, std::move(message));
        return;
    }
    messenger_->Send(name_, std::move(message),
                     [onReply = std::move(onReply)](const ByteBuffer& bytes) {
                         DecodeResult<MethodReply> decoded = DecodeReply(bytes);
                         // An answer that cannot be read is no answer: the caller
                         // treats it like a channel nobody serves.
                         MethodReply reply =
                             decoded ? std::move(decoded).value() : MethodReply::NotImplemented();
                         onReply(reply);
                         // It may hold the saved password ("readCredentials").
                         reply.value.WipeTexts();
                     });
}

QFuture<MethodReply> MethodChannel::InvokeMethodAsync(const std::string& method,
                                                      EncodableValue arguments) {
    // Shared because the reply callback must be copyable; when the callback is
    // dropped unanswered, the promise's destructor cancels the future.
    auto promise = std::make_shared<QPromise<MethodReply>>();
    QFuture<MethodReply> future = promise->future();
    promise->start();
    InvokeMethod(method, std::move(arguments), [promise](const MethodReply& reply) {
        promise->addResult(reply);
        promise->finish();
    });
    return future;
}

}  // namespace uiengine
