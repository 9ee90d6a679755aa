/*
 * Turns a resource name into a parsed JSON document from the content root. LoadJson has JsonPath
 * check the name and build the path, looks at the file's status, reads the file whole and hands
 * the text to ParseJson. A file that does not exist gives nullopt, whereas a bad name, a failed
 * read or malformed text ends in a ResourceError. ParseJson needs no file: its source argument
 * only labels the error message.
 */
#include "platform/engine/Resources.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>

#include <fmt/format.h>

#include "platform/engine/App.h"

namespace sky {

namespace {

bool IsNameChar(const char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

struct TextPosition {
    std::size_t line = 1;
    std::size_t column = 1;
};

// `byte` is the parser's 1-based count of characters read when it failed.
TextPosition PositionOf(const std::string_view text, const std::size_t byte) {
    TextPosition pos;
    const std::size_t end = std::min(byte > 0 ? byte - 1 : 0, text.size());
    for (std::size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++pos.line;
            pos.column = 1;
        } else {
            ++pos.column;
        }
    }
    return pos;
}

// The parser's message repeats its own position prefix; keep only the reason.
std::string_view ParseReason(const std::string_view what) {
    // The colon is searched for only after "column ", since earlier parts of the message may hold
    // one too. If either mark is missing the whole message is kept.
    const auto column = what.find("column ");
    if (column == std::string_view::npos) {
        return what;
    }
    const auto colon = what.find(": ", column);
    return colon == std::string_view::npos ? what : what.substr(colon + 2);
}

std::string ReadFile(const std::filesystem::path& file) {
    // Binary mode keeps line endings untranslated, so byte offsets in parse errors match the file.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw ResourceError(fmt::format("{}: cannot be opened for reading", file.string()));
    }
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) {
        throw ResourceError(fmt::format("{}: read failed", file.string()));
    }
    return text;
}

}  // namespace

bool Resources::IsValidName(const std::string_view name) {
    if (name.empty() || name.front() == '/' || name.back() == '/') {
        return false;
    }
    char previous = '\0';
    for (const char c : name) {
        if (c == '/') {
            // The ends are already checked, so a doubled slash is the only empty segment left to
            // catch: "a//b" fails at its second slash.
            if (previous == '/') {
                return false;
            }
        } else if (!IsNameChar(c)) {
            return false;
        }
        previous = c;
    }
    return true;
}

std::filesystem::path Resources::JsonPath(const std::string_view name) {
    if (!IsValidName(name)) {
        throw ResourceError(fmt::format(
            "invalid resource name \"{}\": use letters, digits, '_' and '-' in '/'-separated segments",
            name));
    }
    return App::Current().contentRoot() / (std::string(name) + ".json");
}

std::optional<nlohmann::json> Resources::LoadJson(const std::string_view name) {
    const std::filesystem::path file = JsonPath(name);
    std::error_code error;
    const auto status = std::filesystem::status(file, error);
    // This test comes before the one on error, because status() may set the error code for a
    // missing file as well.
    if (status.type() == std::filesystem::file_type::not_found) {
        return std::nullopt;
    }
    if (error) {
        throw ResourceError(fmt::format("{}: {}", file.string(), error.message()));
    }
    if (status.type() != std::filesystem::file_type::regular) {
        throw ResourceError(fmt::format("{}: not a regular file", file.string()));
    }
    return ParseJson(ReadFile(file), file.string());
}

nlohmann::json Resources::ParseJson(const std::string_view text, const std::string& source) {
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        const TextPosition pos = PositionOf(text, e.byte);
        throw ResourceError(
            fmt::format("{}:{}:{}: malformed JSON: {}", source, pos.line, pos.column, ParseReason(e.what())));
    }
}

}  // namespace sky
