#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// The key of an entry of the project model: its generated key
// ("single_device_3", "loomnet_0", "daisy_chain_1", "project_2") and the
// display name the user sees.
struct TIDNameMap {
    std::string key;
    std::string name;
};

// The entries of one kind of a project node, or the top-level projects of an
// edition. The entries are kept as a sequence: that is the order in which they
// are written, shown and searched, and nothing looks an entry up by its key.
// A new entry goes first; a file's entries are read in the file's order, so
// opening and saving a project never turns its order round. Owns what it holds.
template <class T> class TIDNameList {
public:
    struct Entry {
        TIDNameMap id;
        std::unique_ptr<T> value;
    };
    using iterator = typename std::vector<Entry>::iterator;
    using const_iterator = typename std::vector<Entry>::const_iterator;

    TIDNameList() = default;
    TIDNameList(TIDNameList &&) noexcept = default;
    TIDNameList &operator=(TIDNameList &&) noexcept = default;
    ~TIDNameList() { clear(); }

    // The new entry becomes the first.
    T &insertNewest(TIDNameMap id, std::unique_ptr<T> value)
    {
        m_entries.insert(m_entries.begin(), Entry{std::move(id), std::move(value)});
        return *m_entries.front().value;
    }
    // The entry read from a file goes behind those read before it.
    T &appendRead(TIDNameMap id, std::unique_ptr<T> value)
    {
        m_entries.push_back(Entry{std::move(id), std::move(value)});
        return *m_entries.back().value;
    }
    iterator erase(iterator it) { return m_entries.erase(it); }
    // Destroys the entries in the order they are walked.
    void clear()
    {
        for (Entry &entry : m_entries)
            entry.value.reset();
        m_entries.clear();
    }

    // The generated key for a new entry: the prefix and the smallest number
    // that no entry uses. As long as nothing was removed this is the number of
    // entries.
    std::string newKey(const std::string &prefix) const
    {
        std::vector<bool> used(m_entries.size() + 1, false);
        for (const Entry &entry : m_entries) {
            const std::string &key = entry.id.key;
            if (key.compare(0, prefix.size(), prefix) != 0 || key.size() == prefix.size() ||
                key.size() - prefix.size() > 9)
                continue;
            std::size_t n = 0;
            bool digits = true;
            for (std::size_t i = prefix.size(); i < key.size(); ++i) {
                if (key[i] < '0' || key[i] > '9') {
                    digits = false;
                    break;
                }
                n = n * 10 + static_cast<std::size_t>(key[i] - '0');
            }
            if (digits && n < used.size())
                used[n] = true;
        }
        std::size_t n = 0;
        while (used[n])
            ++n;
        return prefix + std::to_string(n);
    }

    std::size_t size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }
    iterator begin() { return m_entries.begin(); }
    iterator end() { return m_entries.end(); }
    const_iterator begin() const { return m_entries.begin(); }
    const_iterator end() const { return m_entries.end(); }

private:
    std::vector<Entry> m_entries;
};
