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
                                                                        PendingReply reply) {
        DecodeResult<MethodCall> call = DecodeMethodCall(message);
        if (!call) {
            // No handler can understand bytes that are not a method call, so
            // the caller hears what it hears from a channel without one.
            reply.Send({});
            return;
        }
        handler(call.value(), std::make_unique<MethodResult>([reply](const MethodReply& answer) {
                    reply.Send(EncodeReply(answer));
                }));
    });
}

void MethodChannel::InvokeMethod(const std::string& method, EncodableValue arguments,
                                 ReplyCallback onReply) {
    if (!messenger_) {
        return;
    }
    ByteBuffer message = EncodeMethodCall(MethodCall{method, std::move(arguments)});
    if (!onReply) {
        messenger_->Send(name_, std::move(message));
        return;
    }
    messenger_->Send(name_, std::move(message),
                     [onReply = std::move(onReply)](const ByteBuffer& bytes) {
                         DecodeResult<MethodReply> reply = DecodeReply(bytes);
                         // An answer that cannot be read is no answer: the caller
                         // treats it like a channel nobody serves.
                         onReply(reply ? reply.value() : MethodReply::NotImplemented());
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
