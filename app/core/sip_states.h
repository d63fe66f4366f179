#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace zov {

// The extension's registration as the host reports it.
enum class SipRegistration { Offline, Connecting, Online, Failed };

// The current call as the host reports it.
enum class SipCallState {
    Idle,
    Incoming,
    Connected,
    Failed,
    Progress,
    Held,
    Holding,
    RemoteHold,
    Consulting,
    ConsultReady,
    Transferring,
};

// The names the states travel under on the channel. Matching is exact: the
// host writes them in one spelling only, so anything else is a broken event
// rather than a variant to be tolerated.
QString sipRegistrationName(SipRegistration state);
std::optional<SipRegistration> sipRegistrationFromName(QStringView name);
QString sipCallStateName(SipCallState state);
std::optional<SipCallState> sipCallStateFromName(QStringView name);

}  // namespace zov
