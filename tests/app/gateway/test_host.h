#pragma once

#include <QTemporaryDir>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "binary_messenger.h"
#include "host_session.h"
#include "ini_settings_store.h"
#include "memory_vault.h"
#include "method_channel.h"
#include "xdg_autostart_entry.h"

namespace zov::test {

// The host as the UI module meets it, on a real messenger: the session both
// windows own, over a temporary settings file, a temporary autostart folder
// and an in-memory vault, with every call it receives recorded before it is
// handled. Only the window is missing: alerts and the tray go nowhere.
class TestHost {
public:
    TestHost();
    ~TestHost();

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
    // One tick of the session (the real event pump), its events sent on the
    // channel.
    void pumpOnce() { session_->Tick(); }
    // The autostart folder of the sign-in start entry the handler keeps.
    std::filesystem::path autostartFolder() const;
    zov::platform::XdgAutostartEntry& startup() { return *startup_; }
    // The contact name the UI sent with "setContactNames" for `peer`.
    std::string contactNameFor(std::string_view peer) const {
        return session_->ContactNameFor(peer);
    }

    bool openSucceeds = true;
    MemoryVault vault;

private:
    void installHandler();

    QTemporaryDir folder_;
    std::unique_ptr<zov::platform::IniSettingsStore> settings_;
    std::unique_ptr<zov::platform::XdgAutostartEntry> startup_;
    std::unique_ptr<uiengine::Messenger> messenger_;
    std::unique_ptr<uiengine::MethodChannel> channel_;
    std::unique_ptr<host::HostSession> session_;
    std::vector<uiengine::MethodCall> received_;
    std::optional<uiengine::MethodReply> scriptedReply_;
};

}  // namespace zov::test
