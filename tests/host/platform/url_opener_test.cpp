// OpenUrl through Qt's desktop services, on the offscreen platform, where
// nothing but a registered URL handler can open an address.
#include "url_opener.h"

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QGuiApplication>
#include <QUrl>

#include <string>
#include <vector>

#include "build_settings.h"

namespace zov::platform {
namespace {

class UrlRecorder : public QObject {
    Q_OBJECT
public:
    std::vector<std::string> opened;

public slots:
    void Open(const QUrl& url) { opened.push_back(url.toString(QUrl::FullyEncoded).toStdString()); }
};

class UrlOpenerTest : public testing::Test {
protected:
    void SetUp() override {
        for (const char* scheme : {"https", "zovtest"}) {
            QDesktopServices::setUrlHandler(scheme, &recorder_, "Open");
        }
    }
    void TearDown() override {
        for (const char* scheme : {"https", "zovtest"}) QDesktopServices::unsetUrlHandler(scheme);
    }

    UrlRecorder recorder_;
};

TEST_F(UrlOpenerTest, HandsTheExactAddressToTheDesktop) {
    const std::vector<std::string> addresses = {
        zov::kSupportChatUrl,
        "zovtest:chat?text=Ol%C3%A1%20mundo&n=1",
    };
    for (const std::string& address : addresses) {
        EXPECT_TRUE(OpenUrl(address)) << address;
    }
    EXPECT_EQ(recorder_.opened, addresses);
}

TEST_F(UrlOpenerTest, ReportsFailureWhenNothingOpensTheAddress) {
    EXPECT_FALSE(OpenUrl("zovnobody:chat"));
}

TEST_F(UrlOpenerTest, RefusesTextThatIsNoAddress) {
    for (const char* text : {"", "zovtest://bad host/", "https://exa%zzmple.com/"}) {
        EXPECT_FALSE(OpenUrl(text)) << text;
    }
    EXPECT_TRUE(recorder_.opened.empty());
}

}  // namespace
}  // namespace zov::platform

int main(int argc, char** argv) {
    // Offscreen opens nothing by itself, so no browser is ever started here.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

#include "url_opener_test.moc"
