/*
 * Checks how a microphone or speaker gain becomes the whole number kept in a settings store and
 * comes back as a gain. The first two tests cover the conversions alone, one for each direction.
 * The other two send gains through a store held in memory that can be told to refuse writes, so a
 * failure can come from the gain or from the store.
 */
#include "audio_levels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>

namespace zov::platform {
namespace {

TEST(AudioLevelTest, StoredLevelIsGainPlus30RoundedHalvesAwayFromZero) {
    // -6.5 + 30 = 23.5 goes up to 24, while -6.6 gives 23.4 and so 23. At the bottom, -30.4 gives
    // -0.4, which still rounds to 0, but -30.5 gives -0.5, which rounds away to -1 and has no
    // stored form.
    const struct {
        double gain;
        std::optional<std::uint32_t> stored;
    } cases[] = {
        {-6.4, 24},
        {-6.5, 24},
        {-6.6, 23},
        {5.5, 36},
        {6.0, 36},
        {-30.0, 0},
        {0.0, 30},
        {-29.5, 1},
        {-30.4, 0},
        {-30.5, std::nullopt},
        {-31.0, std::nullopt},
        {std::numeric_limits<double>::quiet_NaN(), std::nullopt},
        {std::numeric_limits<double>::infinity(), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gain);
        EXPECT_EQ(StoredLevelFromGain(c.gain), c.stored);
    }
}

TEST(AudioLevelTest, OnlyStoredNumbersUpTo36BecomeGains) {
    const struct {
        std::optional<std::uint32_t> stored;
        std::optional<double> gain;
    } cases[] = {
        {std::nullopt, std::nullopt},
        {0, -30.0},
        {24, -6.0},
        {36, 6.0},
        {37, std::nullopt},
        {std::numeric_limits<std::uint32_t>::max(), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "nothing");
        EXPECT_EQ(GainFromStored(c.stored), c.gain);
    }
}

// Only what the level logic asks of a store; the file store has its own tests.
class MemoryStore : public SettingsStore {
public:
    std::optional<std::uint32_t> ReadNumber(std::string_view name) const override {
        const auto it = values.find(std::string(name));
        return it == values.end() ? std::nullopt : std::optional(it->second);
    }
    bool WriteNumber(std::string_view name, std::uint32_t value) override {
        // Refuses before touching the map, so an empty map proves that nothing was written.
        if (refuseWrites) return false;
        values[std::string(name)] = value;
        return true;
    }
    std::optional<std::string> ReadText(std::string_view) const override { return std::nullopt; }
    bool WriteText(std::string_view, std::string_view) override { return false; }
    std::map<std::string, std::uint32_t> values;
    bool refuseWrites = false;
};

TEST(AudioLevelTest, EachDeviceKeepsItsLevelUnderItsOwnName) {
    MemoryStore store;
    ASSERT_TRUE(StoreAudioLevel(store, true, -6.4));
    ASSERT_TRUE(StoreAudioLevel(store, false, 5.5));
    EXPECT_EQ(store.values,
              (std::map<std::string, std::uint32_t>{{"MicrophoneGain", 24}, {"SpeakerGain", 36}}));
    // -6.4 was rounded to 24 on the way in, so 24 - 30 = -6.0 comes back and not the gain that was
    // stored.
    EXPECT_EQ(StoredAudioLevel(store, true), -6.0);
    EXPECT_EQ(StoredAudioLevel(store, false), 6.0);
}

TEST(AudioLevelTest, RefusedWriteOrUnstorableGainReportsFailure) {
    MemoryStore store;
    EXPECT_FALSE(StoreAudioLevel(store, true, std::nan("")));
    store.refuseWrites = true;
    EXPECT_FALSE(StoreAudioLevel(store, true, 0.0));
    EXPECT_TRUE(store.values.empty());
}

}  // namespace
}  // namespace zov::platform
