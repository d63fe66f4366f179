#pragma once

#include <QObject>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "byte_stream.h"

// How messages travel between the host and the UI module.
//
// Both sides live on the main thread: Qt Quick must run there, so the host's
// window, its 20 ms event pump, the channel handler and the whole UI module
// share one event loop. If a send called the other side's handler directly,
// the host's handler could run in the middle of a QML binding that issued a
// call, a UI handler could run inside the host's pump while it walks the SIP
// engine's state, and a reply could reach a screen before the call that asked
// for it had even returned. Each side would have to be re-entrant against the
// other, which neither is written to be.
//
// So every message and every reply is posted as its own event on the event
// loop (a queued invocation on the receiving endpoint) and runs only after the
// code that sent it has returned to the loop. A call never answers inside the
// send; events from one side arrive in the order they were sent, because Qt
// delivers posted events to one receiver in posting order; and the host's code
// stays single-threaded and never nested inside the UI's.
//
// Values cross as encoded bytes only, never as shared objects: the sender
// encodes when it sends and the receiver decodes when the event runs, as
// between two separate runtimes. Nothing a side keeps can be changed by the other.
//
// Lifetime: events are posted to the receiving endpoint object, so Qt discards
// the ones still queued when that endpoint is destroyed; a reply remembers its
// sender through a QPointer and is dropped if the sender is gone. Destroying the
// messenger therefore drops whatever was in flight without touching freed memory.
// A message handler that never answers still produces exactly one reply: the
// empty "not implemented" one, sent when the last copy of its PendingReply dies.

namespace uiengine {

class BinaryMessenger;

// The single answer owed to one delivered message. Copies share the answer:
// the first Send wins, later ones are ignored, and when the last copy goes
// away without an answer the empty reply is sent for it.
class PendingReply {
public:
    // Owes nothing: the sender asked for no reply.
    PendingReply() = default;

    void Send(ByteBuffer reply) const;

private:
    friend class BinaryMessenger;
    struct State;
    PendingReply(BinaryMessenger* sender, std::uint64_t replyId);

    std::shared_ptr<State> state_;
};

// One side's end of the connection. Messages sent here are delivered to the
// handler the other side set for the same channel name.
class BinaryMessenger : public QObject {
    Q_OBJECT

public:
    // The reply's bytes; empty for "not implemented".
    using ReplyHandler = std::function<void(const ByteBuffer& reply)>;
    using MessageHandler = std::function<void(const ByteBuffer& message, PendingReply reply)>;

    ~BinaryMessenger() override;

    // Without a reply handler the other side's answer is not even posted back.
    void Send(const std::string& channel, ByteBuffer message, ReplyHandler onReply = {});
    // An empty handler removes the channel's handler; messages to a channel
    // without one get the empty reply.
    void SetMessageHandler(const std::string& channel, MessageHandler handler);

private:
    friend class Messenger;
    friend class PendingReply;
    explicit BinaryMessenger(QObject* parent);

    void Deliver(const std::string& channel, const ByteBuffer& message, const PendingReply& reply);
    void CompleteReply(std::uint64_t replyId, const ByteBuffer& reply);

    QPointer<BinaryMessenger> peer_;
    std::unordered_map<std::string, MessageHandler> handlers_;
    std::unordered_map<std::uint64_t, ReplyHandler> pendingReplies_;
    std::uint64_t nextReplyId_ = 1;
    bool closing_ = false;
};

// The connection between the host and the UI module: two endpoints wired to
// each other. The view controller owns one; tests can make their own.
class Messenger : public QObject {
    Q_OBJECT

public:
    explicit Messenger(QObject* parent = nullptr);

    BinaryMessenger& HostSide() { return *host_; }
    BinaryMessenger& UiSide() { return *ui_; }

private:
    BinaryMessenger* host_;
    BinaryMessenger* ui_;
};

}  // namespace uiengine
