#include <gtest/gtest.h>

#include <QCoreApplication>

#include <ostream>

#include "gateway_fixture.h"
#include "qt_events.h"

namespace zov {

void PrintTo(SipRegistration state, std::ostream* out) {
    *out << sipRegistrationName(state).toStdString();
}

void PrintTo(const CurrentCall& call, std::ostream* out) {
    *out << '(' << sipCallStateName(call.state).toStdString() << ", \"" << call.peer.toStdString()
         << "\")";
}

void PrintTo(const CallRecord& record, std::ostream* out) { *out << record.toJson().toStdString(); }

void PrintTo(const ChannelError& error, std::ostream* out) {
    *out << "ChannelError(" << error.code.toStdString() << ", " << error.message.toStdString()
         << ')';
}

}  // namespace zov

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const zov::test::QtEventsBetweenPolls qtEvents;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
