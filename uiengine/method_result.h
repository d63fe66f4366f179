#pragma once

#include <functional>
#include <optional>
#include <string>

#include "encodable_value.h"
#include "method_codec.h"

namespace uiengine {

// The answer a method-call handler owes to one call. The first answer goes to
// the caller and later ones are ignored; a result destroyed without an answer
// answers "not implemented", so a caller never waits forever for a handler
// that forgot a path.
class MethodResult {
public:
    using Sink = std::function<void(const MethodReply& reply)>;

    // `sink` receives the one answer. Tests can pass their own to watch it.
    explicit MethodResult(Sink sink);
    ~MethodResult();
    MethodResult(const MethodResult&) = delete;
    MethodResult& operator=(const MethodResult&) = delete;

    void Success(EncodableValue value = {});
    void Error(std::string code, std::optional<std::string> message = std::nullopt,
               EncodableValue details = {});
    void NotImplemented();

    bool answered() const { return answered_; }

private:
    void Answer(MethodReply reply);

    Sink sink_;
    bool answered_ = false;
};

}  // namespace uiengine
