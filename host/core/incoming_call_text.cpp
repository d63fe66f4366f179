/*
 * Words the balloon, testing the peer first so that a name appears only beside an identified
 * caller.
 */
#include "incoming_call_text.h"

#include "caller_label.h"

namespace host {

std::string IncomingCallText(std::string_view peer, std::string_view name) {
    if (!IsIdentifiedCaller(peer)) return "Número não identificado. Clique para atender.";
    return CallerLabel(peer, name) + " está ligando. Clique para atender.";
}

}  // namespace host
