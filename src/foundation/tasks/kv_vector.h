#pragma once

#include <cstddef>
#include <map>
#include <stdexcept>
#include <vector>

namespace mivo {

/// Values in the order in which they were added, each also found by its key.
template <typename Key, typename Value>
class KVVector {
public:
    /// Replaces the key's value in place, or appends it.
    void Set(const Key& key, Value value) {
        if (const auto found = indices_.find(key); found != indices_.end()) {
            values_[found->second] = std::move(value);
        } else {
            values_.push_back(std::move(value));
            indices_.emplace(key, values_.size() - 1);
        }
    }

    /// Throws std::out_of_range when the key is missing.
    const Value& Get(const Key& key) const {
        const auto found = indices_.find(key);
        if (found == indices_.end()) {
            throw std::out_of_range("call KVVector<KEY, VALUE>::Get(KEY key):\n在数组中找不到对应的key");
        }
        return values_[found->second];
    }

    /// -1 when the key is missing.
    int IndexOf(const Key& key) const {
        const auto found = indices_.find(key);
        return found == indices_.end() ? -1 : static_cast<int>(found->second);
    }

    const Value& At(std::size_t index) const { return values_.at(index); }
    std::size_t Size() const { return values_.size(); }
    const std::vector<Value>& Values() const { return values_; }

    /// In ascending order.
    std::vector<Key> Keys() const {
        std::vector<Key> keys;
        for (const auto& entry : indices_) {
            keys.push_back(entry.first);
        }
        return keys;
    }

    void Remove(const Key& key) {
        if (const auto found = indices_.find(key); found != indices_.end()) {
            RemoveAt(found->second);
        }
    }

    void RemoveAt(std::size_t index) {
        if (index >= values_.size()) {
            return;
        }
        std::erase_if(indices_, [index](const auto& entry) { return entry.second == index; });
        for (auto& entry : indices_) {
            if (entry.second > index) {
                --entry.second;
            }
        }
        values_.erase(values_.begin() + static_cast<std::ptrdiff_t>(index));
    }

    void Clear() {
        values_.clear();
        indices_.clear();
    }

private:
    std::vector<Value> values_;
    std::map<Key, std::size_t> indices_;
};

} // namespace mivo
