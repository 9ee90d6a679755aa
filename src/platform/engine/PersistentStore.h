#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace sky {

// Why a store could not be opened or saved. The file-level kinds (Corrupt, Unreadable, NewerSchema) come
// with the file already moved aside, so the caller can report the error and open a fresh store at the
// same path.
class StoreError : public std::runtime_error {
public:
    enum class Kind {
        InUse,        // another open store (this process or another) holds the file
        Corrupt,      // not a database, damaged, or not laid out as a store
        Unreadable,   // cannot be read or written (permissions, I/O errors, not a regular file)
        NewerSchema,  // written by a newer version of the game
        Io,           // anything else: cannot create the directory, disk full, out of memory
    };

    StoreError(Kind kind, const std::string& message, std::filesystem::path file,
               std::filesystem::path movedTo = {});

    Kind kind() const noexcept { return m_kind; }
    const std::filesystem::path& file() const noexcept { return m_paths->file; }
    // Where the bad file went (its -wal and -shm beside it, with the same suffixes); empty when it
    // was left in place.
    const std::filesystem::path& movedTo() const noexcept { return m_paths->movedTo; }

    static std::string_view KindName(Kind kind);

private:
    struct Paths {
        std::filesystem::path file;
        std::filesystem::path movedTo;
    };

    Kind m_kind;
    // Shared so that copying the exception cannot throw.
    std::shared_ptr<const Paths> m_paths;
};

// The device's key-value store: 32-bit ints, floats and strings under case-sensitive keys.
//
// Every value lives in memory from the moment the store opens; reads never touch the disk. Writes change
// memory at once and are remembered as pending until CommitPending() writes them all in one SQLite
// transaction (the App does that once per frame). The file is held exclusively for as long as the
// store is open, so two copies of the game can never interleave their writes.
//
// Not thread-safe: one App thread owns it.
class PersistentStore {
    struct Key {
        explicit Key() = default;
    };

public:
    using Value = std::variant<std::int32_t, float, std::string>;

    struct Entry {
        std::string key;
        Value value;
    };

    // $XDG_DATA_HOME/skydrop/store.db, else $HOME/.local/share/skydrop/store.db.
    static std::filesystem::path DefaultPath();

    // Opens (creating it and its directory when missing) the store at `file`. Throws StoreError.
    static std::unique_ptr<PersistentStore> Open(const std::filesystem::path& file);
    // Same behaviour with nothing on disk.
    static std::unique_ptr<PersistentStore> OpenInMemory();

    PersistentStore(Key, std::filesystem::path file);
    // Commits what is pending. A failure here can only be swallowed; call Close() first to see it.
    ~PersistentStore();
    PersistentStore(const PersistentStore&) = delete;
    PersistentStore& operator=(const PersistentStore&) = delete;

    // A missing key, or a key holding another type, reads as the default.
    std::int32_t GetInt(std::string_view key, std::int32_t def = 0) const;
    float GetFloat(std::string_view key, float def = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view def = {}) const;
    bool HasKey(std::string_view key) const;

    // A write replaces whatever the key held, whatever its type.
    void SetInt(std::string_view key, std::int32_t value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes every pending change in one transaction; does nothing when nothing is pending. On failure
    // throws StoreError and keeps the changes pending, so the next call tries again.
    void CommitPending();
    // Commits, then checkpoints so that what was committed is also synced to the database file.
    void Flush();
    // Commits and closes the file. Afterwards the store goes on working in memory only.
    void Close();

    // Caps the file at `pages` database pages (never below what it already holds) and returns the cap
    // now in force; a commit that needs more fails as on a full disk. Lasts until the store closes.
    // This is how a full disk is reproduced without filling one.
    std::int64_t LimitPages(std::int64_t pages);

    bool inMemory() const { return m_db == nullptr; }
    bool hasPending() const { return m_clearPending || !m_pending.empty(); }
    // The absolute path of the file; empty for an in-memory store.
    const std::filesystem::path& file() const { return m_file; }

    // Every value, sorted by key.
    std::vector<Entry> Entries() const;

private:
    struct ConnectionCloser {
        void operator()(sqlite3* db) const noexcept;
    };
    struct StatementFinalizer {
        void operator()(sqlite3_stmt* statement) const noexcept;
    };
    using Connection = std::unique_ptr<sqlite3, ConnectionCloser>;
    using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const noexcept {
            return std::hash<std::string_view>{}(key);
        }
    };

    void OpenFile();
    void LoadValues();
    void PrepareStatements();
    void ReleaseConnection();
    [[noreturn]] void FailOpen(StoreError::Kind kind, const std::string& reason, bool existed);

    void Put(std::string_view key, Value value);
    void MarkPending(std::string_view key);
    void WritePending();
    void WriteKey(const std::string& key);
    void RollBack() noexcept;
    [[noreturn]] void FailCommit(StoreError::Kind kind, const std::string& reason) const;

    std::filesystem::path m_file;
    std::unordered_map<std::string, Value, KeyHash, std::equal_to<>> m_values;
    // Keys changed since the last commit; a key absent from m_values is a pending delete.
    std::unordered_set<std::string, KeyHash, std::equal_to<>> m_pending;
    bool m_clearPending = false;

    // Declared before the statements so that they are finalized first.
    Connection m_db;
    Statement m_begin;
    Statement m_commit;
    Statement m_rollback;
    Statement m_upsert;
    Statement m_delete;
    Statement m_deleteAll;
};

}  // namespace sky
