#include "connection_chip_model.h"

#include "registration_look.h"
#include "sip_gateway.h"

namespace zov {

ChipLook chipLookFor(SipRegistration state) {
    const bool online = state == SipRegistration::Online;
    const bool down = state == SipRegistration::Offline || state == SipRegistration::Failed;
    ChipLook look;
    look.online = online;
    look.label = online                                 ? registration_look::kOnlineLabel
                 : state == SipRegistration::Connecting ? registration_look::kConnectingLabel
                                                        : registration_look::kOfflineLabel;
    look.dotColour = registration_look::DotColour(online);
    look.connectChecked = online;
    look.connectEnabled = down;
    look.disconnectChecked = down;
    look.disconnectEnabled = state != SipRegistration::Offline;
    return look;
}

ConnectionChipModel::ConnectionChipModel(QObject* parent) : QObject(parent) {
    const SipGateway& gateway = SipGateway::instance();
    state_ = gateway.currentRegistration();
    look_ = chipLookFor(state_);
    registration_ =
        gateway.registration().subscribe(this, [this](SipRegistration state) { follow(state); });
}

void ConnectionChipModel::follow(SipRegistration state) {
    if (state == state_) return;
    state_ = state;
    look_ = chipLookFor(state);
    emit stateChanged();
}

}  // namespace zov
