// The registration badge drawn on the program's own icon, read back pixel by
// pixel from the icon the shell would get.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "icon_badge.h"
#include "resource_ids.h"

namespace {

constexpr int kSide = 32;

struct Pixels {
    std::vector<std::uint32_t> bgra;
    std::uint32_t At(int x, int y) const { return bgra[static_cast<std::size_t>(y * kSide + x)]; }
};

// The icon's colour bitmap at kSide pixels as top-down BGRA.
Pixels Read(HICON icon) {
    Pixels pixels{std::vector<std::uint32_t>(kSide * kSide, 0)};
    ICONINFO info{};
    if (!GetIconInfo(icon, &info)) return pixels;
    BITMAPINFO format{};
    format.bmiHeader = {sizeof(BITMAPINFOHEADER), kSide, -kSide, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    HDC screen = GetDC(nullptr);
    GetDIBits(screen, info.hbmColor, 0, kSide, pixels.bgra.data(), &format, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    return pixels;
}

class IconBadgeTest : public testing::Test {
protected:
    void SetUp() override {
        icon_ = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr),
                                              MAKEINTRESOURCEW(ZOV_APP_ICON_RESOURCE), IMAGE_ICON,
                                              kSide, kSide, 0));
        ASSERT_NE(icon_, nullptr);
    }
    void TearDown() override {
        if (icon_ != nullptr) DestroyIcon(icon_);
    }

    HICON icon_ = nullptr;
};

TEST_F(IconBadgeTest, AColouredDotInAWhiteRingSitsInTheLowerRightCorner) {
    HICON badged = host::BadgedIcon(icon_, "#2E7D32");
    ASSERT_NE(badged, nullptr);
    const Pixels before = Read(icon_);
    const Pixels after = Read(badged);
    DestroyIcon(badged);

    // At 32 pixels the dot is 14.4 across, centred at 24.8, with a 2-pixel ring.
    EXPECT_EQ(after.At(24, 24), 0xFF2E7D32u) << "the dot's middle, opaque";
    EXPECT_EQ(after.At(30, 24), 0xFFFFFFFFu) << "on the ring";
    for (const auto& [x, y] : {std::pair{2, 2}, std::pair{16, 8}, std::pair{8, 16}}) {
        EXPECT_EQ(after.At(x, y), before.At(x, y)) << "the logo, away from the badge";
    }
}

TEST_F(IconBadgeTest, AColourThatIsNotHashAndSixHexDigitsGivesNoIcon) {
    for (const char* colour : {"", "2E7D32", "#2E7D3", "#2E7D32F", "#2E7G32"}) {
        SCOPED_TRACE(colour);
        EXPECT_EQ(host::BadgedIcon(icon_, colour), nullptr);
    }
    EXPECT_EQ(host::BadgedIcon(nullptr, "#2E7D32"), nullptr);
}

}  // namespace
