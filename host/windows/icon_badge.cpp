#include "icon_badge.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "tray_badge_geometry.h"

namespace host {
namespace {

struct Colour {
    double red = 0;
    double green = 0;
    double blue = 0;
};

std::optional<Colour> ParseColour(std::string_view text) {
    if (text.size() != 7 || text[0] != '#') return std::nullopt;
    unsigned channels[3] = {};
    for (int i = 0; i < 3; ++i) {
        for (int j = 1; j <= 2; ++j) {
            const char c = text[static_cast<std::size_t>(i * 2 + j)];
            unsigned digit = 0;
            if (c >= '0' && c <= '9') {
                digit = static_cast<unsigned>(c - '0');
            } else if (c >= 'a' && c <= 'f') {
                digit = static_cast<unsigned>(c - 'a' + 10);
            } else if (c >= 'A' && c <= 'F') {
                digit = static_cast<unsigned>(c - 'A' + 10);
            } else {
                return std::nullopt;
            }
            channels[i] = channels[i] * 16 + digit;
        }
    }
    return Colour{static_cast<double>(channels[0]), static_cast<double>(channels[1]),
                  static_cast<double>(channels[2])};
}

// How much of the pixel at (x, y) a circle covers: a one-pixel ramp at its
// edge, so the dot is as smooth as the rest of the icon.
double Coverage(double x, double y, double centre, double radius) {
    const double distance = std::hypot(x + 0.5 - centre, y + 0.5 - centre);
    return std::clamp(radius - distance + 0.5, 0.0, 1.0);
}

// Paints `colour` over a straight-alpha BGRA pixel with `cover`.
void Blend(std::uint32_t& pixel, const Colour& colour, double cover) {
    if (cover <= 0) return;
    const double alpha = (pixel >> 24) / 255.0;
    const double outAlpha = cover + alpha * (1 - cover);
    const auto channel = [&](int shift, double painted) {
        const double below = (pixel >> shift) & 0xFF;
        const double mixed = (painted * cover + below * alpha * (1 - cover)) / outAlpha;
        return static_cast<std::uint32_t>(std::lround(mixed)) << shift;
    };
    pixel = (static_cast<std::uint32_t>(std::lround(outAlpha * 255)) << 24) |
            channel(16, colour.red) | channel(8, colour.green) | channel(0, colour.blue);
}

// The icon's colour bitmap as top-down 32-bit BGRA rows.
bool ReadPixels(HBITMAP bitmap, int width, int height, std::vector<std::uint32_t>* pixels) {
    BITMAPINFO format{};
    format.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    pixels->assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    HDC screen = GetDC(nullptr);
    const int rows = GetDIBits(screen, bitmap, 0, static_cast<UINT>(height), pixels->data(),
                               &format, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    if (rows != height) return false;
    // An icon without an alpha channel is opaque where it is drawn at all.
    if (std::none_of(pixels->begin(), pixels->end(), [](std::uint32_t p) { return p >> 24; })) {
        for (std::uint32_t& pixel : *pixels) pixel |= 0xFF000000u;
    }
    return true;
}

HICON IconFromPixels(const std::vector<std::uint32_t>& pixels, int width, int height) {
    BITMAPINFO format{};
    format.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP colour = CreateDIBSection(nullptr, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
    // With an alpha channel the mask only has to exist: all clear (rows of
    // a monochrome bitmap are padded to 16 bits).
    const std::vector<std::uint8_t> clear(
        static_cast<std::size_t>((width + 15) / 16 * 2) * static_cast<std::size_t>(height), 0);
    HBITMAP mask = CreateBitmap(width, height, 1, 1, clear.data());
    HICON icon = nullptr;
    if (colour != nullptr && mask != nullptr) {
        std::copy(pixels.begin(), pixels.end(), static_cast<std::uint32_t*>(bits));
        ICONINFO info{TRUE, 0, 0, mask, colour};
        icon = CreateIconIndirect(&info);
    }
    if (colour != nullptr) DeleteObject(colour);
    if (mask != nullptr) DeleteObject(mask);
    return icon;
}

}  // namespace

HICON BadgedIcon(HICON icon, std::string_view colour) {
    const std::optional<Colour> fill = ParseColour(colour);
    ICONINFO info{};
    if (!fill || icon == nullptr || !GetIconInfo(icon, &info)) return nullptr;
    HICON badged = nullptr;
    BITMAP size{};
    std::vector<std::uint32_t> pixels;
    if (info.hbmColor != nullptr && GetObjectW(info.hbmColor, sizeof(size), &size) != 0 &&
        ReadPixels(info.hbmColor, size.bmWidth, size.bmHeight, &pixels)) {
        const BadgeGeometry badge = BadgeGeometryFor(size.bmWidth);
        const double radius = badge.diameter / 2;
        const double centre = badge.left + radius;
        for (int y = 0; y < size.bmHeight; ++y) {
            for (int x = 0; x < size.bmWidth; ++x) {
                std::uint32_t& pixel = pixels[static_cast<std::size_t>(y * size.bmWidth + x)];
                Blend(pixel, Colour{255, 255, 255}, Coverage(x, y, centre, radius));
                Blend(pixel, *fill, Coverage(x, y, centre, radius - badge.ring));
            }
        }
        badged = IconFromPixels(pixels, size.bmWidth, size.bmHeight);
    }
    if (info.hbmColor != nullptr) DeleteObject(info.hbmColor);
    if (info.hbmMask != nullptr) DeleteObject(info.hbmMask);
    return badged;
}

}  // namespace host
