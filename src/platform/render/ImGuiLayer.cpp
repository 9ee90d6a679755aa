/*
 * Owns one Dear ImGui context, brackets its frames and sets styled text in it. LayOut does the
 * central work: it cuts runs into measured pieces and stacks them into lines. MeasureRuns adds
 * those lines up, and DrawRuns aligns them in a rectangle and writes them to the draw list, so
 * equal styles and widths measure as they draw. Pieces hold views into the runs' text, so the runs
 * must outlive the lines. Drawing needs a begun frame; measuring needs only the fonts the
 * constructor built.
 */
#include "platform/render/ImGuiLayer.h"

#include <algorithm>
#include <filesystem>

#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include "platform/engine/ui/UiTypes.h"
#include "platform/render/GlWindow.h"

namespace sky {

namespace {

constexpr const char* kFontDirectory = "/usr/share/fonts/truetype/dejavu/";
// Regular, bold, oblique, bold oblique: indexed by bold + 2 * italic.
constexpr const char* kFontFiles[4] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf",
                                       "DejaVuSans-BoldOblique.ttf"};
// Basic Latin, Latin-1, Latin Extended-A, general punctuation, Cyrillic.
constexpr ImWchar kGlyphRanges[] = {0x0020, 0x017F, 0x2000, 0x206F, 0x0400, 0x04FF, 0};

// The fade is applied before the clamp: a colour of alpha 0.8 at a fade of 0.5 is drawn at 0.4.
ImU32 ToImColor(const Color& color, const float alpha) {
    return ImGui::ColorConvertFloat4ToU32(
        ImVec4(color.r, color.g, color.b, std::clamp(color.a * alpha, 0.0f, 1.0f)));
}

// Newlines are not blanks here, because LayOut splits on them before it looks for words.
bool IsSpace(const char c) {
    return c == ' ' || c == '\t';
}

}  // namespace

ImGuiLayer::ImGuiLayer(GlWindow& window) {
    IMGUI_CHECKVERSION();
    m_context = ImGui::CreateContext();
    // CreateContext does not switch to the new context when another one is already current, so the
    // switch is made explicitly.
    ImGui::SetCurrentContext(m_context);
    ImGuiIO& io = ImGui::GetIO();
    // Null file names keep Dear ImGui from writing its settings and log files.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    ImFont* fallback = nullptr;
    for (int i = 0; i < 4; ++i) {
        const std::string path = std::string(kFontDirectory) + kFontFiles[i];
        ImFont* font = nullptr;
        // Dear ImGui asserts on a font file it cannot open, so a missing face is caught here
        // first.
        if (std::filesystem::exists(path)) {
            ImFontConfig config;
            config.OversampleH = 2;
            config.OversampleV = 2;
            font = io.Fonts->AddFontFromFileTTF(path.c_str(), kAtlasFontSize, &config, kGlyphRanges);
        }
        if (font == nullptr) {
            // The built-in font is added at most once and shared by the faces that could not be
            // loaded, so no entry of m_fonts stays null.
            if (fallback == nullptr) {
                fallback = io.Fonts->AddFontDefault();
            }
            font = fallback;
        }
        m_fonts[static_cast<std::size_t>(i)] = font;
    }
    // Text is measured before the first frame (automatic layout): build the glyphs now.
    io.Fonts->Build();
    ImGui_ImplSDL2_InitForOpenGL(window.handle(), window.glContext());
    ImGui_ImplOpenGL3_Init("#version 330 core");
}

ImGuiLayer::~ImGuiLayer() {
    // The backends act on the current context, which may be another layer's. They are shut down in
    // reverse order of their start, while their context still exists.
    MakeCurrent();
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext(m_context);
}

void ImGuiLayer::MakeCurrent() const {
    ImGui::SetCurrentContext(m_context);
}

void ImGuiLayer::BeginFrame() {
    MakeCurrent();
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    // Comes after both backends, because it reads the display size and time step that the SDL2 one
    // has just stored.
    ImGui::NewFrame();
}

void ImGuiLayer::EndFrame() {
    MakeCurrent();
    // Closes the frame and builds the draw data that the next line sends to the card.
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

ImDrawList& ImGuiLayer::drawList() const {
    MakeCurrent();
    // The foreground list is drawn above every Dear ImGui window.
    return *ImGui::GetForegroundDrawList();
}

ImFont* ImGuiLayer::Font(const bool bold, const bool italic) const {
    return m_fonts[static_cast<std::size_t>((bold ? 1 : 0) + (italic ? 2 : 0))];
}

// Breaks lines greedily. It starts with one line, so lines.back() is valid throughout and even
// empty input has the height of one line.
std::vector<ImGuiLayer::Line> ImGuiLayer::LayOut(const std::vector<TextRun>& runs, const TextStyle& style,
                                                 const float wrapWidth) const {
    std::vector<Line> lines(1);
    auto place = [&](Piece piece) {
        Line& line = lines.back();
        line.width += piece.width;
        line.height = std::max(line.height, piece.size);
        line.pieces.push_back(piece);
    };
    for (const TextRun& run : runs) {
        // A run can add bold or italic to the style but not take them away; a size of 0 or a
        // missing colour falls back to the style's.
        ImFont* font = Font(style.bold || run.bold, style.italic || run.italic);
        const float size = run.size > 0 ? static_cast<float>(run.size) : style.size;
        const Color color = run.color.value_or(style.color);
        std::string_view rest = run.text;
        while (!rest.empty()) {
            const std::size_t newline = rest.find('\n');
            // Without a newline the position is npos, and substr then takes all that is left.
            std::string_view segment = rest.substr(0, newline);
            // Words (with the blanks after them) are the units a wrapped line breaks between.
            while (!segment.empty()) {
                // One of the two loops takes at least one character, so the segment shrinks each
                // time. "ab  cd" gives "ab  " and "cd". Pieces end with their run, so a line may
                // also break where two runs meet inside a word.
                std::size_t end = 0;
                while (end < segment.size() && !IsSpace(segment[end])) {
                    ++end;
                }
                while (end < segment.size() && IsSpace(segment[end])) {
                    ++end;
                }
                const std::string_view word = segment.substr(0, end);
                const float width =
                    font->CalcTextSizeA(size, FLT_MAX, 0.0f, word.data(), word.data() + word.size()).x;
                // The width includes the blanks after the word: 48 pixels plus a blank of 4 wraps
                // at 50. A word too wide for an empty line is placed anyway, since breaking would
                // only leave the line blank.
                if (style.wrap && wrapWidth > 0.0f && !lines.back().pieces.empty() &&
                    lines.back().width + width > wrapWidth) {
                    lines.emplace_back();
                }
                place(Piece{word, font, size, color, width});
                segment.remove_prefix(end);
            }
            if (newline == std::string_view::npos) {
                break;
            }
            // A blank line has no pieces to give it a height, so it takes that of the run holding
            // its newline.
            if (lines.back().height == 0.0f) {
                lines.back().height = size;
            }
            lines.emplace_back();
            // Text ending in a newline leaves the loop with a new, empty line open, so "a\n"
            // counts as two lines.
            rest.remove_prefix(newline + 1);
        }
    }
    for (Line& line : lines) {
        if (line.height == 0.0f) {
            line.height = style.size;
        }
    }
    return lines;
}

// The wrap width matters only when the style asks for wrapping; 0 turns wrapping off even then.
Vector2 ImGuiLayer::MeasureRuns(const std::vector<TextRun>& runs, const TextStyle& style,
                                const float wrapWidth) const {
    Vector2 size{0.0f};
    for (const Line& line : LayOut(runs, style, wrapWidth)) {
        size.x = std::max(size.x, line.width);
        size.y += line.height;
    }
    return size;
}

void ImGuiLayer::DrawRuns(const std::vector<TextRun>& runs, const Vector2& topLeft, const Vector2& size,
                          const TextStyle& style) const {
    const std::vector<Line> lines = LayOut(runs, style, size.x);
    float blockHeight = 0.0f;
    for (const Line& line : lines) {
        blockHeight += line.height;
    }
    const float horizontal = HorizontalFraction(style.anchor);
    const float vertical = VerticalFraction(style.anchor);
    // The anchor's fraction shares out the free height: a 40 pixel block in a 100 pixel box at 0.5
    // starts 30 pixels down. A block taller than the box sticks out, as nothing is clipped here.
    float y = topLeft.y + (size.y - blockHeight) * vertical;
    ImDrawList& list = drawList();
    for (const Line& line : lines) {
        // Each line is placed by its own width, so centred lines of different lengths are centred
        // one by one.
        float x = topLeft.x + (size.x - line.width) * horizontal;
        for (const Piece& piece : line.pieces) {
            // Runs of one line share a baseline: smaller runs sit at the bottom of the line.
            const float drop = line.height - piece.size;
            list.AddText(piece.font, piece.size, ImVec2(x, y + drop), ToImColor(piece.color, style.alpha),
                         piece.text.data(), piece.text.data() + piece.text.size());
            x += piece.width;
        }
        y += line.height;
    }
}

void ImGuiLayer::DrawText(const std::string_view text, const Vector2& topLeft, const Vector2& size,
                          const TextStyle& style) const {
    DrawRuns({TextRun{std::string(text)}}, topLeft, size, style);
}

}  // namespace sky
