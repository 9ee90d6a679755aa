/*
 * Makes, inspects and verifies Argon2id hash strings through libsodium. Hash produces a string
 * that carries its own salt and cost, so Verify needs only that string and the password. LimitsOf
 * reads the cost back out of the text, and IsHash filters out malformed text before Verify hands
 * it to the library. Hash and IsHash initialise libsodium themselves, and Verify relies on IsHash
 * for that.
 */
#include "platform/server/StaffPassword.h"

#include <algorithm>
#include <stdexcept>

#include <sodium.h>

namespace sky::server {

namespace {

constexpr std::string_view kArgon2idPrefix = "$argon2id$";

void EnsureSodium() {
    // sodium_init is thread-safe and may be called again; it fails only when no entropy source exists.
    static const int result = sodium_init();
    if (result < 0) {
        throw std::runtime_error("libsodium could not be initialised");
    }
}

}  // namespace

StaffPassword::Limits StaffPassword::Interactive() {
    return {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};
}

StaffPassword::Limits StaffPassword::Minimum() {
    return {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN};
}

std::string StaffPassword::Hash(const std::string_view password, const Limits limits) {
    if (password.empty()) {
        throw std::invalid_argument("an empty password cannot be hashed");
    }
    EnsureSodium();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, password.data(), password.size(), limits.opsLimit, limits.memLimit) != 0) {
        throw std::runtime_error("password hashing failed (out of memory?)");
    }
    // The library ends the text with a zero byte inside the buffer, so this copies just the text.
    // The salt is random: hashing one password twice gives two different strings.
    return std::string(out);
}

StaffPassword::Limits StaffPassword::LimitsOf(const std::string_view hash) {
    // $argon2id$v=19$m=65536,t=2,p=1$salt$hash: m in KiB, t the passes.
    auto field = [&](std::string_view key) -> unsigned long long {
        const auto at = hash.find(key);
        if (at == std::string_view::npos) {
            return 0;
        }
        unsigned long long value = 0;
        for (std::size_t i = at + key.size(); i < hash.size() && hash[i] >= '0' && hash[i] <= '9'; ++i) {
            value = value * 10 + static_cast<unsigned long long>(hash[i] - '0');
            // Stopping just past 2^40 keeps this multiplication and the later one by 1024 within
            // 64 bits; the 0 makes LimitsOf fall back to Interactive().
            if (value > (1ull << 40)) {
                return 0;
            }
        }
        return value;
    };
    // The $ and the comma in the keys tie each match to the start of a field. For m=65536,t=2 the
    // result is 67108864 bytes and 2 passes.
    const unsigned long long memKiB = field("$m=");
    const unsigned long long passes = field(",t=");
    if (memKiB == 0 || passes == 0) {
        return Interactive();
    }
    // Raised to the library's minimum, since hashing with lower limits fails.
    return {std::max<unsigned long long>(passes, crypto_pwhash_OPSLIMIT_MIN),
            std::max<std::size_t>(static_cast<std::size_t>(memKiB * 1024), crypto_pwhash_MEMLIMIT_MIN)};
}

bool StaffPassword::IsHash(const std::string_view text) {
    if (!text.starts_with(kArgon2idPrefix) || text.size() >= crypto_pwhash_STRBYTES) {
        return false;
    }
    EnsureSodium();
    // libsodium expects a zero-terminated string, which a string_view does not promise.
    const std::string terminated(text);
    // The limits only decide the 0/1 answer; -1 means the text does not parse as a hash string.
    return crypto_pwhash_str_needs_rehash(terminated.c_str(), crypto_pwhash_OPSLIMIT_MIN,
                                          crypto_pwhash_MEMLIMIT_MIN) != -1;
}

bool StaffPassword::Verify(const std::string_view hash, const std::string_view password) {
    // No hash is ever made of an empty password.
    if (password.empty() || !IsHash(hash)) {
        return false;
    }
    const std::string terminated(hash);
    return crypto_pwhash_str_verify(terminated.c_str(), password.data(), password.size()) == 0;
}

}  // namespace sky::server
