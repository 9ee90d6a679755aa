/*
 * Tests the key-value store directly, from plain reads and writes to locking, damaged files and
 * killed processes. Most tests follow one pattern: write through a store, close it, and open the
 * same path again to see what reached the disk. Because the file admits one opener at a time, a
 * store must be destroyed before the next one opens, and the tests rely on temporaries and scopes
 * for that. Tests needing a second process fork it first, coordinate through pipes, and report the
 * child's findings as an exit status.
 */
#include "platform/engine/PersistentStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <fmt/format.h>

namespace sky {
namespace {

namespace fs = std::filesystem;
using Kind = StoreError::Kind;
using Value = PersistentStore::Value;

// Owns a fresh directory and deletes it with its contents on destruction. Copying is disabled
// because the copy's destructor would remove the directory while the original still uses it.
class TempDir {
public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "skydrop-store-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("mkdtemp failed");
        }
        m_path = pattern;
    }
    ~TempDir() {
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const fs::path& path() const { return m_path; }

private:
    fs::path m_path;
};

// One-way channel from a child process; a closed writer reads as nullopt, so a dead child never hangs
// the parent.
class Pipe {
public:
    // Create the pipe before forking, so that both processes inherit both ends. Each process
    // should then close the end it does not use: a reader sees end of file only once every copy of
    // the write end is closed, including its own.
    Pipe() {
        if (pipe(m_fds.data()) != 0) {
            throw std::runtime_error("pipe failed");
        }
    }
    ~Pipe() {
        CloseRead();
        CloseWrite();
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;

    void CloseRead() { Close(m_fds[0]); }
    void CloseWrite() { Close(m_fds[1]); }

    // Four bytes are below the size up to which pipe writes are atomic, so values do not
    // interleave. A failed write ends the calling process at once with status 90.
    void Send(const std::int32_t value) const {
        if (write(m_fds[1], &value, sizeof value) != static_cast<ssize_t>(sizeof value)) {
            _exit(90);
        }
    }
    std::optional<std::int32_t> Receive() const {
        std::int32_t value = 0;
        auto* bytes = reinterpret_cast<char*>(&value);
        std::size_t got = 0;
        while (got < sizeof value) {
            // A read may return fewer bytes than asked for, so the loop continues after the part
            // already received. Zero means the writers are gone and a negative result means an
            // error; both end as nullopt.
            const ssize_t n = read(m_fds[0], bytes + got, sizeof value - got);
            if (n <= 0) {
                return std::nullopt;
            }
            got += static_cast<std::size_t>(n);
        }
        return value;
    }

private:
    // Setting the descriptor to -1 makes a second close harmless, so the destructor can run after
    // either end was closed by hand.
    static void Close(int& fd) {
        if (fd >= 0) {
            close(fd);
            fd = -1;
        }
    }

    std::array<int, 2> m_fds{-1, -1};
};

// Runs `body` in a forked child that never returns into the test framework. Fork only while this
// process holds no open store: SQLite connections must not cross a fork.
pid_t Spawn(const std::function<int()>& body) {
    const pid_t pid = fork();
    // The parent leaves here with the child's id; everything below runs in the child.
    if (pid != 0) {
        return pid;
    }
    int code = 99;
    try {
        code = body();
    } catch (...) {
        // An exception must not unwind into the test framework's copy in the child, so it becomes
        // status 98.
        code = 98;
    }
    // _exit skips static destructors and exit handlers inherited from the parent. Locals of the
    // body are already destroyed, so a store opened there has been closed normally.
    _exit(code);
}

// Death by a signal gives -1, which cannot be confused with a real exit status because those range
// from 0 to 255.
int WaitForExit(const pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// SIGKILL cannot be caught, so no destructor in the child gets to save or close anything. Waiting
// afterwards reaps the child and ensures that its file locks are gone before the caller opens the
// store.
void Kill(const pid_t pid) {
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
}

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
    // The temporary stream is flushed and closed at the end of this statement, so the bytes are in
    // the file when the function returns.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

fs::path WithSuffix(const fs::path& path, const char* suffix) {
    fs::path result = path;
    // Appending with += adds no separator: "store.db" and "-wal" give "store.db-wal", whereas /
    // would name a file inside a directory.
    result += suffix;
    return result;
}

std::size_t BigEndian32(const std::string& bytes, const std::size_t at) {
    std::size_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        // The cast to unsigned char keeps bytes from 0x80 up from being sign-extended into the
        // higher bits. The bytes 00 00 01 02 give 258, and at() throws if the input is too short.
        value = value << 8 | static_cast<unsigned char>(bytes.at(at + i));
    }
    return value;
}

// Tells 0.0f from -0.0f, which compare equal with ==.
bool SameBits(const float a, const float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

// Runs `body` and returns the StoreError it throws; fails the test when it throws none.
std::optional<StoreError> ErrorFrom(const std::function<void()>& body) {
    try {
        body();
    } catch (const StoreError& error) {
        return error;
    }
    // This records a failure without stopping the caller, so callers still have to check the
    // optional. In a forked child the parent does not see the record, which is why children turn
    // the result into an exit status.
    ADD_FAILURE() << "no StoreError was thrown";
    return std::nullopt;
}

class PersistentStoreTest : public testing::Test {
protected:
    fs::path StorePath() const { return m_dir.path() / "store.db"; }
    std::unique_ptr<PersistentStore> OpenStore() const { return PersistentStore::Open(StorePath()); }

    // A valid, closed store file with enough rows to span many pages.
    void WriteManyRows(const int count) const {
        const auto store = OpenStore();
        for (int i = 0; i < count; ++i) {
            // 300 such rows hold 60,000 bytes of values, so they need at least 15 pages of 4096
            // bytes. The damage cases depend on the file being larger than four pages.
            store->SetString(fmt::format("row{:04}", i), std::string(200, static_cast<char>('a' + i % 26)));
        }
    }

    std::vector<fs::path> MovedAsideFiles() const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(m_dir.path())) {
            // A log or index moved along with the store would match this prefix too, since its
            // name is the moved name plus a suffix.
            if (entry.path().filename().string().starts_with("store.db.bad-")) {
                found.push_back(entry.path());
            }
        }
        return found;
    }

    // As a base class member this outlives the members of derived fixtures, so a store held there
    // closes before its directory is deleted.
    TempDir m_dir;
};

// The same semantics hold whether or not the store is backed by a file.
class PersistentStoreSemanticsTest : public PersistentStoreTest, public testing::WithParamInterface<bool> {
protected:
    void SetUp() override { m_store = GetParam() ? OpenStore() : PersistentStore::OpenInMemory(); }

    // Closes and reopens a file store so the checks read what was saved; a memory store stays as it is.
    PersistentStore& Reopened() {
        if (GetParam()) {
            // The old store must go first. Assigning directly would open the new one while the old
            // still holds the file, and that open would be refused.
            m_store.reset();
            m_store = OpenStore();
        }
        return *m_store;
    }

    std::unique_ptr<PersistentStore> m_store;
};

INSTANTIATE_TEST_SUITE_P(Backing, PersistentStoreSemanticsTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& param) {
                             return param.param ? "File" : "Memory";
                         });

TEST_P(PersistentStoreSemanticsTest, EveryValueOfEachTypeComesBackExactly) {
    const std::vector<std::int32_t> ints = {0, 1, -1, std::numeric_limits<std::int32_t>::min(),
                                            std::numeric_limits<std::int32_t>::max()};
    const std::vector<float> floats = {0.0f,
                                       -0.0f,
                                       1.0f / 3.0f,
                                       -1.5f,
                                       std::numeric_limits<float>::max(),
                                       std::numeric_limits<float>::denorm_min(),
                                       std::numeric_limits<float>::infinity(),
                                       -std::numeric_limits<float>::infinity(),
                                       std::numeric_limits<float>::quiet_NaN()};
    // The explicit length 3 keeps the text after the embedded zero byte, and the last string is
    // far longer than one page.
    const std::vector<std::string> strings = {"", "moeda", "ação \xF0\x9F\x98\x80", std::string("a\0b", 3),
                                              std::string(100000, 'z')};
    for (std::size_t i = 0; i < ints.size(); ++i) {
        m_store->SetInt(fmt::format("i{}", i), ints[i]);
    }
    for (std::size_t i = 0; i < floats.size(); ++i) {
        m_store->SetFloat(fmt::format("f{}", i), floats[i]);
    }
    for (std::size_t i = 0; i < strings.size(); ++i) {
        m_store->SetString(fmt::format("s{}", i), strings[i]);
    }

    const PersistentStore& store = Reopened();
    for (std::size_t i = 0; i < ints.size(); ++i) {
        // The default 42 is not among the stored values, so a lost key cannot pass as a correct
        // read.
        EXPECT_EQ(store.GetInt(fmt::format("i{}", i), 42), ints[i]) << i;
    }
    for (std::size_t i = 0; i < floats.size(); ++i) {
        const float read = store.GetFloat(fmt::format("f{}", i), 42.0f);
        // NaN is unequal to itself and is checked only for being NaN; the other values must match
        // bit for bit, including the sign of -0.0f.
        if (std::isnan(floats[i])) {
            EXPECT_TRUE(std::isnan(read));
        } else {
            EXPECT_TRUE(SameBits(read, floats[i])) << i << ": " << read;
        }
    }
    for (std::size_t i = 0; i < strings.size(); ++i) {
        EXPECT_EQ(store.GetString(fmt::format("s{}", i), "default"), strings[i]) << i;
    }
}

TEST_P(PersistentStoreSemanticsTest, MissingKeysReadAsTheDefault) {
    const PersistentStore& store = *m_store;
    EXPECT_EQ(store.GetInt("none"), 0);
    EXPECT_EQ(store.GetFloat("none"), 0.0f);
    EXPECT_EQ(store.GetString("none"), "");
    EXPECT_EQ(store.GetInt("none", 3), 3);
    EXPECT_EQ(store.GetFloat("none", 4.0f), 4.0f);
    EXPECT_EQ(store.GetString("none", "Guest"), "Guest");
    EXPECT_FALSE(store.HasKey("none"));
}

TEST_P(PersistentStoreSemanticsTest, AKeyHoldsOneTypeAndOtherTypesReadAsTheDefault) {
    // Three writes of different types to one key leave only the last, the string. The int and
    // float reads below must then return their defaults and not a converted or older value.
    m_store->SetInt("k", 5);
    m_store->SetFloat("k", 2.5f);
    m_store->SetString("k", "text");
    m_store->SetInt("n", 7);

    const PersistentStore& store = Reopened();
    EXPECT_EQ(store.GetString("k"), "text");
    EXPECT_EQ(store.GetInt("k", -1), -1);
    EXPECT_EQ(store.GetFloat("k", -1.0f), -1.0f);
    EXPECT_EQ(store.GetFloat("n", 9.0f), 9.0f);
    EXPECT_EQ(store.GetString("n", "d"), "d");
    EXPECT_TRUE(store.HasKey("n"));
    EXPECT_EQ(store.Entries().size(), 2u);
}

TEST_P(PersistentStoreSemanticsTest, KeysAreCaseSensitive) {
    m_store->SetInt("Coins", 1);
    m_store->SetInt("coins", 2);
    m_store->SetInt("COINS", 3);

    const PersistentStore& store = Reopened();
    EXPECT_EQ(store.GetInt("Coins"), 1);
    EXPECT_EQ(store.GetInt("coins"), 2);
    EXPECT_EQ(store.GetInt("COINS"), 3);
    EXPECT_FALSE(store.HasKey("cOins"));
}

TEST_P(PersistentStoreSemanticsTest, DeletesAreSavedLikeWrites) {
    m_store->SetInt("a", 1);
    m_store->SetInt("b", 2);
    m_store->SetInt("c", 3);
    // Saving first means that, with a file, the delete has to remove a stored row and not merely
    // cancel a pending write.
    m_store->CommitPending();
    m_store->DeleteKey("b");
    // Deleting a key that was never stored is allowed and changes nothing.
    m_store->DeleteKey("never");
    EXPECT_FALSE(m_store->HasKey("b"));

    PersistentStore& afterDelete = Reopened();
    EXPECT_TRUE(afterDelete.HasKey("a"));
    EXPECT_FALSE(afterDelete.HasKey("b"));
    EXPECT_TRUE(afterDelete.HasKey("c"));

    // Keys written after a clear in the same frame survive it; everything before it is gone.
    afterDelete.DeleteAll();
    afterDelete.SetInt("d", 4);
    // Reopening a file store destroys the one afterDelete refers to, so that reference must not be
    // used from here on.
    const PersistentStore& afterClear = Reopened();
    ASSERT_EQ(afterClear.Entries().size(), 1u);
    EXPECT_EQ(afterClear.GetInt("d"), 4);
}

TEST_P(PersistentStoreSemanticsTest, EntriesAreSortedByKey) {
    m_store->SetString("b", "two");
    m_store->SetInt("B", 1);
    m_store->SetFloat("a", 0.5f);
    m_store->SetInt("", -1);

    // The keys were written out of order and come back in byte order, which puts "B" (0x42) before
    // "a" (0x61). The empty key is valid and sorts first.
    const std::vector<PersistentStore::Entry> entries = Reopened().Entries();
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].key, "");
    EXPECT_EQ(entries[0].value, Value(-1));
    EXPECT_EQ(entries[1].key, "B");
    EXPECT_EQ(entries[1].value, Value(1));
    EXPECT_EQ(entries[2].key, "a");
    EXPECT_EQ(entries[2].value, Value(0.5f));
    EXPECT_EQ(entries[3].key, "b");
    EXPECT_EQ(entries[3].value, Value(std::string("two")));
}

TEST_F(PersistentStoreTest, OnlyRealChangesArePending) {
    const auto store = OpenStore();
    store->SetInt("hp", 100);
    EXPECT_TRUE(store->hasPending());
    store->CommitPending();
    EXPECT_FALSE(store->hasPending());

    // Components that rewrite the same value every frame cost no disk write.
    store->SetInt("hp", 100);
    store->DeleteKey("absent");
    EXPECT_FALSE(store->hasPending());

    // The number is the same but the type changes from int to float, so this counts as a real
    // change.
    store->SetFloat("hp", 100.0f);
    EXPECT_TRUE(store->hasPending());
    store->Flush();
    EXPECT_FALSE(store->hasPending());
}

TEST_F(PersistentStoreTest, InMemoryStoreKeepsNothingOnDisk) {
    const auto store = PersistentStore::OpenInMemory();
    store->SetInt("a", 1);
    EXPECT_TRUE(store->inMemory());
    EXPECT_TRUE(store->file().empty());
    // With no file behind it, the store has nothing waiting to be saved even right after a write,
    // and its values stay readable after Close.
    EXPECT_FALSE(store->hasPending());
    store->Flush();
    store->Close();
    EXPECT_EQ(store->GetInt("a"), 1);
}

TEST_F(PersistentStoreTest, AWriteSurvivesANormalClose) {
    // The temporary store is destroyed at the end of the statement. That normal close must save
    // the write without an explicit Flush and leave no separate log file behind.
    OpenStore()->SetString("PlayerName", "Guest123");
    EXPECT_FALSE(fs::exists(WithSuffix(StorePath(), "-wal")));
    EXPECT_EQ(OpenStore()->GetString("PlayerName"), "Guest123");
}

TEST_F(PersistentStoreTest, OpeningCreatesTheMissingDirectories) {
    const fs::path nested = m_dir.path() / "a" / "b" / "store.db";
    PersistentStore::Open(nested)->SetInt("x", 1);
    EXPECT_TRUE(fs::is_regular_file(nested));
    EXPECT_EQ(PersistentStore::Open(nested)->GetInt("x"), 1);
}

TEST_F(PersistentStoreTest, DefaultPathFollowsTheDataDirectoryRules) {
    struct Case {
        const char* dataHome;
        const char* home;
        fs::path expected;
    };
    // An absolute XDG_DATA_HOME is used directly. When it is unset, empty or relative, the path
    // falls back to .local/share under HOME.
    const Case cases[] = {
        {"/data", "/home/p", "/data/skydrop/store.db"},
        {nullptr, "/home/p", "/home/p/.local/share/skydrop/store.db"},
        {"", "/home/p", "/home/p/.local/share/skydrop/store.db"},
        {"relative/dir", "/home/p", "/home/p/.local/share/skydrop/store.db"},
    };
    const auto saved = [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
    };
    const auto restore = [](const char* name, const std::optional<std::string>& value) {
        value ? setenv(name, value->c_str(), 1) : unsetenv(name);
    };
    // The environment belongs to the whole process, so the old values are kept, including whether
    // a variable was set at all, and put back at the end.
    const std::optional<std::string> dataHome = saved("XDG_DATA_HOME");
    const std::optional<std::string> home = saved("HOME");
    for (const Case& c : cases) {
        c.dataHome != nullptr ? setenv("XDG_DATA_HOME", c.dataHome, 1) : unsetenv("XDG_DATA_HOME");
        setenv("HOME", c.home, 1);
        // EXPECT lets the loop continue after a mismatch, so the restore calls below still run.
        EXPECT_EQ(PersistentStore::DefaultPath(), c.expected) << (c.dataHome ? c.dataHome : "(unset)");
    }
    restore("XDG_DATA_HOME", dataHome);
    restore("HOME", home);
}

TEST_F(PersistentStoreTest, ASecondOpenerInThisProcessIsRefused) {
    // Forked before anything is open, so that its check meets the real file lock.
    Pipe go;
    // The witness waits until the parent has made its refused attempt, then tries to open the file
    // from outside. With POSIX record locks, closing any descriptor of a file drops all locks the
    // process holds on it, so a careless second open could release the first opener's lock. Only
    // another process can notice that.
    const pid_t witness = Spawn([&] {
        go.CloseWrite();
        // No value means that the parent stopped before its own check, so the witness gives up
        // with status 3.
        if (!go.Receive()) {
            return 3;
        }
        const std::optional<StoreError> error = ErrorFrom([&] { OpenStore(); });
        return error && error->kind() == Kind::InUse ? 0 : 1;
    });
    go.CloseRead();

    auto first = OpenStore();
    first->SetInt("coins", 10);
    first->CommitPending();

    const std::optional<StoreError> error = ErrorFrom([&] { OpenStore(); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), Kind::InUse);
    EXPECT_EQ(error->what(),
              fmt::format("store {} is in use by another running copy of the game", StorePath().string()));
    EXPECT_TRUE(error->movedTo().empty());

    // The refused attempt must not have loosened the first opener's hold on the file.
    go.Send(1);
    EXPECT_EQ(WaitForExit(witness), 0);
    first->SetInt("coins", 20);
    first->Flush();
    // The holder must close before the next open, which would otherwise be refused like the
    // attempt above.
    first.reset();
    EXPECT_EQ(OpenStore()->GetInt("coins"), 20);
}

TEST_F(PersistentStoreTest, AnOpenerInAnotherProcessIsRefusedUntilTheHolderEnds) {
    Pipe ready;
    Pipe release;
    const pid_t holder = Spawn([&] {
        ready.CloseRead();
        // Without this the child would keep a write end of its own pipe open, and the wait below
        // would never see the end of file.
        release.CloseWrite();
        const auto store = OpenStore();
        store->SetInt("owner", 7);
        store->CommitPending();
        ready.Send(1);
        // Nothing is sent on this pipe: the parent closing its end is the signal. Returning then
        // destroys the store and frees the file.
        release.Receive();
        return 0;
    });
    // Once the parent's copy is closed, the holder has the last write end, so Receive returns
    // nullopt if the holder dies before reporting.
    ready.CloseWrite();
    release.CloseRead();
    // From here on the holder is known to have the file open and its first save done, so the
    // attempt below cannot win a race.
    ASSERT_TRUE(ready.Receive());

    const std::optional<StoreError> error = ErrorFrom([&] { OpenStore(); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), Kind::InUse);
    EXPECT_NE(std::string(error->what()).find(StorePath().string()), std::string::npos);
    EXPECT_TRUE(fs::exists(StorePath()));

    release.CloseWrite();
    EXPECT_EQ(WaitForExit(holder), 0);
    EXPECT_EQ(OpenStore()->GetInt("owner"), 7);
}

// DamageName uses these values as indexes, so its list of names must keep the same order.
enum class Damage { Garbage, Truncated, ScrambledPage, FreeList, NotAStore };

class PersistentStoreCorruptTest : public PersistentStoreTest, public testing::WithParamInterface<Damage> {
protected:
    void Inflict(const Damage damage) const {
        switch (damage) {
            case Damage::Garbage: {
                // The fixed seed produces the same garbage in every run.
                std::mt19937 random(7);
                std::string bytes(8192, '\0');
                std::generate(bytes.begin(), bytes.end(), [&] { return static_cast<char>(random()); });
                WriteBytes(StorePath(), bytes);
                break;
            }
            case Damage::Truncated:
                WriteManyRows(300);
                // Two pages remain of at least 15, so the header is intact but the pages it counts
                // on are missing.
                fs::resize_file(StorePath(), 8192);
                break;
            case Damage::ScrambledPage: {
                WriteManyRows(300);
                std::string bytes = ReadBytes(StorePath());
                // Pages are numbered from 1, so this overwrites page 4, bytes 12288 to 16383. The
                // header in page 1 stays valid, and the damage has to be found further in.
                std::fill(bytes.begin() + 4096 * 3, bytes.begin() + 4096 * 4, '\x5A');
                WriteBytes(StorePath(), bytes);
                break;
            }
            case Damage::FreeList: {
                // Damage where no read of the values would meet it, only a later write.
                WriteManyRows(300);
                // Emptying the store puts its pages on SQLite's free list, and the temporary
                // closes the file before its bytes are read below.
                OpenStore()->DeleteAll();
                std::string bytes = ReadBytes(StorePath());
                // SQLite keeps the number of the first free-list page at byte 32 of the header.
                // Zero would mean an empty list and page 1 is the header's own, so the number must
                // be above 1 for this damage to make sense.
                const std::size_t trunk = BigEndian32(bytes, 32);
                ASSERT_GT(trunk, 1u);
                // Page n starts at (n - 1) * 4096, so page 5 would start at 16384. The eight bytes
                // hold the link to the next list page and the count of entries.
                std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>((trunk - 1) * 4096), 8, '\x7F');
                WriteBytes(StorePath(), bytes);
                break;
            }
            case Damage::NotAStore:
                WriteBytes(StorePath(), "PlayerName=Guest\n");
                break;
        }
    }
};

std::string DamageName(const testing::TestParamInfo<Damage>& info) {
    constexpr std::array names = {"Garbage", "Truncated", "ScrambledPage", "FreeList", "NotAStore"};
    return names.at(static_cast<std::size_t>(info.param));
}

INSTANTIATE_TEST_SUITE_P(Damage, PersistentStoreCorruptTest,
                         testing::Values(Damage::Garbage, Damage::Truncated, Damage::ScrambledPage,
                                         Damage::FreeList, Damage::NotAStore),
                         DamageName);

TEST_P(PersistentStoreCorruptTest, IsMovedAsideWithItsLogAndNamedInTheError) {
    // An ASSERT inside Inflict returns only from Inflict, so the wrapper is needed to stop the
    // test as well.
    ASSERT_NO_FATAL_FAILURE(Inflict(GetParam()));
    // These are written after Inflict because some of its cases open and close real stores at this
    // path, which could disturb them.
    WriteBytes(WithSuffix(StorePath(), "-wal"), "log bytes");
    WriteBytes(WithSuffix(StorePath(), "-shm"), "index bytes");
    const std::string original = ReadBytes(StorePath());

    const std::optional<StoreError> error = ErrorFrom([&] { OpenStore(); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), Kind::Corrupt) << error->what();
    const std::string message = error->what();
    EXPECT_TRUE(message.starts_with(fmt::format("store {} is corrupt (", StorePath().string()))) << message;
    EXPECT_NE(message.find(error->movedTo().string()), std::string::npos) << message;

    const fs::path moved = error->movedTo();
    ASSERT_FALSE(moved.empty());
    EXPECT_EQ(moved.parent_path(), StorePath().parent_path());
    EXPECT_FALSE(fs::exists(StorePath()));
    EXPECT_FALSE(fs::exists(WithSuffix(StorePath(), "-wal")));
    EXPECT_FALSE(fs::exists(WithSuffix(StorePath(), "-shm")));
    EXPECT_EQ(ReadBytes(moved), original);
    EXPECT_EQ(ReadBytes(WithSuffix(moved, "-wal")), "log bytes");
    EXPECT_EQ(ReadBytes(WithSuffix(moved, "-shm")), "index bytes");

    // Moving the bad files away leaves the path free, so the next open starts an empty store.
    const auto fresh = OpenStore();
    EXPECT_TRUE(fresh->Entries().empty());
}

TEST_F(PersistentStoreTest, ABadFileNeverReplacesAnEarlierBadCopy) {
    std::vector<fs::path> moved;
    for (int i = 0; i < 3; ++i) {
        // Each round writes different text. If two bad files were moved to the same name, the
        // earlier path would read back the later text.
        WriteBytes(StorePath(), fmt::format("not a database {}", i));
        const std::optional<StoreError> error = ErrorFrom([&] { OpenStore(); });
        ASSERT_TRUE(error);
        moved.push_back(error->movedTo());
    }
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(ReadBytes(moved[static_cast<std::size_t>(i)]), fmt::format("not a database {}", i));
    }
}

TEST_F(PersistentStoreTest, ANewerSchemaIsRefusedAndMovedAside) {
    OpenStore()->SetInt("#moeda$", 500);
    // The user version sits at byte 60 of the database header, big-endian.
    std::string bytes = ReadBytes(StorePath());
    // The version takes bytes 60 to 63, so byte 63 is the lowest and this sets the version to 2.
    bytes[63] = '\x02';
    WriteBytes(StorePath(), bytes);

    const std::optional<StoreError> error = ErrorFrom([&] { OpenStore(); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), Kind::NewerSchema);
    const std::string message = error->what();
    EXPECT_TRUE(message.starts_with(
        fmt::format("store {} was written by a newer version of the game", StorePath().string())))
        << message;
    EXPECT_EQ(ReadBytes(error->movedTo()), bytes);
    // The file was moved aside and this open made a new one, so the 500 is gone from this path and
    // the default comes back.
    EXPECT_EQ(OpenStore()->GetInt("#moeda$", -1), -1);
}

TEST_F(PersistentStoreTest, ADirectoryAtThePathIsReportedAndLeftInPlace) {
    fs::create_directory(StorePath());
    const std::optional<StoreError> error = ErrorFrom([&] { OpenStore(); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), Kind::Unreadable);
    // Unlike an unreadable file, a directory is not moved, and the error carries no new path.
    EXPECT_TRUE(error->movedTo().empty());
    EXPECT_TRUE(fs::is_directory(StorePath()));
}

class PersistentStoreUnreadableTest : public PersistentStoreTest,
                                      public testing::WithParamInterface<mode_t> {};

INSTANTIATE_TEST_SUITE_P(Mode, PersistentStoreUnreadableTest, testing::Values(mode_t{0000}, mode_t{0444}),
                         [](const testing::TestParamInfo<mode_t>& param) {
                             return param.param == 0 ? std::string("NoAccess") : std::string("ReadOnly");
                         });

TEST_P(PersistentStoreUnreadableTest, IsMovedAside) {
    OpenStore()->SetInt("a", 1);
    fs::permissions(StorePath(), static_cast<fs::perms>(GetParam()));
    // Root ignores file permissions, so the attempt runs as an unprivileged user then.
    const bool asRoot = geteuid() == 0;
    if (asRoot) {
        // Renaming a file needs write access to its directory, so the directory is opened up for
        // the user the child switches to.
        fs::permissions(m_dir.path(), fs::perms::all);
    }
    // Giving up root cannot be undone, so it happens in a child and the parent keeps its rights.
    const pid_t child = Spawn([&] {
        // The group has to change first, because after setuid the process may no longer change it.
        // Status 3 means the switch failed, 1 a wrong error and 2 a wrong message.
        if (asRoot && (setgid(65534) != 0 || setuid(65534) != 0)) {
            return 3;
        }
        const std::optional<StoreError> error = ErrorFrom([&] { OpenStore(); });
        if (!error || error->kind() != Kind::Unreadable || error->movedTo().empty()) {
            return 1;
        }
        const std::string expected = fmt::format("store {} cannot be read (", StorePath().string());
        return std::string(error->what()).starts_with(expected) ? 0 : 2;
    });
    EXPECT_EQ(WaitForExit(child), 0);
    EXPECT_FALSE(fs::exists(StorePath()));
    EXPECT_EQ(MovedAsideFiles().size(), 1u);
}

// --- Crashes --------------------------------------------------------------------------------------

enum class Save { CommitPending, Flush };

class PersistentStoreKillTest : public PersistentStoreTest, public testing::WithParamInterface<Save> {};

INSTANTIATE_TEST_SUITE_P(Save, PersistentStoreKillTest, testing::Values(Save::CommitPending, Save::Flush),
                         [](const testing::TestParamInfo<Save>& param) {
                             return param.param == Save::Flush ? std::string("Flush")
                                                               : std::string("CommitPending");
                         });

TEST_P(PersistentStoreKillTest, KeepsWhatWasSavedAndDropsWhatWasPending) {
    Pipe saved;
    // The body has no return statement, so without the explicit int its type would be deduced as
    // void and Spawn could not take it.
    const pid_t child = Spawn([&]() -> int {
        saved.CloseRead();
        const auto store = OpenStore();
        store->SetInt("#moeda$", 250);
        store->SetString("diahoje", "06/11/2024 10:15:00");
        GetParam() == Save::Flush ? store->Flush() : store->CommitPending();
        // These two changes come after the save and stay pending. After the kill the store must
        // read 250, not 999, and "unsaved" must be absent.
        store->SetInt("#moeda$", 999);
        store->SetInt("unsaved", 1);
        saved.Send(1);
        // The store must stay open until the kill, since a normal close would save the pending
        // changes. pause returns after a handled signal, hence the loop.
        for (;;) {
            pause();
        }
    });
    saved.CloseWrite();
    ASSERT_TRUE(saved.Receive());
    Kill(child);

    const auto store = OpenStore();
    EXPECT_EQ(store->GetInt("#moeda$"), 250);
    EXPECT_EQ(store->GetString("diahoje"), "06/11/2024 10:15:00");
    EXPECT_FALSE(store->HasKey("unsaved"));
}

// One frame of the crash loop: several keys that must always agree with "frame", a sliding window of
// keys that are created and deleted, and a string whose length churns pages and checkpoints.
void WriteFrame(PersistentStore& store, const std::int32_t frame) {
    store.SetInt("frame", frame);
    store.SetFloat("half", static_cast<float>(frame) * 0.5f);
    store.SetString("text",
                    fmt::format("{}:{}", frame, std::string(static_cast<std::size_t>(frame % 3000), 'x')));
    // Seven slots are reused in turn: frame 10 writes slot3, replacing what frame 3 put there.
    store.SetInt(fmt::format("slot{}", frame % 7), frame);
    store.SetInt(fmt::format("k{}", frame), frame);
    // Frame 25 writes k25 and deletes k15, leaving k16 to k25. Up to frame 10 the deleted key
    // never existed, because frames start at 1.
    store.DeleteKey(fmt::format("k{}", frame - 10));
}

void ExpectFrame(const PersistentStore& store, const std::int32_t frame) {
    EXPECT_EQ(store.GetFloat("half"), static_cast<float>(frame) * 0.5f);
    EXPECT_EQ(store.GetString("text"),
              fmt::format("{}:{}", frame, std::string(static_cast<std::size_t>(frame % 3000), 'x')));
    // The last seven frames wrote different slots, so each of those slots must still hold its
    // frame. At frame 10 these are frames 4 to 10.
    for (std::int32_t seen = std::max(1, frame - 6); seen <= frame; ++seen) {
        EXPECT_EQ(store.GetInt(fmt::format("slot{}", seen % 7)), seen);
    }
    for (std::int32_t seen = std::max(1, frame - 9); seen <= frame; ++seen) {
        EXPECT_EQ(store.GetInt(fmt::format("k{}", seen)), seen);
    }
    const std::size_t window = static_cast<std::size_t>(std::min(frame, 10));
    const std::size_t slots = static_cast<std::size_t>(std::min(frame, 7));
    // The 3 stands for "frame", "half" and "text". Frame 4 gives 3 + 4 + 4 = 11 entries, and from
    // frame 10 on the total stays at 20, so a leftover or missing key shows up.
    EXPECT_EQ(store.Entries().size(), 3 + window + slots);
}

TEST_F(PersistentStoreTest, KilledAtRandomMomentsAlwaysReopensWithEveryCommittedFrame) {
    constexpr int kRounds = 20;
    constexpr std::int32_t kFrameLimit = 1'000'000;
    // The seed fixes how many reports are read per round, while the exact point of the kill still
    // depends on scheduling.
    std::mt19937 random(20240611);
    std::int32_t reported = 0;
    for (int round = 0; round < kRounds; ++round) {
        Pipe progress;
        const pid_t child = Spawn([&] {
            progress.CloseRead();
            const auto store = OpenStore();
            // Each round continues after the last frame found in the file, starting at 1 on an
            // empty store, so the same file lives through all the kills.
            for (std::int32_t frame = store->GetInt("frame") + 1; frame < kFrameLimit; ++frame) {
                WriteFrame(*store, frame);
                store->CommitPending();
                // Reported only after the commit, so a frame the parent has heard of must survive
                // the kill.
                progress.Send(frame);
            }
            return 0;
        });
        progress.CloseWrite();
        const int reports = std::uniform_int_distribution<int>(1, 300)(random);
        for (int i = 0; i < reports; ++i) {
            const std::optional<std::int32_t> frame = progress.Receive();
            ASSERT_TRUE(frame) << "the writer died by itself in round " << round;
            reported = *frame;
        }
        Kill(child);

        // This store is destroyed at the end of the round, before the next fork, as Spawn
        // requires.
        const auto store = OpenStore();
        const std::int32_t frame = store->GetInt("frame");
        // The writer may have committed further frames that the parent had not read, so the stored
        // frame can be ahead of the reported one but not behind it.
        ASSERT_GE(frame, reported) << "round " << round;
        ExpectFrame(*store, frame);
        // The checks in ExpectFrame do not stop the test by themselves, so this ends it at the
        // first bad round and names the frame.
        if (HasFailure()) {
            FAIL() << "inconsistent store after round " << round << " at frame " << frame;
        }
    }
}

}  // namespace
}  // namespace sky
