#pragma once

#include <QTemporaryDir>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "binary_messenger.h"
#include "event_pump.h"
#include "ini_settings_store.h"
#include "memory_vault.h"
#include "method_channel.h"
#include "sip_channel_handler.h"
#include "xdg_autostart_entry.h"

namespace zov::test {

// The host's end of a real messenger: the real channel handler over a
// temporary settings file and an in-memory vault, with every call it
// receives recorded before it is handled.
class HostEnd {
public:
    HostEnd();
    ~HostEnd();

    uiengine::BinaryMessenger& uiSide() { return messenger_->UiSide(); }
    uiengine::BinaryMessenger& hostSide() { return messenger_->HostSide(); }
    const std::vector<uiengine::MethodCall>& received() const { return received_; }

    // Answers every later call with `reply` instead of handling it, for
    // replies the real host never gives.
    void answerWith(uiengine::MethodReply reply);
    void removeHandler();

    // Sends an event as the pump does and waits for the UI's answer.
    std::optional<uiengine::MethodReply> sendEvent(const std::string& name,
                                                   uiengine::EncodableValue argument = {});
    // One tick of the real event pump, its events sent on the channel.
    void pumpOnce();
    // The autostart folder of the sign-in start entry the handler keeps.
    std::filesystem::path autostartFolder() const;
    zov::platform::XdgAutostartEntry& startup() { return *startup_; }
    // The names the UI sent with "setContactNames".
    const host::ContactNames& contactNames() const { return contactNames_; }

    bool openSucceeds = true;
    MemoryVault vault;

private:
    void installHandler();

    QTemporaryDir folder_;
    std::unique_ptr<zov::platform::IniSettingsStore> audioLevels_;
    std::unique_ptr<zov::platform::XdgAutostartEntry> startup_;
    host::PumpState pump_;
    host::ContactNames contactNames_;
    host::SipHandlerContext context_;
    std::unique_ptr<uiengine::Messenger> messenger_;
    std::unique_ptr<uiengine::MethodChannel> channel_;
    std::vector<uiengine::MethodCall> received_;
    std::optional<uiengine::MethodReply> scriptedReply_;
};

}  // namespace zov::test
