// Missed calls as the host shows them outside the window: the count the UI
// keeps (incoming calls not answered since its history tab was last opened),
// which the tray's tooltip adds, and one desktop notification per missed
// call, which "Retornar" calls back and which all go once the count returns
// to 0.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "build_settings.h"
#include "finished_call.h"
#include "method_codec.h"
#include "method_result.h"

namespace host {

inline constexpr char kMissedCallTitle[] = "ZOV Zivez — chamada perdida";
static_assert(std::string_view(kMissedCallTitle).starts_with(zov::kProductName),
              "the notification's title names the program");
inline constexpr char kCallBackActionText[] = "Retornar";

// Whether a finished call gets a missed-call notification: an incoming call
// nobody answered, unless do not disturb is on (the calls it declines still
// count on the badge and in the tray, quietly). Every rule that keeps one
// quiet belongs here, so both hosts follow it.
bool OffersMissedCallNotification(const FinishedCall& call, bool doNotDisturb);

// "Chamada perdida de Maria Silva · 1002", "Chamada perdida de 1002" for a
// number of no contact, or the unidentified caller's text.
std::string MissedCallText(std::string_view peer, std::string_view name = {});

// Answers "setMissedCalls": success with `count` replaced, or the
// "missedCalls" error with it unchanged; false (and no answer) for any
// other method.
bool HandleMissedCallsMethod(const uiengine::MethodCall& call, uiengine::MethodResult& result,
                             int32_t& count);

}  // namespace host
