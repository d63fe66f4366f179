// Feeds arbitrary bytes as the first argument of a start. Beyond the
// sanitizers' checks: an accepted address is within the length bound, and
// the number read from it holds a digit and only the characters a written
// number may hold; and the argument the start picks is always one that
// reads as an address again, as the running instance will read it. A
// request made from it carries that number, and never dials by itself a
// number holding '*' or '#'.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "click_to_call.h"
#include "sip_engine_codes.h"

namespace {

bool IsWrittenNumber(const std::string& number) {
    bool digit = false;
    for (const char c : number) {
        digit = digit || (c >= '0' && c <= '9');
        if (std::string_view(ZOV_SIP_DIALABLE_CHARACTERS "-.() ").find(c) ==
            std::string_view::npos) {
            return false;
        }
    }
    return digit;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::optional<std::string> number = host::DialAddressNumber(text);
    if (number && (text.size() > host::kMaxDialAddressBytes || !IsWrittenNumber(*number))) {
        std::abort();
    }
    const std::optional<host::DialRequest> request = host::ClickedDialRequest(text);
    if (request.has_value() != number.has_value()) std::abort();
    if (request && (request->number != *number ||
                    (!request->confirm && number->find_first_of("*#") != std::string::npos))) {
        std::abort();
    }
    // The same bytes split where a shell would split them at spaces.
    std::vector<std::string> arguments;
    std::string part;
    for (const char c : text) {
        if (c == ' ') {
            arguments.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    arguments.push_back(part);
    const std::string address = host::DialAddressArgument(arguments);
    if (!address.empty() && !host::DialAddressNumber(address)) std::abort();
    return 0;
}
