/*
 * Forwards the static calls to the persistent store of the current App. Nothing is cached here:
 * the App is looked up on each call, so the same key can reach another store once a different App
 * is current.
 */
#include "platform/engine/Store.h"

#include "platform/engine/App.h"
#include "platform/engine/PersistentStore.h"

namespace sky {

namespace {

// Use the reference within the call and don't keep it, since it belongs to whichever App is
// current now.
PersistentStore& Current() {
    return App::Current().store();
}

}  // namespace

int Store::GetInt(const std::string_view key, const int def) {
    return Current().GetInt(key, def);
}

float Store::GetFloat(const std::string_view key, const float def) {
    return Current().GetFloat(key, def);
}

std::string Store::GetString(const std::string_view key, const std::string_view def) {
    return Current().GetString(key, def);
}

void Store::SetInt(const std::string_view key, const int value) {
    Current().SetInt(key, value);
}

void Store::SetFloat(const std::string_view key, const float value) {
    Current().SetFloat(key, value);
}

void Store::SetString(const std::string_view key, const std::string_view value) {
    Current().SetString(key, value);
}

bool Store::HasKey(const std::string_view key) {
    return Current().HasKey(key);
}

void Store::DeleteKey(const std::string_view key) {
    Current().DeleteKey(key);
}

void Store::DeleteAll() {
    Current().DeleteAll();
}

void Store::Flush() {
    Current().Flush();
}

}  // namespace sky
