#pragma once

#include <QFuture>
#include <QPointer>
#include <functional>
#include <memory>
#include <string>

#include "binary_messenger.h"
#include "encodable_value.h"
#include "method_codec.h"
#include "method_result.h"

namespace uiengine {

// A named channel carrying method calls in the standard codec over one side of
// a messenger. The host and the UI module each make one with the same name on
// their own side; calls one of them invokes reach the handler the other set.
//
// Everything runs on the main thread. Replies and calls always arrive later
// from the event loop, never inside the call that caused them.
class MethodChannel {
public:
    using MethodCallHandler =
        std::function<void(const MethodCall& call, std::unique_ptr<MethodResult> result)>;
    using ReplyCallback = std::function<void(const MethodReply& reply)>;

    MethodChannel(BinaryMessenger* messenger, std::string name);
    // Removes the handler this channel set, so no call reaches it afterwards.
    ~MethodChannel();
    MethodChannel(const MethodChannel&) = delete;
    MethodChannel& operator=(const MethodChannel&) = delete;

    const std::string& name() const { return name_; }

    // An empty handler removes it; calls then get the "not implemented" reply.
    void SetMethodCallHandler(MethodCallHandler handler);

    // Without a callback the other side's answer is ignored (the host's events).
    // When the messenger is destroyed before the answer, the callback is dropped
    // without being called.
    void InvokeMethod(const std::string& method, EncodableValue arguments = {},
                      ReplyCallback onReply = {});
    // The same call as a future; it is cancelled when the answer can never come
    // (the messenger is gone).
    QFuture<MethodReply> InvokeMethodAsync(const std::string& method,
                                           EncodableValue arguments = {});

private:
    QPointer<BinaryMessenger> messenger_;
    std::string name_;
    bool ownsHandler_ = false;
};

}  // namespace uiengine
