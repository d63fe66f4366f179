#include "sip_states.h"

#include <array>
#include <utility>

namespace zov {

namespace {

constexpr std::array<std::pair<SipRegistration, const char16_t*>, 4> kRegistrationNames{{
    {SipRegistration::Offline, u"offline"},
    {SipRegistration::Connecting, u"connecting"},
    {SipRegistration::Online, u"online"},
    {SipRegistration::Failed, u"failed"},
}};

constexpr std::array<std::pair<SipCallState, const char16_t*>, 11> kCallStateNames{{
    {SipCallState::Idle, u"idle"},
    {SipCallState::Incoming, u"incoming"},
    {SipCallState::Connected, u"connected"},
    {SipCallState::Failed, u"failed"},
    {SipCallState::Progress, u"progress"},
    {SipCallState::Held, u"held"},
    {SipCallState::Holding, u"holding"},
    {SipCallState::RemoteHold, u"remoteHold"},
    {SipCallState::Consulting, u"consulting"},
    {SipCallState::ConsultReady, u"consultReady"},
    {SipCallState::Transferring, u"transferring"},
}};

template <typename State, std::size_t N>
QString nameOf(const std::array<std::pair<State, const char16_t*>, N>& names, State state) {
    for (const auto& [value, name] : names) {
        if (value == state) return QString::fromUtf16(name);
    }
    return {};
}

template <typename State, std::size_t N>
std::optional<State> stateNamed(const std::array<std::pair<State, const char16_t*>, N>& names,
                                QStringView wanted) {
    for (const auto& [value, name] : names) {
        if (wanted == QStringView(name)) return value;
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
