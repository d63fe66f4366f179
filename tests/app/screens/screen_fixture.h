#pragma once

#include <gtest/gtest.h>

#include <QFile>
#include <QObject>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <string>

#include "await.h"
#include "manual_clock.h"
#include "sip_gateway.h"
#include "test_host.h"
#include "transient_messages.h"
#include "zov_sip.h"

namespace zov::test {

// A screen's controller against the one gateway, attached to the host's real
// channel handler (engine stopped before and after each test), with a clock
// the test moves and every transient message recorded.
class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        zov_sip_stop();
        host_ = std::make_unique<TestHost>();
        gateway().attach(&host_->uiSide());
        ScreenClock::install(&clock_);
        // Messages of an earlier test wait on that test's clock, now gone.
        TransientMessages::instance().clear();
        messageConnection_ =
            QObject::connect(&TransientMessages::instance(), &TransientMessages::shown,
                             [this](const QString& text) { messages_ << text; });
    }

    void TearDown() override {
        QObject::disconnect(messageConnection_);
        ScreenClock::install(nullptr);
        gateway().attach(nullptr);
        host_.reset();
        zov_sip_stop();
    }

    static SipGateway& gateway() { return SipGateway::instance(); }

    // The host's events, as its pump sends them.
    void sendRegistration(const char* state) {
        ASSERT_EQ(host_->sendEvent("registration", uiengine::EncodableMap{{"state", state}}),
                  uiengine::MethodReply::Success());
    }
    void sendCallState(const char* state, const char* peer = "") {
        ASSERT_EQ(
            host_->sendEvent("callState", uiengine::EncodableMap{{"state", state}, {"peer", peer}}),
            uiengine::MethodReply::Success());
    }

    // How many calls of `method` the host has received so far.
    int received(const std::string& method) const {
        int count = 0;
        for (const auto& call : host_->received()) count += call.method == method ? 1 : 0;
        return count;
    }

    std::unique_ptr<TestHost> host_;
    ManualClock clock_;
    QStringList messages_;

private:
    QMetaObject::Connection messageConnection_;
};

// A screen of the call: the engine is initialized and the host has reported
// no call.
class CallScreenTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        ASSERT_EQ(await(gateway().initialize()), ChannelResult<void>());
        sendCallState("idle");
        DrainPostedEvents();
    }
};

// A home screen's test: the stores in a data folder of the test's own, the
// engine initialized, the extension online and no call.
class HomeScreenTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        ASSERT_TRUE(data_.isValid());
        qputenv("LOCALAPPDATA", QFile::encodeName(data_.path()));
        ASSERT_EQ(await(gateway().initialize()), ChannelResult<void>());
        sendRegistration("online");
        sendCallState("idle");
        DrainPostedEvents();
    }

    QTemporaryDir data_;
};

}  // namespace zov::test
