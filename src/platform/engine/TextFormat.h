#pragma once

#include <array>
#include <chrono>
#include <ctime>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace sky {

// The cultures whose date text the game distinguishes; any other locale reads as Invariant. Numbers are
// always written the invariant way ('.' decimal point, ',' group separator).
enum class DateCulture { Invariant, PtBR, EnUS, EnGB };

// One argument of a composite format. The value keeps its type because the type decides its text: a
// float prints at most 7 significant digits, a double 15, a bool "True" or "False".
class FormatArg {
public:
    using Value = std::variant<int, long long, float, double, bool, std::string>;

    FormatArg(bool value) : m_value(value) {}
    FormatArg(char value) : m_value(std::string(1, value)) {}
    FormatArg(int value) : m_value(value) {}
    FormatArg(long value) : m_value(static_cast<long long>(value)) {}
    FormatArg(long long value) : m_value(value) {}
    FormatArg(unsigned int value) : m_value(static_cast<long long>(value)) {}
    // Values above the largest long long are held as that largest value.
    FormatArg(unsigned long value);
    FormatArg(unsigned long long value);
    FormatArg(float value) : m_value(value) {}
    FormatArg(double value) : m_value(value) {}
    FormatArg(const char* value) : m_value(std::string(value)) {}
    FormatArg(std::string_view value) : m_value(std::string(value)) {}
    FormatArg(std::string value) : m_value(std::move(value)) {}

    const Value& value() const { return m_value; }

    // The text of the value under a numeric format; bools and strings ignore the format.
    std::string ToString(std::string_view format = {}) const;

private:
    Value m_value;
};

// The .NET-style number, composite and date formatting the game's texts are written in. It differs from
// printf and fmt where the game can see it: halves round away from zero, a float's default text has at
// most 7 significant digits, and "##" of 0 is empty.
class TextFormat {
public:
    // Composite formatting: "{index[,alignment][:format]}" items, "{{" and "}}" for literal braces. A
    // malformed composite (unclosed or stray brace, missing or out-of-range index, bad alignment) throws
    // std::invalid_argument naming the problem and its position.
    static std::string Format(std::string_view composite, std::span<const FormatArg> args);
    static std::string Format(std::string_view composite, std::initializer_list<FormatArg> args);

    template <class... Args>
    static std::string Format(std::string_view composite, const Args&... args) {
        const std::array<FormatArg, sizeof...(Args)> list{FormatArg(args)...};
        return Format(composite, std::span<const FormatArg>(list));
    }

    // Standard numeric formats (a letter and up to two digits: "F2", "N0", "D3", "G", "E", "P", "C",
    // "X" and "R") or custom ones ("00", "#.#", "#,##0", "0.0E+00", sections split by ';'). An empty
    // format is the type's default text. A standard letter the type does not take ("D2" of a double,
    // an unknown letter) throws std::invalid_argument. NaN and infinities print "NaN", "Infinity" and
    // "-Infinity" under any format.
    static std::string ToString(int value, std::string_view format = {});
    static std::string ToString(long value, std::string_view format = {});
    static std::string ToString(long long value, std::string_view format = {});
    static std::string ToString(float value, std::string_view format = {});
    static std::string ToString(double value, std::string_view format = {});
    static std::string ToString(bool value);

    // Upper case of ASCII and Latin-1 letters in UTF-8 text ("ç" -> "Ç"); other characters, and bytes
    // that are not valid UTF-8, pass through unchanged.
    static std::string ToUpper(std::string_view text);

    // The date culture a locale name such as "pt_BR.UTF-8" or "en-GB" stands for.
    static DateCulture CultureFromLocale(std::string_view localeName);
    // The date culture of the process's locale: LC_ALL, else LC_TIME, else LANG.
    static DateCulture SystemCulture();

    // The general date-time text of a moment in local time: "MM/dd/yyyy HH:mm:ss" for Invariant,
    // "dd/MM/yyyy HH:mm:ss" for PtBR and EnGB, "M/d/yyyy h:mm:ss tt" for EnUS. Without a culture the
    // system's is used. Throws std::out_of_range for a moment the calendar cannot hold.
    static std::string DateTimeText(std::chrono::system_clock::time_point when,
                                    std::optional<DateCulture> culture = std::nullopt);
    static std::string DateTimeText(const std::tm& local, DateCulture culture);
};

}  // namespace sky
