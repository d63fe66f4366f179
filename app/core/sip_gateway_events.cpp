#include <QLatin1String>

#include <algorithm>
#include <optional>

#include "channel_values.h"
#include "sip_channel_contract.h"
#include "sip_gateway.h"

namespace zov {

using uiengine::EncodableMap;
using uiengine::EncodableValue;
using uiengine::MethodCall;
using uiengine::MethodReply;

namespace key = sip_channel::key;

namespace {

// The host ignores what its events are answered with; the code and the
// reason are there for whoever reads the traffic.
MethodReply rejected(const char* reason) {
    return MethodReply::Error(sip_channel::error::kEventCode, reason);
}

bool isDtmfText(const QString& digits) {
    const QLatin1String dtmf(sip_channel::kDtmfDigits);
    return !digits.isEmpty() &&
           std::all_of(digits.begin(), digits.end(), [&](QChar c) { return dtmf.contains(c); });
}

}  // namespace

MethodReply SipGateway::handleNativeEvent(const MethodCall& event) {
    const std::string& name = event.method;
    if (name == sip_channel::event::kCallFailure) {
        const std::optional<qint64> code = integerValue(event.arguments);
        if (!code) return rejected("callFailure needs an integer");
        callFailures_.publish(*code);
        return MethodReply::Success();
    }

    const EncodableMap* given = event.arguments.GetIf<EncodableMap>();
    if (given == nullptr && !event.arguments.IsNull()) return rejected("the argument is not a map");
    const EncodableMap fields = given != nullptr ? *given : EncodableMap();

    if (name == sip_channel::event::kCallRecord) {
        std::optional<CallRecord> record = callRecordFromChannel(fields);
        if (!record) return rejected("callRecord is not a readable record");
        callRecords_.publish(*record);
    } else if (name == sip_channel::event::kRegistration) {
        const std::optional<QString> stateName = textField(fields, key::kState);
        const std::optional<SipRegistration> state =
            stateName ? sipRegistrationFromName(*stateName) : std::nullopt;
        if (!state) return rejected("registration needs a known state");
        setRegistration(*state);
    } else if (name == sip_channel::event::kCallState) {
        const std::optional<QString> stateName = textField(fields, key::kState);
        const std::optional<SipCallState> state =
            stateName ? sipCallStateFromName(*stateName) : std::nullopt;
        const std::optional<QString> peer = textField(fields, key::kPeer);
        if (!state || !peer) return rejected("callState needs a known state and a peer");
        callState_.set(CurrentCall{*state, *peer});
    } else if (name == sip_channel::event::kDtmfFailed) {
        const std::optional<QString> digits = textField(fields, key::kDigits);
        if (!digits || !isDtmfText(*digits)) return rejected("dtmfFailed needs DTMF digits");
        dtmfFailures_.publish(*digits);
    } else if (name == sip_channel::event::kDialRequest) {
        const std::optional<QString> number = textField(fields, key::kNumber);
        if (!number) return rejected("dialRequest needs a number");
        // Without the host's word, a click never dials by itself.
        pendingDialRequest_ = DialRequest{*number, boolField(fields, key::kConfirm).value_or(true)};
        dialRequests_.publish(*number);
    }
    return MethodReply::Success();
}

}  // namespace zov
