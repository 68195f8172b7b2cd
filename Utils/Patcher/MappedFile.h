// A whole file held read-only in memory: mapped from disk, or bytes handed over by a test. The
// bytes stay valid and unchanged while the object lives. Single-threaded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CMappedFile
{
public:
    CMappedFile() = default;
    ~CMappedFile();
    CMappedFile(const CMappedFile&) = delete;
    CMappedFile& operator=(const CMappedFile&) = delete;

    // Maps a regular file; false when it cannot be opened or mapped.
    bool Map(const std::string& path);
    void Adopt(std::vector<uint8_t> bytes);
    void Release();

    const uint8_t* Data() const { return m_data; }
    uint64_t Size() const { return m_size; }

private:
    void* m_mapping = nullptr;
    std::vector<uint8_t> m_memory;
    const uint8_t* m_data = nullptr;
    uint64_t m_size = 0;
};
