// The support link through the shell and the default audio endpoint's name
// through COM.
#include <windows.h>

#include <objbase.h>

#include <gtest/gtest.h>

#include <thread>

#include "audio_device_label.h"
#include "default_audio_endpoint.h"
#include "shell_open.h"

namespace {

TEST(ShellOpenTest, AddressWithoutAProgramIsAFailure) {
    EXPECT_FALSE(zov::platform::OpenUrl(nullptr, "zov-no-such-handler:chat"));
    EXPECT_FALSE(zov::platform::OpenUrl(nullptr, ""));
}

// The host's thread is a single-threaded apartment; a thread without COM must
// fall back to the engine's names rather than fail.
TEST(DefaultEndpointTest, WithoutComTheEnginesNameStays) {
    std::optional<std::string> name = std::string("unset");
    std::string label;
    std::thread([&] {
        name = zov::platform::DefaultEndpointName(true);
        label = zov::platform::AudioDeviceLabel("Default Microphone", true);
    }).join();
    EXPECT_EQ(name, std::nullopt);
    EXPECT_EQ(label, "Default Microphone");
}

TEST(DefaultEndpointTest, InAnApartmentTheDefaultEndpointIsNamedWhenThereIsOne) {
    std::optional<std::string> capture, render;
    std::thread([&] {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        capture = zov::platform::DefaultEndpointName(true);
        render = zov::platform::DefaultEndpointName(false);
        CoUninitialize();
    }).join();
    if (!capture && !render) GTEST_SKIP() << "this Wine prefix has no default audio endpoint";
    if (capture) {
        EXPECT_FALSE(capture->empty());
    }
    if (render) {
        EXPECT_FALSE(render->empty());
        std::string label;
        std::thread([&] {
            CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
            label = zov::platform::AudioDeviceLabel("", false);
            CoUninitialize();
        }).join();
        EXPECT_EQ(label, *render);
    }
}

}  // namespace
