// Waiting in the app tests: the one wait, with Qt's events delivered between
// polls (each program's main keeps a QtEventsBetweenPolls), and a channel
// call's answer.
#pragma once

#include <QFuture>

#include <optional>

#include "qt_events.h"

namespace zov::test {

using zov::test::DrainPostedEvents;
using zov::test::WaitUntil;

// The future's result once it finishes; nothing when the deadline passes.
template <typename T>
std::optional<T> await(QFuture<T> future) {
    if (!WaitUntil([&] { return future.isFinished(); })) return std::nullopt;
    return future.result();
}

}  // namespace zov::test
