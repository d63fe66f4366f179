/*
 * Posts each message and each reply as a queued event on the endpoint that receives it. Send files
 * the reply handler under a fresh id and passes that id along in a PendingReply. Deliver runs on
 * the peer and hands it to the channel's handler. Answering it queues CompleteReply back on the
 * sender, which looks the id up and runs the stored handler once.
 */
#include "binary_messenger.h"

#include <QThread>
#include <utility>

namespace uiengine {

struct PendingReply::State {
    QPointer<BinaryMessenger> sender;
    std::uint64_t replyId = 0;
    bool sent = false;

    void Send(ByteBuffer bytes) {
        // Taken over before the sent check, so that the bytes of a late, ignored reply are wiped
        // too.
        WipedBuffer reply(std::move(bytes));
        if (sent) {
            return;
        }
        sent = true;
        if (BinaryMessenger* target = sender.data()) {
            QMetaObject::invokeMethod(
                target,
                [target, id = replyId, reply = std::move(reply)] {
                    target->CompleteReply(id, reply.bytes());
                },
                Qt::QueuedConnection);
        }
    }

    // Also covers a message whose queued event is discarded: the captured reply dies with it, and
    // a sender that still exists gets the empty answer.
    ~State() { Send({}); }
};

PendingReply::PendingReply(BinaryMessenger* sender, std::uint64_t replyId)
    : state_(std::make_shared<State>()) {
    state_->sender = sender;
    state_->replyId = replyId;
}

void PendingReply::Send(ByteBuffer reply) const {
    if (state_) {
        state_->Send(std::move(reply));
    }
}

BinaryMessenger::BinaryMessenger(QObject* parent) : QObject(parent) {}

BinaryMessenger::~BinaryMessenger() {
    // Dropping a reply handler can run user code (a cancelled future's
    // continuation); it must find this endpoint refusing new work, not half gone.
    closing_ = true;
    // Emptied through a local, so code run by a dying handler finds the member map already empty
    // instead of halfway through its own clear.
    auto pending = std::move(pendingReplies_);
    pendingReplies_.clear();
    pending.clear();
    handlers_.clear();
}

void BinaryMessenger::Send(const std::string& channel, ByteBuffer bytes, ReplyHandler onReply) {
    Q_ASSERT(QThread::currentThread() == thread());
    WipedBuffer message(std::move(bytes));
    BinaryMessenger* peer = peer_.data();
    // onReply is then destroyed uncalled, which is how a waiting future learns that no answer will
    // come.
    if (closing_ || peer == nullptr) {
        return;
    }
    PendingReply reply;
    if (onReply) {
        const std::uint64_t replyId = nextReplyId_++;
        pendingReplies_.emplace(replyId, std::move(onReply));
        reply = PendingReply(this, replyId);
    }
    QMetaObject::invokeMethod(
        peer,
        [peer, channel, message = std::move(message), reply = std::move(reply)] {
            peer->Deliver(channel, message.bytes(), reply);
        },
        Qt::QueuedConnection);
}

void BinaryMessenger::SetMessageHandler(const std::string& channel, MessageHandler handler) {
    if (handler) {
        handlers_[channel] = std::move(handler);
    } else {
        handlers_.erase(channel);
    }
}

void BinaryMessenger::Deliver(const std::string& channel, const ByteBuffer& message,
                              const PendingReply& reply) {
    auto it = handlers_.find(channel);
    if (it == handlers_.end()) {
        reply.Send({});
        return;
    }
    // A copy, because the handler may replace or remove itself while it runs.
    MessageHandler handler = it->second;
    handler(message, reply);
}

void BinaryMessenger::CompleteReply(std::uint64_t replyId, const ByteBuffer& reply) {
    auto it = pendingReplies_.find(replyId);
    if (it == pendingReplies_.end()) {
        return;
    }
    // Moved out and erased before the call: the handler may send again, and an insertion could
    // rehash the map and invalidate the iterator.
    ReplyHandler handler = std::move(it->second);
    pendingReplies_.erase(it);
    handler(reply);
}

Messenger::Messenger(QObject* parent)
    : QObject(parent), host_(new BinaryMessenger(this)), ui_(new BinaryMessenger(this)) {
    host_->peer_ = ui_;
    ui_->peer_ = host_;
}

}  // namespace uiengine
