// The parts of an aspect that models and sprites play: animation entries (`TAnimAspect`) with
// their effects (`TFXAspect`) and mesh controls, and 2D bitmap animations (`TAnim2D`). Plain
// values with their file defaults, each read from its DTB block by ReadFromDTB: 0 when read, 1
// on the first bad key, which also sets the caller's error flag and, when asked, writes one
// line naming the file, line and key. Name keys longer than 31 characters are refused, never cut.
#pragma once

#include "Base/NameKey.h"

#include <cstdint>
#include <string>
#include <vector>

struct TDtbNode;

enum EAnimFXType : int32_t
{
    FX_BONEPARTICLE = 0,
    FX_PARTICLE = 1,
    FX_SOUND = 2,
    FX_TEXTURE = 3,
    FX_AMBIENT_SOUND = 4
};

// The source every aspect reader names in its error context.
inline constexpr const char* kAspectSource = "Aspect";

// Where an aspect reader reports: the caller's sticky error flag (may be null) and the text of
// the first failure (may be null).
struct TAspectErrors
{
    int32_t* flag = nullptr;
    std::string* text = nullptr;

    // Sets the flag and, when no failure was written yet, writes "file:line: what" for the node.
    int Fail(const TDtbNode* node, const char* function, const std::string& what) const;
};

// The keys of one block as one reading routine takes them: every getter leaves its output as
// it was when the key is absent, and fails the routine when the key is there but malformed.
// Result() is 0 while nothing failed, else 1; only the first failure is written.
class CAspectKeys
{
public:
    CAspectKeys(const TDtbNode* block, const char* function, const TAspectErrors& errors);

    // The first child of that name (any case), or null.
    const TDtbNode* Find(const char* keyword) const;
    bool Has(const char* keyword) const { return Find(keyword) != nullptr; }
    // The block's own name as a key; 1 when the node is no block (a name longer than 31
    // characters fails the routine but reading goes on).
    int BlockName(const char* what, TNameKey& out);
    // A key that must be there; a missing one fails.
    const TDtbNode* Require(const char* keyword);
    // A non-empty text of at most 31 characters made into a key.
    void NameKey(const char* keyword, TNameKey& out);
    // The same for a value node already found (list items).
    void NameKeyOf(const TDtbNode* node, const char* keyword, TNameKey& out);
    // A non-empty text, kept whole.
    void Text(const char* keyword, std::string& out);
    // "TRUE" or "YES" (any case) give 1, any other text 0.
    void Bool(const char* keyword, uint8_t& out);
    void Int(const char* keyword, int32_t& out);
    void Float(const char* keyword, float& out);
    // A list of exactly `count` floats; `degrees` turns them into radians.
    void Floats(const char* keyword, float* out, uint32_t count, bool degrees = false);
    // A list of exactly 2 integers, kept as floats.
    void Ints2AsFloats(const char* keyword, float out[2]);
    // Fails the routine at `node` (the block when null).
    void Fail(const TDtbNode* node, const std::string& what);

    int Result() const { return m_failed ? 1 : 0; }
    const TDtbNode* Block() const { return m_block; }

private:
    // Runs a getter of the DTB reader on `node`; a malformed value fails with its keyword.
    template <typename TGet> void Get(const TDtbNode* node, const char* keyword, TGet get);

    const TDtbNode* m_block;
    const char* m_function;
    TAspectErrors m_errors;
    uint8_t m_failed = 0;
};

// One effect of an animation entry.
struct TFXAspect
{
    int32_t type = -1;                        // EAnimFXType
    int32_t frameStart = -1, frameFinal = -1; // absolute frames; -1 final = the slot's last frame
    std::string particleSystem;               // empty: none
    TNameKey bone;
    float dirAng[2] = {0.0f, 0.0f}; // radians
    float probability = 1.0f;
    TNameKey sound;
    float fadeInTime = 0.0f, fadeOutTime = 0.0f;
    std::string texture; // empty: none
    uint8_t onlyOnce = 0;

    // Reads one "FX" block: TYPE first, then the keys its type takes.
    int ReadFromDTB(const TDtbNode* block, const TAspectErrors& errors = {});
};

// A mesh shown or hidden from a frame on.
struct TAnimMeshControl
{
    TNameKey mesh;
    int32_t frame = 0;
};

// Force modes of an animation: which root motion the file's frames may not apply.
enum EAnimForceMode : int32_t
{
    ANIM_FORCE_NONE = -1,
    ANIM_FORCE_STATIC = 0,
    ANIM_FORCE_NOTURN = 1,
    ANIM_FORCE_STATIC_NOTURN = 2,
};

// One animation entry of an aspect.
struct TAnimAspect
{
    TNameKey name;
    TNameKey file; // the .ANIM file in the model's folder, without its extension
    int32_t frameStart = 0;
    int32_t frameFinal = -1; // -1: the animation's last frame
    int32_t frameLoopStart = 0;
    int32_t fps = 25;
    std::vector<TFXAspect> effects;
    std::vector<TNameKey> keyframes;
    std::vector<TAnimMeshControl> meshControls;
    int32_t forceMode = ANIM_FORCE_NONE; // EAnimForceMode
    float blendTime = 0.0f;
    uint8_t useInterpolation = 1;
    uint8_t loop = 0;
    uint8_t inverted = 0;

    // Reads one animation block (its name is the block's); effects are read in order and
    // reading stops at the first that fails, which stays the entry's last.
    int ReadFromDTB(const TDtbNode* block, const TAspectErrors& errors = {});
    // Frees the effect entries, key frames and mesh controls.
    void Release();

private:
    int ReadFrameLimitsFromDTB(const TDtbNode* block, const TAspectErrors& errors);
};

// A 2D bitmap animation: a texture block and a picture, or the numbered frames "<BITMAP>_<n>".
struct TAnim2D
{
    TNameKey texBlock;
    TNameKey bitmap;
    uint8_t allBitmapNumbers = 0;
    int32_t firstBitmap = 0, lastBitmap = 0;
    int32_t fps = 25;
    uint8_t pingPong = 0;
    uint8_t singleBitmap = 1; // cleared by any of FIRST_BITMAP, LAST_BITMAP, ALL_BITMAP_NUMBERS, ALL_BITMAPS
    uint8_t randomStart = 0;

    // Reads an ANIM2D block.
    int ReadFromDTB(const TDtbNode* block, const TAspectErrors& errors = {});
};
