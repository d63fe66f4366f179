// The audio levels as REG_DWORD values under HKEY_CURRENT_USER, the apps-theme
// value the title bar follows, and the sign-in start's Run value.
#include <windows.h>

#include <dwmapi.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "audio_levels.h"
#include "registry_settings_store.h"
#include "run_key_startup_entry.h"
#include "sip_channel_handler.h"
#include "sip_engine_double.h"
#include "system_theme.h"

namespace {

using zov::platform::kAudioLevelsKey;

void SetDword(const wchar_t* key, const wchar_t* name, DWORD value) {
    ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, key, name, REG_DWORD, &value, sizeof(value)),
              ERROR_SUCCESS);
}

void SetText(const wchar_t* key, const wchar_t* name, const wchar_t* text) {
    ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, key, name, REG_SZ, text,
                              static_cast<DWORD>((wcslen(text) + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
}

void SetQword(const wchar_t* key, const wchar_t* name, ULONGLONG value) {
    ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, key, name, REG_QWORD, &value, sizeof(value)),
              ERROR_SUCCESS);
}

// The value's type and number as any other registry reader sees them.
std::pair<DWORD, DWORD> RawValue(const wchar_t* name) {
    DWORD type = REG_NONE;
    DWORD value = 0;
    DWORD size = sizeof(value);
    RegGetValueW(HKEY_CURRENT_USER, kAudioLevelsKey, name, RRF_RT_ANY, &type, &value, &size);
    return {type, value};
}

class AudioLevelRegistryTest : public testing::Test {
protected:
    void SetUp() override {
        RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\ZOV Zivez");
        wintest::Engine() = {};
        pumpState_ = host::RegistrationState::None;
        context_.lastRegistrationState = &pumpState_;
        context_.settings = &store_;
    }
    void TearDown() override { RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\ZOV Zivez"); }

    uiengine::MethodReply Call(const std::string& method, uiengine::EncodableValue argument = {}) {
        uiengine::MethodReply got;
        host::HandleSipCall(context_, {method, std::move(argument)},
                            std::make_unique<uiengine::MethodResult>(
                                [&](const uiengine::MethodReply& reply) { got = reply; }));
        return got;
    }

    zov::platform::RegistrySettingsStore store_{HKEY_CURRENT_USER, kAudioLevelsKey};
    host::RegistrationState pumpState_ = host::RegistrationState::None;
    host::SipHandlerContext context_;
};

TEST_F(AudioLevelRegistryTest, ReadsOnlyDwordValues) {
    EXPECT_FALSE(store_.ReadNumber("MicrophoneGain")) << "no key yet";
    SetDword(kAudioLevelsKey, L"MicrophoneGain", 36);
    SetText(kAudioLevelsKey, L"SpeakerGain", L"24");
    SetQword(kAudioLevelsKey, L"Other", 24);
    EXPECT_EQ(store_.ReadNumber("MicrophoneGain"), 36u);
    EXPECT_FALSE(store_.ReadNumber("SpeakerGain")) << "text";
    EXPECT_FALSE(store_.ReadNumber("Other")) << "QWORD";
    EXPECT_FALSE(store_.ReadNumber("Missing"));
}

TEST_F(AudioLevelRegistryTest, LevelsAreStoredAsDwordsPlusThirty) {
    struct LevelCase {
        const char* method;
        double level;
        const wchar_t* value;
        DWORD stored;
    };
    const LevelCase cases[] = {
        {"microphoneGain", 6.0, L"MicrophoneGain", 36},
        {"microphoneGain", -30.0, L"MicrophoneGain", 0},
        {"speakerGain", -6.4, L"SpeakerGain", 24},
        {"speakerGain", -6.5, L"SpeakerGain", 24},
        {"speakerGain", -6.6, L"SpeakerGain", 23},
    };
    for (const LevelCase& c : cases) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(Call(c.method, c.level).kind, uiengine::MethodReply::Kind::kSuccess);
        EXPECT_EQ(RawValue(c.value), std::make_pair(DWORD{REG_DWORD}, c.stored));
    }
}

TEST_F(AudioLevelRegistryTest, RefusedLevelWritesNothing) {
    const uiengine::MethodReply reply = Call("speakerGain", 7.0);
    EXPECT_EQ(reply.errorCode, "sip");
    LSTATUS status = RegGetValueW(HKEY_CURRENT_USER, kAudioLevelsKey, L"SpeakerGain", RRF_RT_ANY,
                                  nullptr, nullptr, nullptr);
    EXPECT_EQ(status, ERROR_FILE_NOT_FOUND);
}

TEST_F(AudioLevelRegistryTest, InitializeAppliesOnlyValidStoredDwords) {
    struct StartCase {
        const char* name;
        std::function<void()> store;
        std::vector<std::pair<bool, double>> applied;
    };
    const StartCase cases[] = {
        {"no key", [] {}, {}},
        {"both valid",
         [] {
             SetDword(kAudioLevelsKey, L"MicrophoneGain", 36);
             SetDword(kAudioLevelsKey, L"SpeakerGain", 0);
         },
         {{true, 6.0}, {false, -30.0}}},
        {"speaker above 36",
         [] {
             SetDword(kAudioLevelsKey, L"MicrophoneGain", 24);
             SetDword(kAudioLevelsKey, L"SpeakerGain", 37);
         },
         {{true, -6.0}}},
        {"speaker as text",
         [] {
             SetDword(kAudioLevelsKey, L"MicrophoneGain", 30);
             SetText(kAudioLevelsKey, L"SpeakerGain", L"30");
         },
         {{true, 0.0}}},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.name);
        RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\ZOV Zivez");
        wintest::Engine() = {};
        c.store();
        EXPECT_EQ(Call("initialize").kind, uiengine::MethodReply::Kind::kSuccess);
        EXPECT_EQ(wintest::Engine().gainsSet, c.applied);
    }
}

TEST_F(AudioLevelRegistryTest, FailedStartReadsNoLevel) {
    SetDword(kAudioLevelsKey, L"MicrophoneGain", 36);
    wintest::Engine().startResult = -1;
    EXPECT_EQ(Call("initialize").errorCode, "sip");
    EXPECT_TRUE(wintest::Engine().gainsSet.empty());
}

TEST_F(AudioLevelRegistryTest, UnwritableKeyGivesTheAudioErrorWithTheLevelInEffect) {
    HKEY readOnly = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software", 0, KEY_READ, &readOnly), ERROR_SUCCESS);
    const DWORD value = 1;
    const LSTATUS probe =
        RegSetKeyValueW(readOnly, L"ZOV Zivez\\Audio", L"Probe", REG_DWORD, &value, sizeof(value));
    if (probe == ERROR_SUCCESS) {
        RegCloseKey(readOnly);
        GTEST_SKIP() << "Wine writes through a key handle opened for reading";
    }
    zov::platform::RegistrySettingsStore unwritable(readOnly, L"ZOV Zivez\\Audio");
    context_.settings = &unwritable;
    const uiengine::MethodReply reply = Call("microphoneGain", -12.0);
    EXPECT_EQ(reply.errorCode, "audio");
    EXPECT_EQ(reply.errorMessage,
              "O n\xC3\xADvel foi aplicado, mas n\xC3\xA3o p\xC3\xB4"
              "de ser salvo.");
    EXPECT_EQ(wintest::Engine().gains[1], -12.0);
    RegCloseKey(readOnly);
}

class SystemThemeTest : public testing::Test {
protected:
    void SetUp() override { Clear(); }
    void TearDown() override { Clear(); }
    static void Clear() {
        RegDeleteKeyValueW(HKEY_CURRENT_USER, host::kPersonalizeKey, host::kAppsUseLightThemeValue);
    }
};

TEST_F(SystemThemeTest, DarkTitleBarExactlyWhenAppsUseLightThemeIsZero) {
    EXPECT_EQ(host::DarkTitleBarWanted(), std::nullopt) << "missing";
    SetDword(host::kPersonalizeKey, host::kAppsUseLightThemeValue, 0);
    EXPECT_EQ(host::DarkTitleBarWanted(), true);
    SetDword(host::kPersonalizeKey, host::kAppsUseLightThemeValue, 1);
    EXPECT_EQ(host::DarkTitleBarWanted(), false);
    SetText(host::kPersonalizeKey, host::kAppsUseLightThemeValue, L"0");
    EXPECT_EQ(host::DarkTitleBarWanted(), std::nullopt) << "text";
}

TEST_F(SystemThemeTest, WindowAttributeFollowsTheValue) {
    HWND window = CreateWindowExW(0, L"STATIC", L"theme", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100,
                                  nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    BOOL dark = FALSE;
    const HRESULT readable =
        DwmGetWindowAttribute(window, host::kUseImmersiveDarkModeAttribute, &dark, sizeof(dark));
    if (FAILED(readable)) {
        DestroyWindow(window);
        GTEST_SKIP() << "DwmGetWindowAttribute(20) is not implemented here (0x" << std::hex
                     << readable << "); the decision is covered above";
    }
    for (DWORD light : {0u, 1u}) {
        SetDword(host::kPersonalizeKey, host::kAppsUseLightThemeValue, light);
        host::ApplySystemTheme(window);
        ASSERT_TRUE(SUCCEEDED(DwmGetWindowAttribute(window, host::kUseImmersiveDarkModeAttribute,
                                                    &dark, sizeof(dark))));
        EXPECT_EQ(dark != FALSE, light == 0);
    }
    DestroyWindow(window);
}

// The Run value as the shell reads it: REG_SZ text, or nothing.
std::optional<std::wstring> RunValue() {
    wchar_t text[512] = {};
    DWORD size = sizeof(text);
    if (RegGetValueW(HKEY_CURRENT_USER, zov::platform::kRunKey, L"ZOV Zivez", RRF_RT_ANY, nullptr,
                     text, &size) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    return std::wstring(text);
}

class RunKeyStartupEntryTest : public testing::Test {
protected:
    void SetUp() override { Clear(); }
    void TearDown() override { Clear(); }
    static void Clear() {
        RegDeleteKeyValueW(HKEY_CURRENT_USER, zov::platform::kRunKey, L"ZOV Zivez");
    }

    zov::platform::RunKeyStartupEntry entry_{HKEY_CURRENT_USER,
                                             "C:\\Program Files\\ZOV Zivez\\zov_softphone.exe"};
};

TEST_F(RunKeyStartupEntryTest, TheValueStartsTheQuotedProgramHiddenAndGoesAway) {
    EXPECT_FALSE(entry_.Exists());
    EXPECT_TRUE(entry_.Set(false)) << "nothing to remove is no failure";

    ASSERT_TRUE(entry_.Set(true));
    EXPECT_TRUE(entry_.Exists());
    EXPECT_EQ(RunValue(), L"\"C:\\Program Files\\ZOV Zivez\\zov_softphone.exe\" --startup");
    ASSERT_TRUE(entry_.Set(true)) << "again";
    EXPECT_TRUE(entry_.Exists());

    ASSERT_TRUE(entry_.Set(false));
    EXPECT_FALSE(entry_.Exists());
    EXPECT_EQ(RunValue(), std::nullopt);
}

TEST_F(RunKeyStartupEntryTest, AValueStartingAnotherCopyIsNotThisProgramsAndIsReplaced) {
    SetText(zov::platform::kRunKey, L"ZOV Zivez", L"\"D:\\old\\zov_softphone.exe\" --startup");
    EXPECT_FALSE(entry_.Exists());
    ASSERT_TRUE(entry_.Set(true));
    EXPECT_EQ(RunValue(), L"\"C:\\Program Files\\ZOV Zivez\\zov_softphone.exe\" --startup");
    EXPECT_TRUE(entry_.Exists());
}

}  // namespace
