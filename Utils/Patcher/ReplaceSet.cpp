/*
 * Each target passes through Begin, its Write calls and End, and one Commit after the last End
 * puts them all in place. m_pending carries the targets and their temporaries from Begin to Commit
 * or the destructor, while m_current is the one open stream. Write and End need a Begin before
 * them, since they use the last pending entry and the stream unchecked.
 */
#include "Patcher/ReplaceSet.h"

#include "Patcher/PatchError.h"
#include "Platform/LooseFiles.h"

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

CReplaceSet::CReplaceSet(TWriteFaultHook fault) : m_fault(std::move(fault))
{
}

CReplaceSet::~CReplaceSet()
{
    CloseCurrent();
    if (!m_committed)
        RemoveTemporaries();
}

void CReplaceSet::CloseCurrent()
{
    if (m_current)
        std::fclose(m_current);
    m_current = nullptr;
}

void CReplaceSet::RemoveTemporaries()
{
    for (const TPending& pending : m_pending)
        if (!pending.renamed)
            ::unlink(pending.temporary.c_str());
}

void CReplaceSet::Begin(const std::string& target, const char* createFailure)
{
    CloseCurrent();
    const std::string temporary = TemporaryOf(target);
    // A temporary left by an interrupted run is replaced; a link in its place is never followed.
    ::unlink(temporary.c_str());
    // Recorded before the file is created, so the destructor also unlinks a temporary whose fchmod
    // or fdopen fails.
    m_pending.push_back({target, temporary});
    struct stat st;
    const bool replaces = ::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    const mode_t mode = replaces ? (st.st_mode & 07777) : 0666;
    int fd = -1;
    if (!Fails(EWriteStep::Create, temporary))
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    // The umask can strip bits from the mode given to open: under 022 a target's 0775 would come
    // out as 0755. fchmod sets it exactly.
    if (fd >= 0 && replaces && ::fchmod(fd, mode) != 0)
    {
        ::close(fd);
        fd = -1;
    }
    if (fd >= 0)
        m_current = ::fdopen(fd, "wb");
    if (!m_current)
    {
        if (fd >= 0)
            ::close(fd);
        throw CPatchError(FormatPatchText(createFailure, target.c_str()));
    }
}

void CReplaceSet::Write(const void* data, size_t size)
{
    if (Fails(EWriteStep::Write, m_pending.back().temporary))
        throw CPatchError(PatchTexts::kDiscFull);
    WriteChecked(m_current, size, data);
}

void CReplaceSet::End()
{
    const bool synced = !Fails(EWriteStep::Sync, m_pending.back().temporary) && Platform::FlushLooseFile(m_current);
    // Closed even when the sync failed, and fclose can itself report a failed write, so both
    // results count.
    const bool closed = std::fclose(m_current) == 0;
    m_current = nullptr;
    if (!synced || !closed)
        throw CPatchError(PatchTexts::kDiscFull);
}

void CReplaceSet::Commit()
{
    CloseCurrent();
    for (TPending& pending : m_pending)
    {
        if (Fails(EWriteStep::Rename, pending.target) ||
            std::rename(pending.temporary.c_str(), pending.target.c_str()) != 0)
            throw CPatchError(
                FormatPatchText(PatchTexts::kCannotRename, pending.temporary.c_str(), pending.target.c_str()));
        pending.renamed = true;
    }
    // The renames stand once the folders' entries reach the disk.
    for (const TPending& pending : m_pending)
    {
        const size_t slash = pending.target.find_last_of('/');
        // The slash is kept so that "/x" gives "/" and not an empty path; "data/x" gives "data/",
        // and a bare "x" the current folder.
        const std::string folder = slash == std::string::npos ? "." : pending.target.substr(0, slash + 1);
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0)
        {
            ::fsync(fd);
            ::close(fd);
        }
    }
    m_committed = true;
}
