#pragma once

#include <QFuture>
#include <QPromise>

#include <utility>

#include "channel_result.h"
#include "method_codec.h"

namespace zov {

// The promise behind one call's future. The channel drops a reply callback
// unanswered when its messenger goes away; the last owner of this object is
// that callback, so its destruction is the moment to say the call went
// nowhere. The caller's future therefore always finishes with a result and is
// never left cancelled, which a continuation without onCanceled would miss.
template <typename T>
class PendingChannelCall {
public:
    using ValueReader = ChannelResult<T> (*)(const uiengine::EncodableValue& value);

    explicit PendingChannelCall(ValueReader readValue) : readValue_(readValue) { promise_.start(); }
    ~PendingChannelCall() {
        if (!finished_) finish(ChannelUnavailable{});
    }
    PendingChannelCall(const PendingChannelCall&) = delete;
    PendingChannelCall& operator=(const PendingChannelCall&) = delete;

    QFuture<ChannelResult<T>> future() { return promise_.future(); }

    void answer(const uiengine::MethodReply& reply) {
        switch (reply.kind) {
            case uiengine::MethodReply::Kind::kSuccess:
                finish(readValue_(reply.value));
                return;
            case uiengine::MethodReply::Kind::kError:
                finish(ChannelError{
                    QString::fromStdString(reply.errorCode),
                    reply.errorMessage ? QString::fromStdString(*reply.errorMessage) : QString(),
                    reply.errorDetails});
                return;
            case uiengine::MethodReply::Kind::kNotImplemented:
                finish(ChannelUnavailable{});
                return;
        }
    }

private:
    void finish(ChannelResult<T> result) {
        finished_ = true;
        promise_.addResult(std::move(result));
        promise_.finish();
    }

    ValueReader readValue_;
    QPromise<ChannelResult<T>> promise_;
    bool finished_ = false;
};

}  // namespace zov
