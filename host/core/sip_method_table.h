// The host's operation for each method of the contract's list, one entry a
// method: the handler finds a call's operation here, and a method the list
// holds without an operation, or the reverse, does not build.
#pragma once

#include <string_view>

#include "method_codec.h"
#include "method_result.h"
#include "sip_channel_handler.h"

namespace host {

// Answers the call exactly once before it returns.
using SipMethodHandler = void (*)(SipHandlerContext& context, const uiengine::MethodCall& call,
                                  uiengine::MethodResult& result);

// Null for a name the contract does not list.
SipMethodHandler FindSipMethodHandler(std::string_view name);

}  // namespace host
