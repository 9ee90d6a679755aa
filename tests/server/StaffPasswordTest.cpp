/*
 * Hashes staff passwords into argon2id text and checks that only an intact hash together with the
 * exact password verifies. The tests share no state, so their order is free. Hash() throws on an
 * empty password, while Verify() answers false for malformed text or a wrong password.
 */
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "platform/server/StaffPassword.h"

namespace {

using sky::server::StaffPassword;

TEST(StaffPasswordTest, AHashVerifiesItsPasswordOnly) {
    const std::string hash = StaffPassword::Hash("correct horse", StaffPassword::Minimum());

    EXPECT_TRUE(hash.starts_with("$argon2id$"));
    EXPECT_TRUE(StaffPassword::IsHash(hash));
    EXPECT_TRUE(StaffPassword::Verify(hash, "correct horse"));
    // Each entry is a near miss: a trailing space, a changed case, a prefix, and the empty string,
    // which Verify() must reject without throwing.
    for (const char* wrong : {"correct horse ", "Correct horse", "correct", ""}) {
        EXPECT_FALSE(StaffPassword::Verify(hash, wrong)) << wrong;
    }
}

TEST(StaffPasswordTest, EachHashHasItsOwnSalt) {
    // Password and limits are equal, so only the salt can make the two texts differ.
    EXPECT_NE(StaffPassword::Hash("pw", StaffPassword::Minimum()),
              StaffPassword::Hash("pw", StaffPassword::Minimum()));
}

// The staff tool's setting: the hash it prints must verify like any other.
TEST(StaffPasswordTest, TheInteractiveLimitsMakeAVerifiableHash) {
    const std::string hash = StaffPassword::Hash("operator password");
    EXPECT_TRUE(StaffPassword::Verify(hash, "operator password"));
}

TEST(StaffPasswordTest, AnEmptyPasswordIsRefused) {
    EXPECT_THROW(StaffPassword::Hash("", StaffPassword::Minimum()), std::invalid_argument);
}

TEST(StaffPasswordTest, TextThatIsNotAnArgon2idHashVerifiesNothing) {
    const std::string hash = StaffPassword::Hash("pw", StaffPassword::Minimum());
    // substr(10) drops the ten characters of "$argon2id$", so the fourth text is a real hash under
    // another variant's label.
    for (const std::string& text :
         {std::string("pw"), std::string(""), std::string("$argon2id$"),
          std::string("$argon2i$") + hash.substr(10), std::string("$argon2id$v=19$m=8,t=1,p=1$bad")}) {
        EXPECT_FALSE(StaffPassword::IsHash(text)) << text;
        EXPECT_FALSE(StaffPassword::Verify(text, "pw")) << text;
    }
    // The prefix is still intact here; the missing tail alone must make Verify() fail.
    EXPECT_FALSE(StaffPassword::Verify(hash.substr(0, hash.size() - 5), "pw"));
}

}  // namespace
