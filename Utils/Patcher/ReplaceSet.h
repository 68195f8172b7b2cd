// Replaces a set of files of the installation so that a failure or a crash never leaves a torn
// one: each new file is written beside its target under the target's name + "_NEW", with the
// target's mode bits, and synced to the disk; only when every one is whole are they renamed over
// their targets, in the order they were begun (nothing is deleted first). A failure before or
// during the renames removes every temporary not yet renamed. Every create, write, sync and
// rename first asks an optional fault hook, the tests' seam for failing at any one of them.
// Failures are CPatchError with the player's text. Single-threaded.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

enum class EWriteStep
{
    Create,
    Write,
    Sync,
    Rename,
    RecordVersion,
};

// Called before each step with the file it concerns; true makes that step fail.
using TWriteFaultHook = std::function<bool(EWriteStep step, const std::string& path)>;

class CReplaceSet
{
public:
    explicit CReplaceSet(TWriteFaultHook fault = {});
    ~CReplaceSet();
    CReplaceSet(const CReplaceSet&) = delete;
    CReplaceSet& operator=(const CReplaceSet&) = delete;

    // Creates the temporary of `target` (replacing a stale one) and makes it the file being
    // written; `createFailure` is the text (with one %s for the target) when it cannot be made.
    void Begin(const std::string& target, const char* createFailure);
    // Appends bytes to the file being written.
    void Write(const void* data, size_t size);
    // Syncs and closes the file being written.
    void End();
    // Renames every temporary over its target, in the order begun.
    void Commit();

    // The temporary that stands for `target`.
    static std::string TemporaryOf(const std::string& target) { return target + "_NEW"; }

private:
    struct TPending
    {
        std::string target;
        std::string temporary;
        bool renamed = false;
    };
    bool Fails(EWriteStep step, const std::string& path) const { return m_fault && m_fault(step, path); }
    void CloseCurrent();
    void RemoveTemporaries();

    TWriteFaultHook m_fault;
    std::vector<TPending> m_pending;
    FILE* m_current = nullptr;
    bool m_committed = false;
};
