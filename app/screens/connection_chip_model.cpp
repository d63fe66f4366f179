#include "connection_chip_model.h"

#include "registration_look.h"
#include "sip_gateway.h"

namespace zov {

ChipLook chipLookFor(SipRegistration state, bool doNotDisturb) {
    namespace look_of = registration_look;
    const bool online = state == SipRegistration::Online;
    const bool down = state == SipRegistration::Offline || state == SipRegistration::Failed;
    ChipLook look;
    look.online = online;
    look.label = online ? (doNotDisturb ? look_of::kDoNotDisturbLabel : look_of::kOnlineLabel)
                 : state == SipRegistration::Connecting ? look_of::kConnectingLabel
                                                        : look_of::kOfflineLabel;
    look.dotColour = look_of::DotColour(online, doNotDisturb);
    look.connectChecked = online && !doNotDisturb;
    look.connectEnabled = down || (online && doNotDisturb);
    look.doNotDisturbChecked = online && doNotDisturb;
    look.doNotDisturbEnabled = down || (online && !doNotDisturb);
    look.disconnectChecked = down;
    look.disconnectEnabled = state != SipRegistration::Offline;
    return look;
}

ConnectionChipModel::ConnectionChipModel(QObject* parent) : QObject(parent) {
    const SipGateway& gateway = SipGateway::instance();
    state_ = gateway.currentRegistration();
    doNotDisturb_ = gateway.doNotDisturb().value();
    look_ = chipLookFor(state_, doNotDisturb_);
    registration_ = gateway.registration().subscribe(
        this, [this](SipRegistration state) { follow(state, doNotDisturb_); });
    doNotDisturbFollowed_ = gateway.doNotDisturb().addListener(
        this, [this] { follow(state_, SipGateway::instance().doNotDisturb().value()); });
}

void ConnectionChipModel::follow(SipRegistration state, bool doNotDisturb) {
    if (state == state_ && doNotDisturb == doNotDisturb_) return;
    state_ = state;
    doNotDisturb_ = doNotDisturb;
    look_ = chipLookFor(state, doNotDisturb);
    emit stateChanged();
}

}  // namespace zov
