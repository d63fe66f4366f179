#include "sip_states.h"

#include <QLatin1String>

#include <array>
#include <utility>

#include "sip_channel_contract.h"

namespace zov {

namespace {

namespace registration_name = sip_channel::registration_name;
namespace call_state_name = sip_channel::call_state_name;

constexpr std::array<std::pair<SipRegistration, const char*>, 4> kRegistrationNames{{
    {SipRegistration::Offline, registration_name::kOffline},
    {SipRegistration::Connecting, registration_name::kConnecting},
    {SipRegistration::Online, registration_name::kOnline},
    {SipRegistration::Failed, registration_name::kFailed},
}};

constexpr std::array<std::pair<SipCallState, const char*>, 11> kCallStateNames{{
    {SipCallState::Idle, call_state_name::kIdle},
    {SipCallState::Incoming, call_state_name::kIncoming},
    {SipCallState::Connected, call_state_name::kConnected},
    {SipCallState::Failed, call_state_name::kFailed},
    {SipCallState::Progress, call_state_name::kProgress},
    {SipCallState::Held, call_state_name::kHeld},
    {SipCallState::Holding, call_state_name::kHolding},
    {SipCallState::RemoteHold, call_state_name::kRemoteHold},
    {SipCallState::Consulting, call_state_name::kConsulting},
    {SipCallState::ConsultReady, call_state_name::kConsultReady},
    {SipCallState::Transferring, call_state_name::kTransferring},
}};

// The names are ASCII.
template <typename State, std::size_t N>
QString nameOf(const std::array<std::pair<State, const char*>, N>& names, State state) {
    for (const auto& [value, name] : names) {
        if (value == state) return QLatin1String(name);
    }
    return {};
}

template <typename State, std::size_t N>
std::optional<State> stateNamed(const std::array<std::pair<State, const char*>, N>& names,
                                QStringView wanted) {
    for (const auto& [value, name] : names) {
        if (wanted == QLatin1String(name)) return value;
    }
    return std::nullopt;
}

}  // namespace

QString sipRegistrationName(SipRegistration state) { return nameOf(kRegistrationNames, state); }

std::optional<SipRegistration> sipRegistrationFromName(QStringView name) {
    return stateNamed(kRegistrationNames, name);
}

QString sipCallStateName(SipCallState state) { return nameOf(kCallStateNames, state); }

std::optional<SipCallState> sipCallStateFromName(QStringView name) {
    return stateNamed(kCallStateNames, name);
}

}  // namespace zov
