// How a count of missed calls reads wherever the program shows it, in the
// tray's tooltip and on the history tab's badge, so the two never disagree.
#pragma once

#include <string>

namespace zov::missed_calls_look {

inline constexpr char kOneMissedCall[] = "chamada perdida";
inline constexpr char kManyMissedCalls[] = "chamadas perdidas";

// "1 chamada perdida", "2 chamadas perdidas"; empty for 0 or less.
inline std::string CountText(int count) {
    if (count <= 0) return {};
    return std::to_string(count) + " " + (count == 1 ? kOneMissedCall : kManyMissedCalls);
}

}  // namespace zov::missed_calls_look
