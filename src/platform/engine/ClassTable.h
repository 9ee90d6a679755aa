#pragma once

#include <algorithm>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sky {

// Named entries that every instance of one class shares: the first instance built fills the table
// (each name once), every later one finds the names already there and only looks them up. So a
// behaviour's operations and remote procedures cost one table per class, not a map per instance.
// Filling is locked, for Apps built on several threads; reading is not: a reader is an instance whose
// constructor has finished, so every name of its class is in the table by then.
template <class Entry>
class ClassTable {
public:
    template <class T>
    static ClassTable& Of() {
        static ClassTable table;
        return table;
    }

    // Adds make() under `name` unless the name is there already.
    template <class Make>
    void Add(std::string_view name, Make&& make) {
        const std::lock_guard lock(m_mutex);
        if (m_entries.find(name) == m_entries.end()) {
            m_entries.emplace(std::string(name), std::forward<Make>(make)());
        }
    }

    const Entry* Find(std::string_view name) const {
        const auto it = m_entries.find(name);
        return it == m_entries.end() ? nullptr : &it->second;
    }

private:
    std::mutex m_mutex;
    std::map<std::string, Entry, std::less<>> m_entries;
};

// The tables of the classes an instance is, in the order its constructors registered with them; a
// name registered by a derived class hides the same name of a base.
template <class Entry>
class ClassTables {
public:
    template <class T>
    ClassTable<Entry>& Use() {
        ClassTable<Entry>& table = ClassTable<Entry>::template Of<T>();
        if (std::find(m_tables.begin(), m_tables.end(), &table) == m_tables.end()) {
            m_tables.push_back(&table);
        }
        return table;
    }

    const Entry* Find(std::string_view name) const {
        for (auto it = m_tables.rbegin(); it != m_tables.rend(); ++it) {
            if (const Entry* entry = (*it)->Find(name)) {
                return entry;
            }
        }
        return nullptr;
    }

private:
    std::vector<ClassTable<Entry>*> m_tables;
};

}  // namespace sky
