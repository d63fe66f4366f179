#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QObject>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "await.h"
#include "sip_gateway.h"
#include "test_host.h"
#include "transient_messages.h"
#include "zov_sip.h"

inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList& texts, std::ostream* out) {
    *out << '[' << texts.join(QStringLiteral(", ")).toStdString() << ']';
}

namespace zov::test {

// A tab's controller with its stores in a fresh data folder and the one
// gateway attached to the host's real channel handler (engine stopped before
// and after), every transient message recorded.
class TabTest : public ::testing::Test {
protected:
    // Set before the members of a derived fixture compute their store paths.
    TabTest() {
        EXPECT_TRUE(dataFolder_.isValid());
        if (qEnvironmentVariableIsSet("LOCALAPPDATA")) savedLocalAppData_ = qgetenv("LOCALAPPDATA");
        qputenv("LOCALAPPDATA", QFile::encodeName(dataFolder_.path()));
    }
    ~TabTest() override {
        if (savedLocalAppData_) {
            qputenv("LOCALAPPDATA", *savedLocalAppData_);
        } else {
            qunsetenv("LOCALAPPDATA");
        }
    }

    void SetUp() override {
        zov_sip_stop();
        host_ = std::make_unique<TestHost>();
        gateway().attach(&host_->uiSide());
        messageConnection_ =
            QObject::connect(&TransientMessages::instance(), &TransientMessages::shown,
                             [this](const QString& text) { messages_ << text; });
    }

    void TearDown() override {
        QObject::disconnect(messageConnection_);
        gateway().attach(nullptr);
        host_.reset();
        zov_sip_stop();
    }

    static SipGateway& gateway() { return SipGateway::instance(); }

    // The methods the host has received so far, in order.
    QStringList receivedMethods() const {
        QStringList methods;
        for (const auto& call : host_->received()) methods << QString::fromStdString(call.method);
        return methods;
    }

    QTemporaryDir dataFolder_;
    std::unique_ptr<TestHost> host_;
    QStringList messages_;

private:
    std::optional<QByteArray> savedLocalAppData_;
    QMetaObject::Connection messageConnection_;
};

}  // namespace zov::test
