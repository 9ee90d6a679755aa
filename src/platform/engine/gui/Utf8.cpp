/*
 * Converts between UTF-8 bytes and code points. Decode reads the lead byte for the sequence's
 * length, gathers the continuation bytes and then checks the result; after a failure it moves on
 * by one byte and tries again, so good text after a bad byte is kept. Append is the reverse, and
 * PopBack works on the bytes alone, without decoding.
 */
#include "platform/engine/gui/Utf8.h"

namespace sky::Utf8 {

namespace {

// Continuation bytes have the top bits 10, which is the range 0x80 to 0xBF.
bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0u) == 0x80u;
}

}  // namespace

std::vector<char32_t> Decode(std::string_view text) {
    std::vector<char32_t> out;
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t value = 0;
        // The smallest value that needs this sequence length. It refuses overlong forms: C0 80
        // would decode to 0, which is below 0x80.
        char32_t minimum = 0;
        if (lead < 0x80u) {
            value = lead;
        } else if ((lead & 0xE0u) == 0xC0u) {
            extra = 1;
            value = lead & 0x1Fu;
            minimum = 0x80;
        } else if ((lead & 0xF0u) == 0xE0u) {
            extra = 2;
            value = lead & 0x0Fu;
            minimum = 0x800;
        } else if ((lead & 0xF8u) == 0xF0u) {
            extra = 3;
            value = lead & 0x07u;
            minimum = 0x10000;
        } else {
            // A stray continuation byte, or a byte from 0xF8 up, cannot start a character.
            ++i;
            continue;
        }
        // The text ends inside the sequence. Only the lead byte is skipped, so in E2 followed by
        // 'a' the 'a' still comes out.
        if (i + static_cast<size_t>(extra) >= text.size()) {
            ++i;
            continue;
        }
        bool valid = true;
        for (int k = 1; k <= extra; ++k) {
            const auto byte = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            if (!IsContinuation(byte)) {
                valid = false;
                break;
            }
            // Each continuation byte adds six bits: E2 82 AC goes from 2 to 0x82 to 0x20AC.
            value = (value << 6) | (byte & 0x3Fu);
        }
        if (!valid || value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
            ++i;
            continue;
        }
        out.push_back(value);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

void Append(std::string& text, char32_t c) {
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        return;
    }
    // One to four bytes by size; the lead byte takes the highest bits and each later byte the next
    // six.
    if (c < 0x80) {
        text.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        text.push_back(static_cast<char>(0xC0 | (c >> 6)));
        text.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        text.push_back(static_cast<char>(0xE0 | (c >> 12)));
        text.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        text.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        text.push_back(static_cast<char>(0xF0 | (c >> 18)));
        text.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        text.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        text.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

void PopBack(std::string& text) {
    while (!text.empty()) {
        const auto byte = static_cast<unsigned char>(text.back());
        text.pop_back();
        // Continuation bytes are removed up to and including the first byte that is not one, so E2
        // 82 AC goes as a whole.
        if (!IsContinuation(byte)) {
            return;
        }
    }
}

std::size_t Length(std::string_view text) {
    // Counts code points, not bytes, and leaves out whatever Decode skips.
    return Decode(text).size();
}

}  // namespace sky::Utf8
