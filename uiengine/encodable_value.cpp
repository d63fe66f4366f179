/*
 * Keeps map entries in one vector in first-set order, and clears the text throughout a tree of
 * values. Set and Find scan that vector, while building from a vector of entries uses a temporary
 * hash index instead. WipeTexts on a value and on a map call each other to reach nested text;
 * numbers, booleans and nulls keep their contents.
 */
#include "encodable_value.h"

#include "byte_stream.h"

#include <unordered_map>

namespace uiengine {

EncodableMap::EncodableMap(std::initializer_list<Entry> entries) {
    entries_.reserve(entries.size());
    for (const Entry& entry : entries) {
        Set(entry.first, entry.second);
    }
}

EncodableMap::EncodableMap(std::vector<Entry> entries) {
    // The views point into `entries`, which stays untouched until every
    // entry's destination is known.
    std::unordered_map<std::string_view, std::size_t> slotOfKey;
    std::vector<std::size_t> slotOfEntry;
    slotOfKey.reserve(entries.size());
    slotOfEntry.reserve(entries.size());
    for (const Entry& entry : entries) {
        // The proposed slot is the count of distinct keys so far, and try_emplace ignores it for a
        // known key: keys a, b, a get slots 0, 1, 0, so the second a later overwrites the first.
        slotOfEntry.push_back(slotOfKey.try_emplace(entry.first, slotOfKey.size()).first->second);
    }
    entries_.resize(slotOfKey.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        entries_[slotOfEntry[i]] = std::move(entries[i]);
    }
}

// The returned pointer goes stale once Set appends an entry that makes the vector reallocate.
const EncodableValue* EncodableMap::Find(std::string_view key) const {
    for (const Entry& entry : entries_) {
        if (entry.first == key) {
            return &entry.second;
        }
    }
    return nullptr;
}

void EncodableMap::Set(std::string key, EncodableValue value) {
    for (Entry& entry : entries_) {
        if (entry.first == key) {
            entry.second = std::move(value);
            return;
        }
    }
    entries_.emplace_back(std::move(key), std::move(value));
}

std::size_t EncodableMap::size() const { return entries_.size(); }

bool EncodableMap::empty() const { return entries_.empty(); }

void EncodableMap::reserve(std::size_t count) { entries_.reserve(count); }

bool operator==(const EncodableMap& left, const EncodableMap& right) {
    return left.entries_ == right.entries_;
}

EncodableMap::const_iterator EncodableMap::begin() const { return entries_.begin(); }

EncodableMap::const_iterator EncodableMap::end() const { return entries_.end(); }

void EncodableMap::WipeTexts() {
    for (Entry& entry : entries_) {
        // The entries stay but their keys end up empty, so a look-up by a former non-empty key
        // finds nothing.
        WipeText(entry.first);
        entry.second.WipeTexts();
    }
}

void EncodableValue::WipeTexts() {
    if (auto* text = std::get_if<std::string>(&value_)) {
        WipeText(*text);
    } else if (auto* list = std::get_if<EncodableList>(&value_)) {
        for (EncodableValue& element : *list) element.WipeTexts();
    } else if (auto* map = std::get_if<EncodableMap>(&value_)) {
        map->WipeTexts();
    }
}

}  // namespace uiengine
