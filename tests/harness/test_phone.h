#pragma once

// A bare liblinphone core registered to the test provider: the peer the
// harness self-test drives, kept free of the product's engine so that a
// failure here points at the provider, not at our code.

#include <linphone/core.h>

#include <chrono>
#include <initializer_list>
#include <string>
#include <vector>

#include "kamailio_server.h"

namespace zovtest {

class TestPhone {
public:
    // Registers ext with password (the extension's own when null).
    explicit TestPhone(const TestExtension& ext, const char* password = nullptr);
    ~TestPhone();
    TestPhone(const TestPhone&) = delete;
    TestPhone& operator=(const TestPhone&) = delete;

    LinphoneCore* core() const { return core_; }
    LinphoneRegistrationState registrationState() const;
    // Calls user@provider; the returned call holds a reference owned by this
    // phone (released in the destructor).
    LinphoneCall* dial(const std::string& user);
    // The first call with the peer user in state, or null.
    LinphoneCall* findCall(const char* peerUser, LinphoneCallState state) const;
    int callCount() const;
    // Simulates a crash as far as the network can tell: the core stops
    // talking without unregistering.
    void dropOffNetwork();

private:
    LinphoneCore* core_ = nullptr;
    LinphoneAccount* account_ = nullptr;
    std::vector<LinphoneCall*> dialled_;
};

// Runs the phones' main loops until cond holds or timeout passes.
template <class Cond>
bool WaitFor(std::initializer_list<TestPhone*> phones, std::chrono::milliseconds timeout,
             Cond cond);

const char* PeerUser(LinphoneCall* call);
int ProtocolCode(LinphoneCall* call);

}  // namespace zovtest

#include <thread>

template <class Cond>
bool zovtest::WaitFor(std::initializer_list<TestPhone*> phones, std::chrono::milliseconds timeout,
                      Cond cond) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        for (TestPhone* phone : phones) linphone_core_iterate(phone->core());
        if (cond()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}
