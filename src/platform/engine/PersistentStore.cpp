/*
 * Keeps a key-value store of ints, floats and strings in memory and saves it to a SQLite file.
 * Opening reads the rows into m_values; after that, getters and setters touch only memory, and
 * changed keys collect in m_pending. CommitPending writes those in one transaction, Flush also
 * checkpoints the log, and Close commits before it releases the connection. While opening and
 * committing, SQLite errors travel as Failure and leave as StoreError. An empty path stands for a
 * store that lives in memory only.
 */
#include "platform/engine/PersistentStore.h"

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <system_error>

#include <fmt/chrono.h>
#include <fmt/format.h>

namespace sky {

namespace {

using Kind = StoreError::Kind;

// Kept in the file's user_version. Raising it needs a migration step in LoadValues, because the
// creation statement leaves an existing table as it is.
constexpr std::int64_t kSchemaVersion = 1;

// Waits this long for a copy of the game that is still closing the file before calling it in use.
constexpr int kBusyTimeoutMs = 500;

// Bounds the search for a free name in MoveAside: the plain name first, then the suffixes -1 to
// -99.
constexpr int kMoveAttempts = 100;

// A NULL value is a float NaN: SQLite turns a bound NaN into NULL, so that is the only way it can
// be kept.
constexpr const char* kCreateTable = R"sql(
CREATE TABLE IF NOT EXISTS entries (
    key TEXT PRIMARY KEY NOT NULL,
    value ANY,
    CHECK (typeof(value) IN ('integer', 'real', 'text', 'null')),
    CHECK (typeof(value) <> 'integer' OR value BETWEEN -2147483648 AND 2147483647)
) STRICT, WITHOUT ROWID
)sql";

// What went wrong inside the store; turned into a StoreError that names the file by the caller.
class Failure : public std::runtime_error {
public:
    Failure(Kind kind, const std::string& reason) : std::runtime_error(reason), m_kind(kind) {}
    Kind kind() const noexcept { return m_kind; }

private:
    Kind m_kind;
};

// Sorts SQLite result codes into the store's kinds. The kind decides what a failed opening does:
// Corrupt and Unreadable get an existing file moved aside, InUse and Io leave it in place. Putting
// a code in another group therefore changes what happens to the file.
Kind KindOf(const int code) {
    // Tested before the masking, because its low byte is SQLITE_IOERR: running out of memory says
    // nothing about the file and must not get it moved.
    if (code == SQLITE_IOERR_NOMEM) {
        return Kind::Io;
    }
    // The low byte is the primary code, so extended codes such as SQLITE_BUSY_RECOVERY are handled
    // like SQLITE_BUSY.
    switch (code & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return Kind::InUse;
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
        case SQLITE_ERROR:
        case SQLITE_SCHEMA:
        case SQLITE_CONSTRAINT:
        case SQLITE_MISMATCH:
        case SQLITE_FORMAT:
            return Kind::Corrupt;
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
        case SQLITE_READONLY:
        case SQLITE_AUTH:
        case SQLITE_IOERR:
            return Kind::Unreadable;
        default:
            return Kind::Io;
    }
}

bool IsFileProblem(const Kind kind) {
    return kind == Kind::Corrupt || kind == Kind::Unreadable || kind == Kind::NewerSchema;
}

void Check(sqlite3* db, const int rc) {
    // Row and done count as success, so the result of sqlite3_step can be passed in as well.
    if (rc == SQLITE_OK || rc == SQLITE_ROW || rc == SQLITE_DONE) {
        return;
    }
    // Without a connection there is no specific message to fetch, only the general text of the
    // code.
    throw Failure(KindOf(rc), db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
}

void Exec(sqlite3& db, const char* sql) {
    Check(&db, sqlite3_exec(&db, sql, nullptr, nullptr, nullptr));
}

std::string ColumnText(sqlite3_stmt& row, const int column) {
    // The text pointer must be fetched before the byte count.
    const unsigned char* const text = sqlite3_column_text(&row, column);
    const int size = sqlite3_column_bytes(&row, column);
    if (text == nullptr) {
        return {};
    }
    // The explicit size keeps zero bytes inside the text.
    return {reinterpret_cast<const char*>(text), static_cast<std::size_t>(size)};
}

// SQLITE_STATIC makes no copy: the text must stay alive and unchanged until Step has run the
// statement and cleared its bindings.
void BindText(sqlite3_stmt& statement, const int index, const std::string_view text) {
    Check(sqlite3_db_handle(&statement),
          sqlite3_bind_text64(&statement, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8));
}

void BindValue(sqlite3_stmt& statement, const int index, const PersistentStore::Value& value) {
    sqlite3* const db = sqlite3_db_handle(&statement);
    // The type held picks the storage class, and that is how ReadValue recovers the type at the
    // next load. The ANY column of a STRICT table keeps a float 1.0 as a real instead of turning
    // it into an integer.
    if (const auto* const number = std::get_if<std::int32_t>(&value)) {
        Check(db, sqlite3_bind_int(&statement, index, *number));
    } else if (const auto* const real = std::get_if<float>(&value)) {
        Check(db, std::isnan(*real) ? sqlite3_bind_null(&statement, index)
                                    : sqlite3_bind_double(&statement, index, static_cast<double>(*real)));
    } else {
        BindText(statement, index, std::get<std::string>(value));
    }
}

// Runs a statement that returns no rows the caller needs and makes it ready for the next run.
void Step(sqlite3_stmt& statement) {
    const int rc = sqlite3_step(&statement);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
        // Copied first, since later SQLite calls may overwrite the message. The reset on failure
        // leaves the statement ready for the next commit.
        const std::string reason = sqlite3_errmsg(sqlite3_db_handle(&statement));
        sqlite3_reset(&statement);
        sqlite3_clear_bindings(&statement);
        throw Failure(KindOf(rc), reason);
    }
    sqlite3_reset(&statement);
    sqlite3_clear_bindings(&statement);
}

PersistentStore::Value ReadValue(sqlite3_stmt& row, const int column, const std::string_view key) {
    switch (sqlite3_column_type(&row, column)) {
        case SQLITE_INTEGER: {
            const sqlite3_int64 number = sqlite3_column_int64(&row, column);
            // The table's CHECK refuses such numbers, but the file may have been changed by
            // something else, and a bare cast would silently alter the value.
            if (number < std::numeric_limits<std::int32_t>::min() ||
                number > std::numeric_limits<std::int32_t>::max()) {
                throw Failure(Kind::Corrupt, fmt::format("the value of key \"{}\" is out of range", key));
            }
            return static_cast<std::int32_t>(number);
        }
        case SQLITE_FLOAT:
            return static_cast<float>(sqlite3_column_double(&row, column));
        case SQLITE_TEXT:
            return ColumnText(row, column);
        case SQLITE_NULL:
            // Only the fact of being NaN survives a save; sign and payload bits do not.
            return std::numeric_limits<float>::quiet_NaN();
        default:
            throw Failure(Kind::Corrupt, fmt::format("the value of key \"{}\" is not a store value", key));
    }
}

// A missing key and a key of another type both give nullptr, so GetInt on a key stored as a float
// returns the default.
template <class T, class Map>
const T* FindAs(const Map& values, const std::string_view key) {
    const auto it = values.find(key);
    return it == values.end() ? nullptr : std::get_if<T>(&it->second);
}

// Floats compare by their bits, so that writing -0.0 over 0.0 (or one NaN over another) still counts.
bool SameValue(const PersistentStore::Value& a, const PersistentStore::Value& b) {
    // An int 1 and a float 1.0 differ here, so a change of type alone counts as a change.
    if (a.index() != b.index()) {
        return false;
    }
    if (const auto* const real = std::get_if<float>(&a)) {
        return std::bit_cast<std::uint32_t>(*real) == std::bit_cast<std::uint32_t>(std::get<float>(b));
    }
    return a == b;
}

// Looks at a symbolic link itself, so a dangling link still counts as a taken name. A path that
// cannot be examined counts as absent.
bool Exists(const std::filesystem::path& path) {
    std::error_code ignored;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ignored));
}

std::filesystem::path WithSuffix(const std::filesystem::path& path, const std::string_view suffix) {
    std::filesystem::path result = path;
    // Unlike /=, this adds no separator: store.db becomes store.db-wal.
    result += suffix;
    return result;
}

// Returns 0 or an errno value; never replaces an existing file, so no earlier bad copy is lost.
int RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return 0;
    }
    const int error = errno;
    // These two mean that the kernel or file system does not support RENAME_NOREPLACE. Other
    // errors are genuine and go back to the caller.
    if (error != EINVAL && error != ENOSYS) {
        return error;
    }
    // The file system cannot refuse atomically; checking first is the best that is left.
    if (Exists(to)) {
        return EEXIST;
    }
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

std::string ErrnoText(const int error) {
    return std::error_code(error, std::generic_category()).message();
}

// Resolves to one second, which is why MoveAside needs a counter for a second file in the same
// second.
std::string UtcStamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    return fmt::format("{:%Y%m%d-%H%M%S}", utc);
}

// An empty movedTo means the file stayed where it was. The note is appended to an error message,
// so it brings its own leading punctuation.
struct MoveResult {
    std::filesystem::path movedTo;
    std::string note;
};

// The -wal and -shm files go with the database: left behind, a stale -wal would be replayed into the
// fresh store opened at the same path.
std::string MoveCompanion(const std::filesystem::path& file, const std::filesystem::path& target,
                          const std::string_view suffix) {
    const std::filesystem::path companion = WithSuffix(file, suffix);
    if (!Exists(companion)) {
        return {};
    }
    const int error = RenameNoReplace(companion, WithSuffix(target, suffix));
    if (error == 0) {
        return {};
    }
    // Reported only as text: the database has already moved by now, so the move as a whole still
    // counts as done.
    return fmt::format(" (its {} file could not be moved: {})", suffix, ErrnoText(error));
}

MoveResult MoveAside(const std::filesystem::path& file) {
    const std::string base = file.string() + ".bad-" + UtcStamp();
    for (int attempt = 0; attempt < kMoveAttempts; ++attempt) {
        const std::filesystem::path target = attempt == 0 ? base : fmt::format("{}-{}", base, attempt);
        // A name whose companions are taken is skipped before anything moves; otherwise the
        // database could go there but its -wal could not follow.
        if (Exists(WithSuffix(target, "-wal")) || Exists(WithSuffix(target, "-shm"))) {
            continue;
        }
        const int error = RenameNoReplace(file, target);
        // The name is taken, so the next suffix is tried. Other errors end the search.
        if (error == EEXIST) {
            continue;
        }
        if (error != 0) {
            return {{}, fmt::format("; could not move it aside: {}", ErrnoText(error))};
        }
        // The companions follow only once the database has its new name, so that all of them end
        // up under the same one.
        std::string note = fmt::format("; moved it to {}", target.string());
        note += MoveCompanion(file, target, "-wal");
        note += MoveCompanion(file, target, "-shm");
        return {target, note};
    }
    return {{}, "; could not move it aside: no free name beside it"};
}

std::string Describe(const Kind kind, const std::filesystem::path& file, const std::string& reason) {
    switch (kind) {
        case Kind::InUse:
            return fmt::format("store {} is in use by another running copy of the game", file.string());
        case Kind::Corrupt:
            return fmt::format("store {} is corrupt ({})", file.string(), reason);
        case Kind::Unreadable:
            return fmt::format("store {} cannot be read ({})", file.string(), reason);
        case Kind::NewerSchema:
            return fmt::format("store {} was written by a newer version of the game ({})", file.string(),
                               reason);
        case Kind::Io:
            break;
    }
    return fmt::format("store {} cannot be opened ({})", file.string(), reason);
}

// HOME wins when it is set and not empty; otherwise the password database is asked. An empty
// result means neither had an answer, which DefaultPath turns into an error.
std::filesystem::path HomeDirectory() {
    const char* const home = std::getenv("HOME");
    if (home != nullptr && *home != '\0') {
        return home;
    }
    std::array<char, 4096> buffer{};
    passwd entry{};
    passwd* found = nullptr;
    // The call can return 0 without finding an entry, hence the test of found. The strings point
    // into buffer, so the path is built from them before buffer goes away.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr && *found->pw_dir != '\0') {
        return found->pw_dir;
    }
    return {};
}

}  // namespace

// The paths sit behind a shared pointer, so copies of the exception share them instead of
// allocating.
StoreError::StoreError(const Kind kind, const std::string& message, std::filesystem::path file,
                       std::filesystem::path movedTo)
    : std::runtime_error(message),
      m_kind(kind),
      m_paths(std::make_shared<const Paths>(Paths{std::move(file), std::move(movedTo)})) {}

std::string_view StoreError::KindName(const Kind kind) {
    switch (kind) {
        case Kind::InUse:
            return "InUse";
        case Kind::Corrupt:
            return "Corrupt";
        case Kind::Unreadable:
            return "Unreadable";
        case Kind::NewerSchema:
            return "NewerSchema";
        case Kind::Io:
            break;
    }
    return "Io";
}

void PersistentStore::ConnectionCloser::operator()(sqlite3* const db) const noexcept {
    // This form accepts null and, if statements are still open, puts off the real close until they
    // are finalized.
    sqlite3_close_v2(db);
}

void PersistentStore::StatementFinalizer::operator()(sqlite3_stmt* const statement) const noexcept {
    sqlite3_finalize(statement);
}

std::filesystem::path PersistentStore::DefaultPath() {
    const char* const dataHome = std::getenv("XDG_DATA_HOME");
    // Relative values are invalid by the XDG rules and must be ignored.
    if (dataHome != nullptr && std::filesystem::path(dataHome).is_absolute()) {
        return std::filesystem::path(dataHome) / "skydrop" / "store.db";
    }
    const std::filesystem::path home = HomeDirectory();
    if (home.empty()) {
        throw StoreError(Kind::Io, "no home directory to keep the store in", {});
    }
    return home / ".local" / "share" / "skydrop" / "store.db";
}

std::unique_ptr<PersistentStore> PersistentStore::Open(const std::filesystem::path& file) {
    if (file.empty()) {
        // Refused because an empty path would select the in-memory store, and the caller's data
        // would never reach a file.
        throw StoreError(Kind::Io, "store path is empty", file);
    }
    // Absolute, so that SQLite never reads the name as a "file:" URI.
    return std::make_unique<PersistentStore>(Key{}, std::filesystem::absolute(file));
}

std::unique_ptr<PersistentStore> PersistentStore::OpenInMemory() {
    return std::make_unique<PersistentStore>(Key{}, std::filesystem::path());
}

PersistentStore::PersistentStore(Key, std::filesystem::path file) : m_file(std::move(file)) {
    if (!m_file.empty()) {
        OpenFile();
    }
}

PersistentStore::~PersistentStore() {
    try {
        // A failed last commit goes unnoticed here, so a caller who needs to know must call Close
        // itself first.
        Close();
    } catch (...) {
        // Nothing is left to tell. The file still holds the last committed frame.
    }
}

void PersistentStore::OpenFile() {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(m_file, error);
    // Noted before SQLite can create the file, because FailOpen treats a failure on a new file
    // differently.
    const bool existed = std::filesystem::exists(status);
    // A directory or device at the path is never moved: it is someone's mistake, not our file.
    if (existed && !std::filesystem::is_regular_file(status)) {
        throw StoreError(Kind::Unreadable, Describe(Kind::Unreadable, m_file, "not a regular file"), m_file);
    }
    // An existing directory is no error, and the call clears what the status query left in error
    // for a file that is not there yet.
    std::filesystem::create_directories(m_file.parent_path(), error);
    if (error) {
        throw StoreError(
            Kind::Io, Describe(Kind::Io, m_file, "cannot create its directory: " + error.message()), m_file);
    }
    try {
        sqlite3* raw = nullptr;
        // NOMUTEX turns off SQLite's own locking of the connection, so two threads must not use it
        // at once. EXRESCODE asks for extended codes, without which KindOf could not tell
        // SQLITE_IOERR_NOMEM apart.
        const int rc = sqlite3_open_v2(
            m_file.c_str(), &raw,
            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE,
            nullptr);
        // Owned before the check, because a failed open usually still hands back a connection,
        // which holds the message and has to be closed.
        m_db.reset(raw);
        Check(m_db.get(), rc);
        // Until the file is known to be good, closing must leave it and its -wal exactly as they are.
        sqlite3_db_config(m_db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_busy_timeout(m_db.get(), kBusyTimeoutMs);
        // SQLite can fall back to read-only access when it may not write the file. Accepting that
        // would put the failure off until the first commit.
        if (sqlite3_db_readonly(m_db.get(), "main") == 1) {
            throw Failure(Kind::Unreadable, "the file is read-only");
        }
        // Exclusive before WAL: the lock is then held until close (that is what refuses a second
        // opener) and the wal-index lives in memory, so no -shm file is made.
        Exec(*m_db, "PRAGMA locking_mode = EXCLUSIVE");
        LoadValues();
        // Must follow LoadValues: these statements name the entries table, which in a new file
        // exists only after the load.
        PrepareStatements();
    } catch (const Failure& failure) {
        FailOpen(failure.kind(), failure.what(), existed);
    }
}

// Checks the file and fills m_values within one transaction. A throw part-way leaves that
// transaction open and m_values half full; FailOpen closes the connection, which rolls it back,
// and clears the map.
void PersistentStore::LoadValues() {
    sqlite3& db = *m_db;
    const auto query = [&db](const char* sql) {
        sqlite3_stmt* raw = nullptr;
        Check(&db, sqlite3_prepare_v2(&db, sql, -1, &raw, nullptr));
        return Statement(raw);
    };
    {
        const Statement journal = query("PRAGMA journal_mode = WAL");
        Check(&db, sqlite3_step(journal.get()));
        if (ColumnText(*journal, 0) != "wal") {
            throw Failure(Kind::Io, "cannot switch it to write-ahead logging");
        }
    }
    // With write-ahead logging this skips the sync at each commit: a power cut can lose the latest
    // commits but does not corrupt the database.
    Exec(db, "PRAGMA synchronous = NORMAL");
    // Takes the write lock up front, so the version check, the table creation and the reads all
    // see one state.
    Exec(db, "BEGIN IMMEDIATE");

    const Statement version = query("PRAGMA user_version");
    Check(&db, sqlite3_step(version.get()));
    const sqlite3_int64 schema = sqlite3_column_int64(version.get(), 0);
    // Comes before the table is created or the version stamped, so neither is done to a file of a
    // newer schema.
    if (schema > kSchemaVersion) {
        throw Failure(
            Kind::NewerSchema,
            fmt::format("schema version {}; this copy of the game knows up to {}", schema, kSchemaVersion));
    }
    if (schema < 0) {
        throw Failure(Kind::Corrupt, fmt::format("schema version {}", schema));
    }

    // Damage shows only when pages are read, so read them all now rather than at some later frame.
    const Statement check = query("PRAGMA quick_check(1)");
    Check(&db, sqlite3_step(check.get()));
    const std::string verdict = ColumnText(*check, 0);
    // The check stops at the first problem, whose text becomes the reason in the error.
    if (verdict != "ok") {
        throw Failure(Kind::Corrupt, verdict);
    }

    // A new database reports version 0 and so comes through here. Table and version are written in
    // the same transaction, so they appear together or not at all.
    if (schema < kSchemaVersion) {
        Exec(db, kCreateTable);
        Exec(db, fmt::format("PRAGMA user_version = {}", kSchemaVersion).c_str());
    }

    const Statement rows = query("SELECT key, value FROM entries");
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW) {
        std::string key = ColumnText(*rows, 0);
        Value value = ReadValue(*rows, 1, key);
        // Goes past Put on purpose: loaded rows are already in the file and must not be marked as
        // pending.
        m_values.insert_or_assign(std::move(key), std::move(value));
    }
    // The loop ends on completion and on an error alike. Without this check a load cut short would
    // pass for a whole one.
    Check(&db, rc);
    Exec(db, "COMMIT");
}

void PersistentStore::PrepareStatements() {
    const auto prepare = [this](const char* sql) {
        sqlite3_stmt* raw = nullptr;
        Check(m_db.get(), sqlite3_prepare_v3(m_db.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr));
        return Statement(raw);
    };
    m_begin = prepare("BEGIN IMMEDIATE");
    m_commit = prepare("COMMIT");
    m_rollback = prepare("ROLLBACK");
    // Inserts or overwrites, so WriteKey need not know whether the file already has the row.
    m_upsert = prepare(
        "INSERT INTO entries (key, value) VALUES (?1, ?2) "
        "ON CONFLICT (key) DO UPDATE SET value = excluded.value");
    m_delete = prepare("DELETE FROM entries WHERE key = ?1");
    m_deleteAll = prepare("DELETE FROM entries");
}

// Statements go before the connection, since an open statement would keep the connection, and with
// it the file lock, alive.
void PersistentStore::ReleaseConnection() {
    m_begin.reset();
    m_commit.reset();
    m_rollback.reset();
    m_upsert.reset();
    m_delete.reset();
    m_deleteAll.reset();
    m_db.reset();
}

void PersistentStore::FailOpen(Kind kind, const std::string& reason, const bool existed) {
    // The connection has to be closed before the file is renamed. The setting made in OpenFile
    // keeps this close from checkpointing, so the -wal is still there to move along.
    ReleaseConnection();
    m_values.clear();
    // InUse keeps its kind even for a new file: another copy may have created it after OpenFile
    // looked.
    if (!existed && kind != Kind::InUse) {
        // Nothing was there to be bad: the file could not be created.
        kind = Kind::Io;
    }
    if (!IsFileProblem(kind)) {
        throw StoreError(kind, Describe(kind, m_file, reason), m_file);
    }
    const MoveResult moved = MoveAside(m_file);
    throw StoreError(kind, Describe(kind, m_file, reason) + moved.note, m_file, moved.movedTo);
}

std::int32_t PersistentStore::GetInt(const std::string_view key, const std::int32_t def) const {
    const auto* const value = FindAs<std::int32_t>(m_values, key);
    return value != nullptr ? *value : def;
}

float PersistentStore::GetFloat(const std::string_view key, const float def) const {
    const auto* const value = FindAs<float>(m_values, key);
    return value != nullptr ? *value : def;
}

std::string PersistentStore::GetString(const std::string_view key, const std::string_view def) const {
    const auto* const value = FindAs<std::string>(m_values, key);
    return value != nullptr ? *value : std::string(def);
}

// Ignores the type: a key holding text is present here while GetInt still returns its default.
bool PersistentStore::HasKey(const std::string_view key) const {
    return m_values.find(key) != m_values.end();
}

void PersistentStore::SetInt(const std::string_view key, const std::int32_t value) {
    Put(key, Value(value));
}

void PersistentStore::SetFloat(const std::string_view key, const float value) {
    Put(key, Value(value));
}

void PersistentStore::SetString(const std::string_view key, const std::string_view value) {
    Put(key, Value(std::in_place_type<std::string>, value));
}

void PersistentStore::DeleteKey(const std::string_view key) {
    const auto it = m_values.find(key);
    if (it == m_values.end()) {
        return;
    }
    // Marked before the erase, because key may be a view into the entry about to go.
    MarkPending(key);
    m_values.erase(it);
}

// Earlier pending keys can be dropped, since the full delete covers them. Keys set afterwards are
// marked anew: setting a, calling DeleteAll and setting b commits as a full delete followed by an
// upsert of b.
void PersistentStore::DeleteAll() {
    m_values.clear();
    m_pending.clear();
    m_clearPending = !inMemory();
}

void PersistentStore::Put(const std::string_view key, Value value) {
    const auto it = m_values.find(key);
    if (it == m_values.end()) {
        m_values.emplace(std::string(key), std::move(value));
    } else if (SameValue(it->second, value)) {
        // An unchanged value marks nothing, so setting it again each frame costs no disk write.
        return;
    } else {
        it->second = std::move(value);
    }
    MarkPending(key);
}

// Notes only the key; the value is looked up at commit. Ten writes to one key between two commits
// therefore store one row, with the last value.
void PersistentStore::MarkPending(const std::string_view key) {
    if (inMemory() || m_pending.find(key) != m_pending.end()) {
        return;
    }
    m_pending.emplace(key);
}

void PersistentStore::CommitPending() {
    if (inMemory() || !hasPending()) {
        return;
    }
    try {
        WritePending();
    } catch (const Failure& failure) {
        RollBack();
        FailCommit(failure.kind(), failure.what());
    }
    // Reached only after a successful commit. After a failure the pending keys and the clear flag
    // stay, so the next call tries the same changes again.
    m_pending.clear();
    m_clearPending = false;
}

void PersistentStore::WritePending() {
    Step(*m_begin);
    // The clear has to come before the keys, or it would remove the rows just written.
    if (m_clearPending) {
        Step(*m_deleteAll);
    }
    for (const std::string& key : m_pending) {
        WriteKey(key);
    }
    Step(*m_commit);
}

void PersistentStore::WriteKey(const std::string& key) {
    const auto it = m_values.find(key);
    // A pending key without a value was deleted. If it never reached the file, the DELETE simply
    // matches no row.
    if (it == m_values.end()) {
        BindText(*m_delete, 1, key);
        Step(*m_delete);
        return;
    }
    BindText(*m_upsert, 1, key);
    BindValue(*m_upsert, 2, it->second);
    Step(*m_upsert);
}

void PersistentStore::RollBack() noexcept {
    // Autocommit is on when no transaction is open: either BEGIN failed, or SQLite has already
    // rolled back by itself, as it can on a full disk. A ROLLBACK would then be an error.
    if (sqlite3_get_autocommit(m_db.get()) != 0) {
        return;
    }
    sqlite3_step(m_rollback.get());
    sqlite3_reset(m_rollback.get());
}

// Unlike a failed opening, this leaves the file in place whatever the kind, and m_values keeps
// serving reads.
void PersistentStore::FailCommit(const Kind kind, const std::string& reason) const {
    throw StoreError(kind, fmt::format("store {} could not save its changes ({})", m_file.string(), reason),
                     m_file);
}

void PersistentStore::Flush() {
    CommitPending();
    if (inMemory()) {
        return;
    }
    // Commits are not synced one by one; a checkpoint syncs the log and then the database file.
    const int rc =
        sqlite3_wal_checkpoint_v2(m_db.get(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        // The commit has gone through by now, so nothing is pending; the error says that the
        // checkpoint failed.
        FailCommit(KindOf(rc), sqlite3_errmsg(m_db.get()));
    }
}

void PersistentStore::Close() {
    if (inMemory()) {
        return;
    }
    // Comes first, because a throw here leaves the connection open and the changes pending, so
    // Close can be tried again.
    CommitPending();
    // The file is known to be good: let the close checkpoint it and remove the -wal.
    sqlite3_db_config(m_db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    ReleaseConnection();
}

// Caps the number of pages in the database and returns the cap in force, which SQLite does not set
// below the file's current size. Growth past it fails the commit with SQLITE_FULL, which KindOf
// reports as Io.
std::int64_t PersistentStore::LimitPages(const std::int64_t pages) {
    if (inMemory()) {
        return 0;
    }
    sqlite3_stmt* raw = nullptr;
    // SQLite reads a cap of zero as a question, not a cap.
    const std::string sql = fmt::format("PRAGMA max_page_count = {}", std::max<std::int64_t>(pages, 1));
    Check(m_db.get(), sqlite3_prepare_v2(m_db.get(), sql.c_str(), -1, &raw, nullptr));
    const Statement pragma(raw);
    Check(m_db.get(), sqlite3_step(pragma.get()));
    return sqlite3_column_int64(pragma.get(), 0);
}

std::vector<PersistentStore::Entry> PersistentStore::Entries() const {
    std::vector<Entry> entries;
    entries.reserve(m_values.size());
    for (const auto& [key, value] : m_values) {
        entries.push_back({key, value});
    }
    // Sorting by key makes the result independent of the order in which m_values is walked.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
    return entries;
}

}  // namespace sky
