#pragma once

#include <gtest/gtest.h>

#include <QObject>

#include <memory>
#include <ostream>
#include <vector>

#include "sip_gateway.h"
#include "test_host.h"
#include "zov_sip.h"

namespace zov {

// Readable failures for the gateway's types.
void PrintTo(SipRegistration state, std::ostream* out);
void PrintTo(const CurrentCall& call, std::ostream* out);
void PrintTo(const CallRecord& record, std::ostream* out);
void PrintTo(const ChannelError& error, std::ostream* out);

namespace test {

// The one gateway, attached to a fresh messenger whose host end runs the real
// channel handler; the engine is stopped before and after each test.
class GatewayTest : public ::testing::Test {
protected:
    void SetUp() override {
        zov_sip_stop();
        host_ = std::make_unique<TestHost>();
        gateway().attach(&host_->uiSide());
    }
    void TearDown() override {
        gateway().attach(nullptr);
        host_.reset();
        zov_sip_stop();
    }

    static SipGateway& gateway() { return SipGateway::instance(); }

    std::unique_ptr<TestHost> host_;
};

// Everything the gateway publishes, as one listener sees it.
struct Published : QObject {
    Published() {
        subscriptions.push_back(SipGateway::instance().registration().subscribe(
            this, [this](SipRegistration state) { registrations.push_back(state); }));
        subscriptions.push_back(SipGateway::instance().callFailures().subscribe(
            this, [this](qint64 code) { failures.push_back(code); }));
        subscriptions.push_back(SipGateway::instance().callRecords().subscribe(
            this, [this](const CallRecord& record) { records.push_back(record); }));
        subscriptions.push_back(SipGateway::instance().callState().addListener(
            this, [this] { calls.push_back(SipGateway::instance().callState().value()); }));
        subscriptions.push_back(SipGateway::instance().dialRequests().subscribe(
            this, [this](const QString& number) { dialRequests.push_back(number); }));
        subscriptions.push_back(SipGateway::instance().dtmfFailures().subscribe(
            this, [this](const QString& digits) { dtmfFailures.push_back(digits); }));
    }
    bool empty() const {
        return registrations.empty() && failures.empty() && records.empty() && calls.empty() &&
               dialRequests.empty() && dtmfFailures.empty();
    }

    std::vector<SipRegistration> registrations;
    std::vector<qint64> failures;
    std::vector<CallRecord> records;
    std::vector<CurrentCall> calls;
    std::vector<QString> dialRequests;
    std::vector<QString> dtmfFailures;
    std::vector<Subscription> subscriptions;
};

}  // namespace test
}  // namespace zov
