/*
 * Turns each kind of answer, and destruction without one, into a MethodReply and hands it to
 * Answer, which decides whether the sink sees it.
 */
#include "method_result.h"

#include <utility>

namespace uiengine {

MethodResult::MethodResult(Sink sink) : sink_(std::move(sink)) {}

MethodResult::~MethodResult() { NotImplemented(); }

void MethodResult::Success(EncodableValue value) { Answer(MethodReply::Success(std::move(value))); }

void MethodResult::Error(std::string code, std::optional<std::string> message,
                         EncodableValue details) {
    Answer(MethodReply::Error(std::move(code), std::move(message), std::move(details)));
}

void MethodResult::NotImplemented() { Answer(MethodReply::NotImplemented()); }

void MethodResult::Answer(MethodReply reply) {
    if (!answered_) {
        // Set before the sink runs, so an answer given from inside the sink is dropped.
        answered_ = true;
        if (sink_) {
            sink_(reply);
        }
    }
    // A reply may carry the saved password ("readCredentials").
    reply.value.WipeTexts();
}

}  // namespace uiengine
