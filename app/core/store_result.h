#pragma once

#include <QString>

#include <optional>
#include <utility>
#include <variant>

namespace zov {

// How the stores answer. Every file operation runs on a store worker thread
// (a waiting lock must never hold up the UI thread) and answers with a
// QFuture<StoreResult<T>>. A screen reads it with the screens' whenFinished:
//
//     whenFinished(this, book.save(id, name, number),
//                  [this](const std::optional<ContactsResult>& r) { ... });
//
// so the answer reaches the screen on its own thread, and not at all once
// the screen is gone. Qt 6.4 keeps only one continuation per future, which
// the watcher behind whenFinished leaves free. A refused `save`, for one,
// answers with a future that has already finished.
//
// Failures travel as values rather than as exceptions stored in the future:
// the continuation always receives exactly one object and has to look at it,
// so no failure slips past a screen that forgot `onFailed`, and no exception
// ever crosses from a worker thread to the UI thread.
struct StoreError {
    QString message;
};

template <typename T>
class [[nodiscard]] StoreResult {
public:
    StoreResult(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    StoreResult(StoreError error) : state_(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return state_.index() == 0; }
    // Only when ok().
    const T& value() const { return std::get<0>(state_); }
    T& value() { return std::get<0>(state_); }
    // Only when !ok().
    const StoreError& error() const { return std::get<1>(state_); }

private:
    std::variant<T, StoreError> state_;
};

template <>
class [[nodiscard]] StoreResult<void> {
public:
    StoreResult() = default;
    StoreResult(StoreError error) : error_(std::move(error)) {}

    bool ok() const { return !error_.has_value(); }
    const StoreError& error() const { return *error_; }

private:
    std::optional<StoreError> error_;
};

}  // namespace zov
