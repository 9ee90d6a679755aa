/*
 * Splits markup into styled runs in one pass from left to right. At each '<', Parse asks ReadTag
 * for a well-formed tag and offers it to a RunBuilder, which holds the stack of open tags and the
 * text gathered since the last style change. If either refuses, the '<' becomes ordinary text and
 * reading goes on at the next character, so bad markup is never an error. StripTags joins the text
 * of the same runs, so it agrees with what Parse yields.
 */
#include "platform/engine/RichText.h"

#include <algorithm>
#include <charconv>
#include <utility>

namespace sky {

namespace {

enum class TagKind { Bold, Italic, Size, Color };

// The size and color fields carry a value only for an opening tag of that kind; a closing tag is
// matched by kind alone.
struct Tag {
    TagKind kind = TagKind::Bold;
    bool closing = false;
    int size = 0;
    Color color;
    std::size_t length = 0;  // characters of markup the tag spans, '<' to '>'
};

bool EqualsIgnoreCase(const std::string_view a, const std::string_view b) {
    // Passing both end iterators makes a difference in length a mismatch, so "bold" is not taken
    // for "b". Only ASCII letters are folded, whatever the locale.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const char x, const char y) {
        const auto lower = [](const char c) {
            return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        };
        return lower(x) == lower(y);
    });
}

std::optional<TagKind> KindOf(const std::string_view name) {
    if (EqualsIgnoreCase(name, "b")) {
        return TagKind::Bold;
    }
    if (EqualsIgnoreCase(name, "i")) {
        return TagKind::Italic;
    }
    if (EqualsIgnoreCase(name, "size")) {
        return TagKind::Size;
    }
    if (EqualsIgnoreCase(name, "color")) {
        return TagKind::Color;
    }
    return std::nullopt;
}

std::string_view Unquoted(const std::string_view value) {
    // The length check stops a lone quote from serving as both the opening and the closing one. A
    // value quoted on one side only keeps its quote.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

std::optional<int> ParseSize(const std::string_view text) {
    int size = 0;
    const char* const end = text.data() + text.size();
    const auto [last, error] = std::from_chars(text.data(), end, size);
    // from_chars stops at the first character it cannot use, so "12px" is caught by last != end,
    // and a number too large for int by the error code. Zero is refused because a run's size of 0
    // means the widget's own size.
    if (error != std::errc() || last != end || size <= 0) {
        return std::nullopt;
    }
    return size;
}

// Fills in the tag's value; false when the value is missing, not wanted or not valid for the tag.
bool ReadValue(Tag& tag, const std::optional<std::string_view> value) {
    switch (tag.kind) {
        case TagKind::Bold:
        case TagKind::Italic:
            return !value.has_value();
        case TagKind::Size: {
            const std::optional<int> size = value ? ParseSize(Unquoted(*value)) : std::nullopt;
            tag.size = size.value_or(0);
            return size.has_value();
        }
        case TagKind::Color: {
            const std::optional<Color> color = value ? Color::ParseHtml(Unquoted(*value)) : std::nullopt;
            tag.color = color.value_or(Color{});
            return color.has_value();
        }
    }
    return false;
}

// The tag that `markup` (which starts with '<') opens with, if it is a well-formed one.
std::optional<Tag> ReadTag(const std::string_view markup) {
    // The first '>' ends the tag, even inside quotes. For "<size=20>" it is at index 8, so the
    // body is "size=20" and the length 9. Spaces are not trimmed, which leaves "<b >" as text.
    const std::size_t end = markup.find('>');
    if (end == std::string_view::npos) {
        return std::nullopt;
    }
    std::string_view body = markup.substr(1, end - 1);
    Tag tag;
    tag.length = end + 1;
    tag.closing = !body.empty() && body.front() == '/';
    if (tag.closing) {
        body.remove_prefix(1);
    }
    const std::size_t equals = body.find('=');
    // Without an '=', equals is npos and substr takes the whole body as the name.
    const std::optional<TagKind> kind = KindOf(body.substr(0, equals));
    if (!kind) {
        return std::nullopt;
    }
    tag.kind = *kind;
    if (tag.closing) {
        // A closing tag may not carry a value, so "</size=20>" is shown as text.
        return equals == std::string_view::npos ? std::optional<Tag>(tag) : std::nullopt;
    }
    const std::optional<std::string_view> value =
        equals == std::string_view::npos ? std::nullopt
                                         : std::optional<std::string_view>(body.substr(equals + 1));
    return ReadValue(tag, value) ? std::optional<Tag>(tag) : std::nullopt;
}

// Builds the runs as the markup is read: text gathers until the style changes.
class RunBuilder {
public:
    void AddText(const char c) { m_pending += c; }

    // Opens the tag, or closes the innermost open one; false for a closing tag that matches nothing.
    bool Apply(const Tag& tag) {
        // In "<b><i>x</b>" the innermost open tag is the italic one, so "</b>" is refused and
        // appears as bold italic text.
        if (tag.closing && (m_open.empty() || m_open.back().kind != tag.kind)) {
            return false;
        }
        // The gathered text belongs to the style in force before this tag, so it must be flushed
        // before the stack changes.
        Flush();
        if (tag.closing) {
            m_open.pop_back();
        } else {
            m_open.push_back(tag);
        }
        return true;
    }

    std::vector<TextRun> Finish() {
        Flush();
        return std::move(m_runs);
    }

private:
    TextRun CurrentStyle() const {
        TextRun style;
        // Tags are applied from the outermost in, so an inner size or colour overrides an outer
        // one, and popping it brings the outer one back: "<size=10>a<size=20>b</size>c" gives
        // sizes 10, 20 and 10.
        for (const Tag& tag : m_open) {
            switch (tag.kind) {
                case TagKind::Bold:
                    style.bold = true;
                    break;
                case TagKind::Italic:
                    style.italic = true;
                    break;
                case TagKind::Size:
                    style.size = tag.size;
                    break;
                case TagKind::Color:
                    style.color = tag.color;
                    break;
            }
        }
        return style;
    }

    static bool SameStyle(const TextRun& a, const TextRun& b) {
        return a.bold == b.bold && a.italic == b.italic && a.size == b.size && a.color == b.color;
    }

    void Flush() {
        if (m_pending.empty()) {
            return;
        }
        TextRun run = CurrentStyle();
        // Tags that enclose no text would otherwise split a run: "a<b></b>b" comes out as the
        // single run "ab".
        if (!m_runs.empty() && SameStyle(m_runs.back(), run)) {
            m_runs.back().text += m_pending;
        } else {
            run.text = m_pending;
            m_runs.push_back(std::move(run));
        }
        m_pending.clear();
    }

    std::vector<Tag> m_open;
    std::vector<TextRun> m_runs;
    std::string m_pending;
};

}  // namespace

std::vector<TextRun> RichText::Parse(const std::string_view markup) {
    RunBuilder builder;
    std::size_t i = 0;
    while (i < markup.size()) {
        if (markup[i] == '<') {
            const std::optional<Tag> tag = ReadTag(markup.substr(i));
            if (tag && builder.Apply(*tag)) {
                i += tag->length;
                continue;
            }
        }
        // Only one character is consumed after a refusal, so a tag starting right behind it is
        // still found: "<<b>x" gives a plain "<" and a bold "x".
        builder.AddText(markup[i]);
        ++i;
    }
    return builder.Finish();
}

std::string RichText::StripTags(const std::string_view markup) {
    std::string text;
    for (const TextRun& run : Parse(markup)) {
        text += run.text;
    }
    return text;
}

}  // namespace sky
