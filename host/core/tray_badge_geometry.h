// Where the registration badge sits on the program's icon, for every host
// that draws it: a dot under half the icon's side in its lower right corner,
// so the logo stays recognisable, inside a white ring that keeps the dot
// apart from the logo's own colours.
#pragma once

#include <algorithm>

namespace host {

struct BadgeGeometry {
    double left = 0;
    double top = 0;
    double diameter = 0;
    // The white ring's width; the state's colour fills the rest.
    double ring = 0;
};

constexpr BadgeGeometry BadgeGeometryFor(int side) {
    const double diameter = side * 0.45;
    return {side - diameter, side - diameter, diameter, std::max(1.0, side / 16.0)};
}

}  // namespace host
