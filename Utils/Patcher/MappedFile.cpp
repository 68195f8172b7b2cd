/*
 * Gives one read-only view of bytes, either from a private mapping of a file or from a vector
 * taken over by move. Both routes release the previous contents first, and the destructor releases
 * the last.
 */
#include "Patcher/MappedFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

CMappedFile::~CMappedFile()
{
    Release();
}

bool CMappedFile::Map(const std::string& path)
{
    Release();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
    {
        ::close(fd);
        return false;
    }
    m_size = static_cast<uint64_t>(st.st_size);
    // mmap refuses a length of zero, so an empty file succeeds with a null data pointer.
    if (m_size > 0)
    {
        void* mapping = ::mmap(nullptr, m_size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (mapping == MAP_FAILED)
        {
            ::close(fd);
            m_size = 0;
            return false;
        }
        m_mapping = mapping;
        m_data = static_cast<const uint8_t*>(mapping);
    }
    ::close(fd);
    return true;
}

void CMappedFile::Adopt(std::vector<uint8_t> bytes)
{
    Release();
    m_memory = std::move(bytes);
    m_data = m_memory.data();
    m_size = m_memory.size();
}

void CMappedFile::Release()
{
    // munmap needs the mapped length, so this must precede the reset of m_size.
    if (m_mapping)
        ::munmap(m_mapping, m_size);
    m_mapping = nullptr;
    m_memory.clear();
    m_data = nullptr;
    m_size = 0;
}
