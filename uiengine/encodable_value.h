#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace uiengine {

class EncodableValue;

using EncodableList = std::vector<EncodableValue>;

// A map from text to value that remembers the order its keys were first set in:
// the codec writes entries in that order, so a sender controls the exact bytes.
// Look-up is linear because the maps on our channel hold a handful of keys.
// Members that touch the entries are defined out of line: an entry holds an
// EncodableValue, which is still incomplete here.
class EncodableMap {
public:
    using Entry = std::pair<std::string, EncodableValue>;
    using const_iterator = std::vector<Entry>::const_iterator;

    EncodableMap() = default;
    // A key given twice keeps its first position and its last value.
    EncodableMap(std::initializer_list<Entry> entries);
    // The same rule in linear time, for maps built from many entries.
    explicit EncodableMap(std::vector<Entry> entries);

    // Null when the key is absent.
    const EncodableValue* Find(std::string_view key) const;
    bool Contains(std::string_view key) const { return Find(key) != nullptr; }
    // Replaces the value of an existing key in place, or appends a new entry.
    void Set(std::string key, EncodableValue value);

    std::size_t size() const;
    bool empty() const;
    const_iterator begin() const;
    const_iterator end() const;
    void reserve(std::size_t count);
    // Overwrites every text byte, keys included; see EncodableValue::WipeTexts.
    void WipeTexts();

    // Maps are equal when they hold the same entries in the same order, as
    // their encoded bytes are.
    friend bool operator==(const EncodableMap& left, const EncodableMap& right);

private:
    std::vector<Entry> entries_;
};

// One value of the channel. 32-bit and 64-bit integers and doubles are separate
// kinds that never convert into one another, so a receiver can refuse an
// integer where it needs a double.
class EncodableValue {
public:
    // The order matches the variant's alternatives.
    enum class Kind { kNull, kBool, kInt32, kInt64, kDouble, kString, kList, kMap };

    EncodableValue() = default;
    // A template so that a pointer or an enum never turns into a boolean silently.
    template <typename T>
    requires std::same_as<T, bool> EncodableValue(T value) : value_(value) {}
    EncodableValue(std::int32_t value) : value_(value) {}
    EncodableValue(std::int64_t value) : value_(value) {}
    EncodableValue(double value) : value_(value) {}
    EncodableValue(const char* text) : value_(std::string(text)) {}
    EncodableValue(std::string text) : value_(std::move(text)) {}
    EncodableValue(EncodableList list) : value_(std::move(list)) {}
    EncodableValue(EncodableMap map) : value_(std::move(map)) {}

    Kind kind() const { return static_cast<Kind>(value_.index()); }
    bool IsNull() const { return kind() == Kind::kNull; }

    // Null when the value holds another kind.
    template <typename T>
    const T* GetIf() const {
        return std::get_if<T>(&value_);
    }
    template <typename T>
    T* GetIf() {
        return std::get_if<T>(&value_);
    }

    // Overwrites every text byte this value owns with zeros before the memory
    // goes back to the heap: messages carry the saved login's password, and a
    // freed block keeps what was last written into it. The value keeps its
    // shape; its texts, keys included, end up empty.
    void WipeTexts();

    friend bool operator==(const EncodableValue&, const EncodableValue&) = default;

private:
    std::variant<std::monostate, bool, std::int32_t, std::int64_t, double, std::string,
                 EncodableList, EncodableMap>
        value_;
};

}  // namespace uiengine
