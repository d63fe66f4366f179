#include "startup_controller.h"

#include "screen_texts.h"
#include "sip_gateway.h"
#include "transient_messages.h"
#include "when_finished.h"

namespace zov {

StartupController::StartupController(QObject* parent) : QObject(parent) {}

void StartupController::show(bool enabled) {
    if (known_ && enabled == enabled_) return;
    known_ = true;
    enabled_ = enabled;
    emit changed();
}

void StartupController::load() {
    whenFinished(this, SipGateway::instance().startsWithSystem(),
                 [this](const std::optional<ChannelResult<bool>>& result) {
                     // Without an answer the switch stays unavailable.
                     if (result && result->ok()) show(result->value());
                 });
}

void StartupController::setEnabled(bool enabled) {
    // The switch follows the hand at once; a failure puts it back below.
    show(enabled);
    whenFinished(this, SipGateway::instance().setStartsWithSystem(enabled),
                 [this](const std::optional<ChannelResult<void>>& result) {
                     if (result && result->ok()) return;
                     showTransientMessage(texts::kStartupNotChanged);
                     load();
                 });
}

}  // namespace zov
