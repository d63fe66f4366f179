// The channel methods of what the user does inside a call: "sendDtmf" with
// {"digit": one of 0-9 * # A-D}, "mute" and "unmute" (no argument), and
// "microphoneMuted", which answers whether the current call's microphone is
// muted (false without a call). Failures are the "sip" error.
#pragma once

#include "method_codec.h"
#include "method_result.h"

namespace host {

// Answers the methods above; false (and no answer) for any other.
bool HandleInCallMethod(const uiengine::MethodCall& call, uiengine::MethodResult& result);

}  // namespace host
