#pragma once

#include <QString>

#include <type_traits>
#include <utility>
#include <variant>

#include "encodable_value.h"

namespace zov {

// The host answered with an error reply.
struct ChannelError {
    QString code;
    QString message;  // null when the reply carried none
    uiengine::EncodableValue details;

    friend bool operator==(const ChannelError&, const ChannelError&) = default;
};

// Nobody served the call: no channel, no handler on the host's side, a "not
// implemented" reply, or an answer that can never come because the messenger
// went away.
struct ChannelUnavailable {
    friend bool operator==(const ChannelUnavailable&, const ChannelUnavailable&) = default;
};

// How a call on the channel ends: the reply's value, or one of the two
// failures, which callers tell apart because the screens treat them
// differently. Failures travel as values for the reasons given in
// store_result.h: exactly one object reaches the continuation, and it has to
// be looked at.
//
//     whenFinished(this, gateway.hold(),
//                  [this](const std::optional<ChannelResult<void>>& r) { ... });
//
// ChannelResult<void> carries no value.
template <typename T>
class [[nodiscard]] ChannelResult {
public:
    using Value = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

    ChannelResult() requires std::is_void_v<T> : state_(std::in_place_index<0>) {}
    ChannelResult(Value value) : state_(std::in_place_index<0>, std::move(value)) {}
    ChannelResult(ChannelError error) : state_(std::in_place_index<1>, std::move(error)) {}
    ChannelResult(ChannelUnavailable) : state_(std::in_place_index<2>) {}

    bool ok() const { return state_.index() == 0; }
    // Only when ok().
    const Value& value() const requires(!std::is_void_v<T>) { return std::get<0>(state_); }
    // Null unless the host answered with an error reply.
    const ChannelError* error() const { return std::get_if<1>(&state_); }
    bool unavailable() const { return state_.index() == 2; }

    friend bool operator==(const ChannelResult&, const ChannelResult&) = default;

private:
    std::variant<Value, ChannelError, ChannelUnavailable> state_;
};

}  // namespace zov
