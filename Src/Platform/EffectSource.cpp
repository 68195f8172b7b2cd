/*
 * Reads an effect's text into a TEffectSource, and later puts together the GLSL of one stage from
 * such a description. The reader goes line by line: a directive closes the open code block and is
 * handled by its keyword, and other lines are added to the open block. The block names of
 * techniques are set aside until the text ends and then become indexes into the code blocks. The
 * first fault writes its message through Fail, and the false it returns is passed up to
 * ParseEffectSource.
 */
#include "Platform/EffectSource.h"

#include <charconv>

namespace Platform
{
namespace
{
// Splits a directive line into words at blanks.
std::vector<std::string_view> SplitWords(std::string_view line)
{
    // The words are views into the caller's line, so whatever has to outlast the text is copied
    // into a std::string by the directive readers.
    std::vector<std::string_view> words;
    size_t at = 0;
    while (at < line.size())
    {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t'))
            ++at;
        const size_t start = at;
        while (at < line.size() && line[at] != ' ' && line[at] != '\t')
            ++at;
        // Trailing blanks leave an empty run at the end of the line; it must not become a word,
        // because the directives check exact word counts.
        if (at > start)
            words.push_back(line.substr(start, at - start));
    }
    return words;
}

// Takes a letter or underscore followed by letters, digits or underscores. Parameter names are
// pasted into the shader text, so they must be valid GLSL, which reserves the gl_ prefix.
bool IsIdentifier(std::string_view name)
{
    if (name.empty() || name.size() > kMaxEffectNameChars)
        return false;
    auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
    if (!letter(name[0]))
        return false;
    for (char c : name)
        if (!letter(c) && !(c >= '0' && c <= '9'))
            return false;
    return name.substr(0, 3) != "gl_";
}

// The number must fill the whole text and lie within low and high: "8x", "+8" and an empty text
// are refused. On failure `out` keeps its old value.
bool ParseSmallInt(std::string_view text, int low, int high, int& out)
{
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < low || value > high)
        return false;
    out = value;
    return true;
}

bool IsBlankOrComment(std::string_view line)
{
    size_t at = 0;
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t'))
        ++at;
    // substr cuts its length at the end of the line, so a line ending in a single slash is
    // compared as "/" and refused.
    return at == line.size() || line.substr(at, 2) == "//";
}

// Works for one text only: Read resets the result but not m_code or m_pendingStages. It holds
// references to the caller's result and error string, so it must not outlive them.
class CEffectReader
{
public:
    CEffectReader(std::string_view fileName, TEffectSource& out, std::string& error)
        : m_fileName(fileName), m_out(out), m_error(error)
    {
    }

    bool Read(std::string_view text)
    {
        // The result is emptied before anything can fail, so after a fault it holds only what was
        // read up to that point.
        m_out = TEffectSource{};
        m_out.fileName = std::string(m_fileName);
        if (text.size() > kMaxEffectTextBytes)
            return Fail(0, "the file is larger than " + std::to_string(kMaxEffectTextBytes) + " bytes");
        int lineNumber = 0;
        size_t at = 0;
        while (at < text.size())
        {
            // A last line without a line feed runs to the end of the text, and `at` then passes
            // the size and ends the loop. A text that does end in a line feed gives no extra empty
            // line.
            size_t end = text.find('\n', at);
            if (end == std::string_view::npos)
                end = text.size();
            std::string_view line = text.substr(at, end - at);
            at = end + 1;
            ++lineNumber;
            // Drops the carriage return of a CR LF line ending, which would otherwise stick to the
            // last word of a directive.
            if (!line.empty() && line.back() == '\r')
                line.remove_suffix(1);
            if (!ReadLine(line, lineNumber))
                return false;
        }
        return ResolveTechniques();
    }

private:
    // The result is false in every case, so a caller can report and give up in one return
    // statement.
    bool Fail(int line, const std::string& what)
    {
        m_error = std::string(m_fileName) + ":" + std::to_string(line) + ": " + what;
        return false;
    }

    bool ReadLine(std::string_view line, int number)
    {
        if (!line.empty() && line[0] == '@')
        {
            // Only ReadCode opens a block again, so after an @param or @technique line code text
            // is refused until the next @code.
            m_code = -1;
            return ReadDirective(SplitWords(line.substr(1)), number);
        }
        if (m_code >= 0)
        {
            // Blank lines and comments are kept too: the block must have as many lines as the file
            // for the numbering set by #line to hold.
            m_out.codes[static_cast<size_t>(m_code)].text.append(line).append("\n");
            return true;
        }
        if (!IsBlankOrComment(line))
            return Fail(number, "text outside a code block (code follows an @code line)");
        return true;
    }

    bool ReadDirective(const std::vector<std::string_view>& words, int line)
    {
        // This is a line with nothing but '@' and blanks. Blanks between '@' and the keyword are
        // skipped, so "@ param" reads like "@param".
        if (words.empty())
            return Fail(line, "a directive without a name");
        if (words[0] == "param")
            return ReadParam(words, line);
        if (words[0] == "code")
            return ReadCode(words, line);
        if (words[0] == "technique")
            return ReadTechnique(words, line);
        return Fail(line, "unknown directive @" + std::string(words[0]));
    }

    bool NameIsFree(std::string_view name, int line)
    {
        for (const TEffectParamDecl& p : m_out.params)
            if (p.name == name)
                return Fail(line, "the parameter " + std::string(name) + " is declared twice");
        return true;
    }

    bool ReadParam(const std::vector<std::string_view>& words, int line)
    {
        // Only the lower bound can be checked here; the exact word count depends on the kind,
        // which is known further down.
        if (words.size() < 3)
            return Fail(line, "@param needs a kind and a name");
        if (m_out.params.size() >= static_cast<size_t>(kMaxEffectParams))
            return Fail(line, "more than " + std::to_string(kMaxEffectParams) + " parameters");
        TEffectParamDecl p;
        p.line = line;
        std::string_view kind = words[1];
        if (const size_t open = kind.find('['); open != std::string_view::npos)
        {
            // For "vector[12]" open is 6 and the size 10, so the digits start at 7 and are 10 - 6
            // - 2 = 2 long. Testing for the closing bracket first keeps that length from going
            // below zero for "vector[".
            if (kind.back() != ']' ||
                !ParseSmallInt(kind.substr(open + 1, kind.size() - open - 2), 1, kMaxEffectArray, p.count))
                return Fail(line, "an array length must be 1 to " + std::to_string(kMaxEffectArray));
            kind = kind.substr(0, open);
        }
        if (kind == "float")
            p.kind = EEffectParamKind::Float;
        else if (kind == "vector")
            p.kind = EEffectParamKind::Vector;
        else if (kind == "matrix")
            p.kind = EEffectParamKind::Matrix;
        else if (kind == "texture")
            p.kind = EEffectParamKind::Texture;
        else
            return Fail(line, "unknown parameter kind " + std::string(kind));
        // A count of 0 means no brackets were written, since the range above starts at 1.
        if (p.count > 0 && p.kind != EEffectParamKind::Vector && p.kind != EEffectParamKind::Matrix)
            return Fail(line, "only vectors and matrices make arrays");
        if (!IsIdentifier(words[2]))
            return Fail(line, "bad parameter name " + std::string(words[2]));
        p.name = std::string(words[2]);
        // The directive word counts too: param, texture, the name and the stage make four.
        const size_t expected = p.kind == EEffectParamKind::Texture ? 4 : 3;
        if (words.size() != expected)
            return Fail(line, p.kind == EEffectParamKind::Texture ? "@param texture needs a name and a stage"
                                                                  : "unexpected words after the parameter name");
        if (p.kind == EEffectParamKind::Texture && !ParseSmallInt(words[3], 0, kEffectTextureStages - 1, p.stage))
            return Fail(line, "a texture stage must be 0 to " + std::to_string(kEffectTextureStages - 1));
        if (!NameIsFree(p.name, line))
            return false;
        m_out.params.push_back(std::move(p));
        return true;
    }

    bool ReadCode(const std::vector<std::string_view>& words, int line)
    {
        if (m_out.codes.size() >= static_cast<size_t>(kMaxEffectCodeBlocks))
            return Fail(line, "more than " + std::to_string(kMaxEffectCodeBlocks) + " code blocks");
        TEffectCode code;
        // The text starts on the line after the directive; AppendBlock hands this number to the
        // GLSL compiler.
        code.firstLine = line + 1;
        if (words.size() == 2 && words[1] == "common")
            code.kind = EEffectCodeKind::Common;
        else if (words.size() == 3 && words[1] == "common" && (words[2] == "vertex" || words[2] == "fragment"))
            code.kind = words[2] == "vertex" ? EEffectCodeKind::CommonVertex : EEffectCodeKind::CommonFragment;
        else if (words.size() == 3 && (words[1] == "vertex" || words[1] == "fragment"))
        {
            code.kind = words[1] == "vertex" ? EEffectCodeKind::Vertex : EEffectCodeKind::Fragment;
            if (!IsIdentifier(words[2]))
                return Fail(line, "bad code block name " + std::string(words[2]));
            code.name = std::string(words[2]);
            // Names are unique within one kind only, so a vertex block and a fragment block may
            // share a name.
            for (const TEffectCode& c : m_out.codes)
                if (c.kind == code.kind && c.name == code.name)
                    return Fail(line, "the " + std::string(words[1]) + " block " + code.name + " is declared twice");
        }
        else
            return Fail(line, "@code takes common (with vertex or fragment), or vertex or fragment with a name");
        // An index is kept rather than a pointer, because adding later blocks may move the
        // vector's elements. It is taken before the push, when the size equals the new block's
        // position.
        m_code = static_cast<int>(m_out.codes.size());
        m_out.codes.push_back(std::move(code));
        return true;
    }

    // Sets one field of the states from one key=value word. If a key is repeated in a technique,
    // the last value holds.
    bool ReadState(std::string_view word, TEffectPassStates& states, int line)
    {
        const size_t equals = word.find('=');
        if (equals == std::string_view::npos)
            return Fail(line, "a pass state is written key=value: " + std::string(word));
        // The split is at the first '=', so "blend=add=1" has the value "add=1", which pick
        // refuses.
        const std::string_view key = word.substr(0, equals), value = word.substr(equals + 1);
        // The position of the matching name is the stored number: "blend=add" matches the third
        // name and stores 2. The order of each list must therefore agree with the values described
        // at TEffectPassStates.
        auto pick = [&](std::initializer_list<std::string_view> names, int& out)
        {
            int i = 0;
            for (std::string_view n : names)
            {
                if (n == value)
                {
                    out = i;
                    return true;
                }
                ++i;
            }
            return Fail(line, "bad value for " + std::string(key) + ": " + std::string(value));
        };
        if (key == "blend")
            return pick({"none", "alpha", "add"}, states.blend);
        if (key == "zwrite")
            return pick({"off", "on"}, states.zwrite);
        if (key == "ztest")
            return pick({"off", "on"}, states.ztest);
        if (key == "cull")
            return pick({"none", "cw", "ccw"}, states.cull);
        return Fail(line, "unknown pass state " + std::string(key));
    }

    bool ReadTechnique(const std::vector<std::string_view>& words, int line)
    {
        if (words.size() < 4)
            return Fail(line, "@technique needs a name, a vertex block and a fragment block");
        if (m_out.techniques.size() >= static_cast<size_t>(kMaxEffectTechniques))
            return Fail(line, "more than " + std::to_string(kMaxEffectTechniques) + " techniques");
        TEffectTechniqueDecl t;
        t.line = line;
        if (!IsIdentifier(words[1]))
            return Fail(line, "bad technique name " + std::string(words[1]));
        t.name = std::string(words[1]);
        for (const TEffectTechniqueDecl& other : m_out.techniques)
            if (other.name == t.name)
                return Fail(line, "the technique " + t.name + " is declared twice");
        // The states begin after the directive, the name and the two blocks. Those not listed keep
        // -1.
        for (size_t i = 4; i < words.size(); ++i)
            if (!ReadState(words[i], t.states, line))
                return false;
        // Entry i of m_pendingStages belongs to technique i, so the two pushes must stay together,
        // after the last check that can fail.
        m_pendingStages.push_back({std::string(words[2]), std::string(words[3])});
        m_out.techniques.push_back(std::move(t));
        return true;
    }

    // Techniques may name blocks written after them: they are matched once the whole file is read.
    bool ResolveTechniques()
    {
        for (size_t i = 0; i < m_out.techniques.size(); ++i)
        {
            TEffectTechniqueDecl& t = m_out.techniques[i];
            // The kind has to match as well as the name, so a technique can't use a fragment block
            // as its vertex stage, nor a common block as either.
            auto find = [&](EEffectCodeKind kind, const std::string& name)
            {
                for (size_t c = 0; c < m_out.codes.size(); ++c)
                    if (m_out.codes[c].kind == kind && m_out.codes[c].name == name)
                        return static_cast<int>(c);
                return -1;
            };
            t.vertex = find(EEffectCodeKind::Vertex, m_pendingStages[i].first);
            t.fragment = find(EEffectCodeKind::Fragment, m_pendingStages[i].second);
            // The fault is reported at the technique's own line, kept for this purpose, since
            // reading has already reached the end of the text.
            if (t.vertex < 0)
                return Fail(t.line, "no vertex block named " + m_pendingStages[i].first);
            if (t.fragment < 0)
                return Fail(t.line, "no fragment block named " + m_pendingStages[i].second);
        }
        return true;
    }

    // A view, so the caller's file name must live as long as the reader.
    std::string_view m_fileName;
    TEffectSource& m_out;
    std::string& m_error;
    int m_code = -1; // the code block that takes text lines
    std::vector<std::pair<std::string, std::string>> m_pendingStages;
};

const char* GlslType(EEffectParamKind kind)
{
    switch (kind)
    {
    case EEffectParamKind::Float:
        return "float";
    case EEffectParamKind::Vector:
        return "vec4";
    case EEffectParamKind::Matrix:
        return "mat4";
    case EEffectParamKind::Texture:
        return "sampler2D";
    }
    // Reached only by a value outside the enumeration.
    return "float";
}

// In GLSL 3.30 #line gives the number of the line that follows it. Each stored line ends in a line
// feed, so the next block's #line starts on a line of its own, as the preprocessor requires.
void AppendBlock(std::string& out, const TEffectCode& code)
{
    out += "#line " + std::to_string(code.firstLine) + "\n";
    out += code.text;
}
} // namespace

bool ParseEffectSource(std::string_view fileName, std::string_view text, TEffectSource& out, std::string& error)
{
    return CEffectReader(fileName, out, error).Read(text);
}

// The order of the parts matters, because GLSL needs a declaration before its use: common code may
// use the parameters and, in a vertex stage, ScreenToClip, and the stage's code may use all of
// them.
std::string BuildEffectStageSource(const TEffectSource& source, const TEffectTechniqueDecl& technique, bool vertex)
{
    std::string s;
    // u_ClipFix is not declared here, so the text put in front must do it, as kVertexPrelude does.
    // With u_ClipFix.x at 1/640, x = 320 gives 320 * 2 / 640 - 1 = 0, the middle. Multiplying by w
    // cancels the GPU's later divide by w while keeping perspective in the interpolated values.
    if (vertex)
        s += "vec4 ScreenToClip(vec4 p)\n"
             "{\n"
             "    float w = p.w > 0.0 ? 1.0 / p.w : 1.0;\n"
             "    vec2 ndc = vec2(p.x * 2.0 * u_ClipFix.x - 1.0, 1.0 - p.y * 2.0 * u_ClipFix.y);\n"
             "    return vec4(ndc * w, p.z * w, w);\n"
             "}\n";
    // Every parameter is declared in both stages, whether or not the stage uses it.
    for (const TEffectParamDecl& p : source.params)
    {
        s += std::string("uniform ") + GlslType(p.kind) + " " + p.name;
        if (p.count > 0)
            s += "[" + std::to_string(p.count) + "]";
        s += ";\n";
    }
    const EEffectCodeKind stageCommon = vertex ? EEffectCodeKind::CommonVertex : EEffectCodeKind::CommonFragment;
    // Common blocks keep their order in the file, so a later one can use what an earlier one
    // defines.
    for (const TEffectCode& code : source.codes)
        if (code.kind == EEffectCodeKind::Common || code.kind == stageCommon)
            AppendBlock(s, code);
    const int stage = vertex ? technique.vertex : technique.fragment;
    // A technique whose index was never resolved has -1 here and gets no stage code.
    if (stage >= 0 && static_cast<size_t>(stage) < source.codes.size())
        AppendBlock(s, source.codes[static_cast<size_t>(stage)]);
    return s;
}
} // namespace Platform
