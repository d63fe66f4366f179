/*
 * Runs the settings store against real files in a scratch folder and compares the raw text and the
 * permission bits as well as the values read back. Audio levels and device choices go through the
 * same store into one file, so the tests also check that writing one value leaves the others
 * alone. A write that cannot be kept must report failure and leave the old value readable. The
 * last test covers where the file lives, which depends on the environment.
 */
#include "ini_settings_store.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>

#include "audio_device_choice.h"
#include "audio_levels.h"
#include "scratch_folder.h"

namespace zov::platform {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty text, so comparing with the expected lines also
// shows that the file exists.
std::string Contents(const fs::path& file) {
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces the whole file, creating missing folders first. The temporary stream closes at the end
// of the statement, so the text is in the file before the caller goes on.
void WriteText(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

// The mask drops the file type but keeps the special bits, so the result compares directly with
// values such as 0700. When stat fails, the expectation records it and the mode returned is 0.
mode_t ModeOf(const fs::path& path) {
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

// Each member is built from the one before it, so their order matters. Only the scratch folder
// exists at the start: "config" and everything below it are missing until a test or the store
// creates them.
class IniSettingsStoreTest : public testing::Test {
protected:
    ScratchFolder scratch_;
    const fs::path folder_ = scratch_.Path() / "config" / "ZOV Zivez";
    const fs::path file_ = folder_ / "Audio.ini";
    IniSettingsStore store_{file_};
};

TEST_F(IniSettingsStoreTest, MissingFileHoldsNothing) {
    EXPECT_EQ(store_.ReadNumber(kMicrophoneGainValue), std::nullopt);
    EXPECT_EQ(StoredAudioLevel(store_, false), std::nullopt);
}

TEST_F(IniSettingsStoreTest, FirstWriteCreatesPrivateFolderAndFile) {
    ASSERT_TRUE(store_.WriteNumber(kMicrophoneGainValue, 24));
    EXPECT_EQ(ModeOf(folder_), 0700u);
    EXPECT_EQ(ModeOf(file_), 0600u);
    EXPECT_EQ(Contents(file_), "MicrophoneGain=24\n");
    // A second store on the same file shows that the value was written to disk and not just
    // remembered by the first.
    EXPECT_EQ(IniSettingsStore(file_).ReadNumber(kMicrophoneGainValue), 24u);
}

TEST_F(IniSettingsStoreTest, RewritingAValueKeepsTheOthersAndTightensPermissions) {
    // Two lines hold the same name in different case. The write must leave a single line for it,
    // while the comment and the other value stay as they were.
    WriteText(file_, "# kept\nSpeakerGain=30\nmicrophonegain=1\nMicrophoneGain=2\n");
    // Opens the file to other readers on purpose, so that the 0600 below can only come from the
    // write.
    fs::permissions(file_, fs::perms(0644));

    ASSERT_TRUE(store_.WriteNumber(kMicrophoneGainValue, 36));

    EXPECT_EQ(Contents(file_), "# kept\nSpeakerGain=30\nMicrophoneGain=36\n");
    EXPECT_EQ(ModeOf(file_), 0600u);
    EXPECT_EQ(store_.ReadNumber(kSpeakerGainValue), 30u);
}

// Blanks around a number are allowed, but signs, fractions, hex and quotes are not. 4294967295 is
// the largest 32-bit value; one more must read as nothing and not wrap round to 0.
TEST_F(IniSettingsStoreTest, OnlyPlainUnsigned32BitNumbersAreDwords) {
    const struct {
        const char* stored;
        std::optional<std::uint32_t> read;
    } cases[] = {
        {"24", 24u},
        {" 7 ", 7u},
        {"4294967295", 4294967295u},
        {"4294967296", std::nullopt},
        {"-1", std::nullopt},
        {"+5", std::nullopt},
        {"1.5", std::nullopt},
        {"0x10", std::nullopt},
        {"vinte", std::nullopt},
        {"\"24\"", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // The file changes behind a store that already exists, so each read has to look at the
        // file again.
        WriteText(file_, std::string("SpeakerGain=") + c.stored + "\n");
        EXPECT_EQ(store_.ReadNumber(kSpeakerGainValue), c.read);
    }
}

TEST_F(IniSettingsStoreTest, StoredLevelAbove36OrAsTextIsIgnored) {
    // The two values fail at different steps: 37 is a proper number but above the highest level,
    // 36, while "+6" is not accepted as a number at all.
    WriteText(file_, "SpeakerGain=37\nMicrophoneGain=+6\n");
    EXPECT_EQ(StoredAudioLevel(store_, false), std::nullopt);
    EXPECT_EQ(StoredAudioLevel(store_, true), std::nullopt);

    WriteText(file_, "SpeakerGain=36\nMicrophoneGain=0\n");
    EXPECT_EQ(StoredAudioLevel(store_, false), 6.0);
    EXPECT_EQ(StoredAudioLevel(store_, true), -30.0);
}

// A device id is text with spaces, colons and even "=" in it; it lives next
// to the levels without disturbing them, and a DWORD read of it finds no
// number.
TEST_F(IniSettingsStoreTest, DeviceChoicesAreTextsNextToTheLevels) {
    EXPECT_EQ(StoredAudioDeviceChoice(store_, AudioDeviceRole::Microphone), "")
        << "nothing stored: the default";
    ASSERT_TRUE(store_.WriteNumber(kSpeakerGainValue, 30));
    ASSERT_TRUE(StoreAudioDeviceChoice(store_, AudioDeviceRole::Microphone,
                                       "PulseAudio Unknown: Microfone do headset"));
    // Only the first "=" separates name from value, so the one inside the id survives.
    ASSERT_TRUE(StoreAudioDeviceChoice(store_, AudioDeviceRole::Speaker, "ALSA: a=b"));
    ASSERT_TRUE(
        StoreAudioDeviceChoice(store_, AudioDeviceRole::Ring, "PulseAudio Unknown: Headset"));
    // The lines stand in the order in which the values were first written.
    EXPECT_EQ(Contents(file_),
              "SpeakerGain=30\n"
              "MicrophoneDevice=PulseAudio Unknown: Microfone do headset\n"
              "SpeakerDevice=ALSA: a=b\n"
              "RingDevice=PulseAudio Unknown: Headset\n");
    EXPECT_EQ(StoredAudioDeviceChoice(store_, AudioDeviceRole::Ring),
              "PulseAudio Unknown: Headset");
    EXPECT_EQ(IniSettingsStore(file_).ReadText(kSpeakerDeviceValue), "ALSA: a=b");
    EXPECT_EQ(StoredAudioDeviceChoice(store_, AudioDeviceRole::Microphone),
              "PulseAudio Unknown: Microfone do headset");
    EXPECT_EQ(store_.ReadNumber(kMicrophoneDeviceValue), std::nullopt);
    EXPECT_EQ(store_.ReadNumber(kSpeakerGainValue), 30u);

    ASSERT_TRUE(StoreAudioDeviceChoice(store_, AudioDeviceRole::Speaker, ""))
        << "back to the default";
    EXPECT_EQ(store_.ReadText(kSpeakerDeviceValue), "");
    // The file keeps one value to a line, so a line break inside a text would turn its remainder
    // into a line of its own.
    EXPECT_FALSE(store_.WriteText(kSpeakerDeviceValue, "two\nlines"));
    EXPECT_FALSE(store_.WriteText(kSpeakerDeviceValue, "carriage\rreturn"));
    EXPECT_EQ(store_.ReadText(kSpeakerDeviceValue), "") << "a refused text changes nothing";
}

TEST_F(IniSettingsStoreTest, WriteFailsWhereTheValueCannotBeKept) {
    // The read-only cases rely on the system enforcing file modes, which it does not do for root.
    // A read-only file must be respected even when its folder is writable, where replacing the
    // file would be possible.
    const struct {
        const char* name;
        void (*arrange)(const fs::path& folder, const fs::path& file);
    } cases[] = {
        {"read-only folder",
         [](const fs::path& folder, const fs::path& file) {
             WriteText(file, "SpeakerGain=10\n");
             fs::permissions(folder, fs::perms(0500));
         }},
        {"read-only file",
         [](const fs::path&, const fs::path& file) {
             WriteText(file, "SpeakerGain=10\n");
             fs::permissions(file, fs::perms(0400));
         }},
        {"read-only parent of a missing folder",
         [](const fs::path& folder, const fs::path&) {
             fs::create_directories(folder.parent_path());
             fs::permissions(folder.parent_path(), fs::perms(0500));
         }},
        {"folder name taken by a file",
         [](const fs::path& folder, const fs::path&) { WriteText(folder, "not a folder"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder of its own for each case, since the arrangements leave read-only entries
        // behind; ScratchFolder makes them writable again before removing them.
        ScratchFolder scratch;
        const fs::path folder = scratch.Path() / "config" / "ZOV Zivez";
        const fs::path file = folder / "Audio.ini";
        c.arrange(folder, file);
        // 10 in the first two cases, which stay readable, and nothing in the other two, where no
        // settings file exists.
        const std::optional<std::uint32_t> before =
            IniSettingsStore(file).ReadNumber("SpeakerGain");

        IniSettingsStore store(file);
        EXPECT_FALSE(store.WriteNumber(kSpeakerGainValue, 20));
        // -10.0 would be stored as 20, a valid level, so the failure comes from the store and not
        // from the gain.
        EXPECT_FALSE(StoreAudioLevel(store, false, -10.0));
        EXPECT_FALSE(StoreAudioDeviceChoice(store, AudioDeviceRole::Speaker, "Headset"));
        EXPECT_EQ(store.ReadNumber(kSpeakerGainValue), before);
    }
}

// Changes the environment of the whole process and puts it back at the end. The checks are EXPECT
// and not ASSERT, so a failed one does not skip the restoring.
TEST(AudioSettingsFileTest, LivesInTheXdgConfigFolder) {
    const char* savedXdg = std::getenv("XDG_CONFIG_HOME");
    const std::string xdg = savedXdg ? savedXdg : "";
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";

    ::setenv("HOME", "/home/tester", 1);
    ::setenv("XDG_CONFIG_HOME", "/elsewhere/config", 1);
    EXPECT_EQ(AudioSettingsFile(), fs::path("/elsewhere/config/ZOV Zivez/Audio.ini"));
    ::setenv("XDG_CONFIG_HOME", "relative/config", 1);
    // A relative XDG_CONFIG_HOME is ignored, with the same result as when it is not set: .config
    // under HOME.
    EXPECT_EQ(AudioSettingsFile(), fs::path("/home/tester/.config/ZOV Zivez/Audio.ini"));
    ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(AudioSettingsFile(), fs::path("/home/tester/.config/ZOV Zivez/Audio.ini"));

    ::setenv("HOME", home.c_str(), 1);
    // The old pointer serves only as a flag here, since setenv may have invalidated it; the value
    // comes from the copy. If the variable was not set before, the unsetenv above has already
    // restored that.
    if (savedXdg) ::setenv("XDG_CONFIG_HOME", xdg.c_str(), 1);
}

}  // namespace
}  // namespace zov::platform
