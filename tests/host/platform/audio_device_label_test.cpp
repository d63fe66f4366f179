/*
 * Runs a table of engine names through AudioDeviceLabel with a lookup that records its calls, so a
 * row checks both the label and whether the endpoint was asked.
 */
#include "audio_device_label.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace zov::platform {
namespace {

TEST(AudioDeviceLabelTest, EngineNameUnlessEmptyOrADefaultThenTheEndpointsFriendlyName) {
    // "Default" counts anywhere in the name but only in that case: "PulseAudio: Default device" is
    // looked up, "default speakers" is not. A lookup that finds nothing keeps the engine name,
    // while a found empty name replaces it.
    const struct {
        const char* engineName;
        bool capture;
        std::optional<std::string> friendlyName;
        const char* label;
        bool looksUp;
    } cases[] = {
        {"USB Headset", true, "Microfone (Realtek)", "USB Headset", false},
        {"default speakers", false, "Alto-falantes", "default speakers", false},
        {"Defaul", false, "Alto-falantes", "Defaul", false},
        {"", true, "Microfone (Realtek)", "Microfone (Realtek)", true},
        {"", false, "Alto-falantes", "Alto-falantes", true},
        {"Default", false, "Alto-falantes", "Alto-falantes", true},
        {"PulseAudio: Default device", true, "Microfone (Realtek)", "Microfone (Realtek)", true},
        {"Default", true, std::nullopt, "Default", true},
        {"", false, std::nullopt, "", true},
        {"Default", true, "", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.engineName + "\" capture " + (c.capture ? "yes" : "no"));
        // One entry per lookup, so a repeated call or the wrong direction fails the row even when
        // the label is right.
        std::vector<bool> asked;
        const EndpointLookup lookup = [&](bool capture) {
            asked.push_back(capture);
            return c.friendlyName;
        };
        EXPECT_EQ(AudioDeviceLabel(c.engineName, c.capture, lookup), c.label);
        EXPECT_EQ(asked, c.looksUp ? std::vector<bool>{c.capture} : std::vector<bool>{});
    }
}

}  // namespace
}  // namespace zov::platform
