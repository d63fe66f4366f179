// The default endpoint look-up against a real PulseAudio server with null
// devices, started privately for the test, and with no server at all.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>

#include "audio_device_label.h"
#include "default_audio_endpoint.h"
#include "scratch_folder.h"
#include "wait_until.h"

namespace zov::platform {
namespace {

namespace fs = std::filesystem;

// Applies to each wait on its own: the start, the listening and the exit of the server.
constexpr int kDeadlineMs = 15000;

// Whether a server listens on the Unix socket: its file shows up a moment
// before the server listens on it.
bool Accepts(const fs::path& socket) {
    // Zero-filled, so copying at most one byte less than the field holds leaves the path
    // terminated.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socket.c_str(), sizeof address.sun_path - 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const bool accepted =
        fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    if (fd >= 0) ::close(fd);
    return accepted;
}

// libpulse reads its server address and cookie folder from the environment
// on every connection, so a test can point it anywhere.
class ScopedEnvironment {
public:
    // The old value is copied into a string before setenv, which may invalidate the pointer getenv
    // returned.
    ScopedEnvironment(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) saved_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    // A variable that was not set before is removed again, not left behind as an empty one.
    ~ScopedEnvironment() {
        if (saved_) {
            ::setenv(name_, saved_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the callers pass string
    // literals.
    const char* name_;
    std::optional<std::string> saved_;
};

// Runs a private server for each test. The server gets its folders through its own process
// environment; the test's environment is changed only once the server listens. Where the server is
// missing or cannot run, the test is skipped, but googletest still calls TearDown, which therefore
// has to cope with a SetUp that stopped halfway.
class DefaultAudioEndpointTest : public testing::Test {
protected:
    void SetUp() override {
        const QString program = QStandardPaths::findExecutable("pulseaudio");
        if (program.isEmpty()) GTEST_SKIP() << "pulseaudio is not installed";
        const fs::path home = scratch_.Path() / "home";
        const fs::path runtime = scratch_.Path() / "runtime";
        fs::create_directories(home);
        fs::create_directories(runtime);
        fs::permissions(runtime, fs::perms::owner_all);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", QString::fromStdString(home.string()));
        environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime.string()));
        server_.setProcessEnvironment(environment);
        // Brings the error output into readAll(), which supplies the reason when the server exits
        // early.
        server_.setProcessChannelMode(QProcess::MergedChannels);
        // -n leaves out the default start-up script, so only the modules named here are loaded.
        // Staying in the foreground keeps the server the very process that QProcess watches and
        // stops, and the idle time of -1 keeps it running without clients.
        server_.start(program, {"-n", "--daemonize=no", "--use-pid-file=no", "--exit-idle-time=-1",
                                "--load=module-null-sink sink_name=zov_speaker "
                                "sink_properties=device.description=ZovSpeaker",
                                "--load=module-null-source source_name=zov_microphone "
                                "description=ZovMicrophone",
                                "--load=module-native-protocol-unix"});
        if (!server_.waitForStarted(kDeadlineMs)) GTEST_SKIP() << "pulseaudio cannot be started";

        const fs::path socket = runtime / "pulse" / "native";
        // Watching the process too notices at once when it gives up.
        const bool listening = zov::test::WaitUntil(
            [&] { return Accepts(socket) || server_.state() == QProcess::NotRunning; },
            std::chrono::milliseconds(kDeadlineMs));
        // Has to come before the assertion: the wait also ends with true when the process has
        // exited, so `listening` alone does not mean that a server is there.
        if (server_.state() == QProcess::NotRunning) {
            GTEST_SKIP() << "pulseaudio exited: " << server_.readAll().toStdString();
        }
        ASSERT_TRUE(listening) << "pulseaudio never listened on its socket";
        home_.emplace("HOME", home.string());
        address_.emplace("PULSE_SERVER", "unix:" + socket.string());
    }

    void TearDown() override {
        // Resetting an empty optional does nothing, so this also works after a skipped SetUp. The
        // server is asked to end first and killed only when the deadline passes.
        address_.reset();
        home_.reset();
        if (server_.state() != QProcess::NotRunning) {
            server_.terminate();
            if (!server_.waitForFinished(kDeadlineMs)) server_.kill();
        }
    }

    // Declared first and so destroyed last, after the server that uses the folder.
    ScratchFolder scratch_;
    QProcess server_;
    std::optional<ScopedEnvironment> home_;
    std::optional<ScopedEnvironment> address_;
};

TEST_F(DefaultAudioEndpointTest, NamesTheServersDefaultSourceAndSink) {
    // The expected names are the descriptions given to the modules, not the names zov_microphone
    // and zov_speaker.
    EXPECT_EQ(DefaultEndpointName(true), "ZovMicrophone");
    EXPECT_EQ(DefaultEndpointName(false), "ZovSpeaker");
    EXPECT_EQ(AudioDeviceLabel("Default", true), "ZovMicrophone");
    EXPECT_EQ(AudioDeviceLabel("", false), "ZovSpeaker");
    EXPECT_EQ(AudioDeviceLabel("USB Headset", false), "USB Headset");
}

// Does not use the fixture, so it also runs where pulseaudio is not installed. The socket path is
// never created, so connecting fails and the label falls back to the name it was given.
TEST(DefaultAudioEndpointWithoutServerTest, GivesNothingAndLabelsKeepTheEngineName) {
    ScratchFolder scratch;
    ScopedEnvironment home("HOME", scratch.Path().string());
    ScopedEnvironment address("PULSE_SERVER", "unix:" + (scratch.Path() / "no-server").string());
    EXPECT_EQ(DefaultEndpointName(true), std::nullopt);
    EXPECT_EQ(DefaultEndpointName(false), std::nullopt);
    EXPECT_EQ(AudioDeviceLabel("Default", true), "Default");
}

}  // namespace
}  // namespace zov::platform
