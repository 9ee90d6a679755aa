#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace sky::server {

// Staff passwords as Argon2id hash strings (libsodium's crypto_pwhash_str format, salt included).
// The staff tool produces them, the server's configuration stores only them, and the server's login
// check verifies against them.
class StaffPassword {
public:
    struct Limits {
        unsigned long long opsLimit;
        std::size_t memLimit;
    };
    // What the staff tool uses: slow enough to resist guessing, quick enough for one login.
    static Limits Interactive();
    // The least libsodium accepts; for tests, which hash at run time.
    static Limits Minimum();

    // Throws std::invalid_argument for an empty password and std::runtime_error when hashing fails
    // (libsodium unusable, out of memory).
    static std::string Hash(std::string_view password, Limits limits = Interactive());

    // Whether `hash` is an Argon2id hash string of `password`. Anything that is not such a string,
    // a plain password in particular, verifies nothing.
    static bool Verify(std::string_view hash, std::string_view password);

    // The cost a hash string was made with (its m= and t= fields); Interactive() when it names none.
    static Limits LimitsOf(std::string_view hash);

    // Whether `text` is a well-formed Argon2id hash string.
    static bool IsHash(std::string_view text);
};

}  // namespace sky::server
