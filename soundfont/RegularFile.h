#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

// A regular file open for reading, opened so that nothing named by an untrusted path can
// block the caller: the path is looked at first (so a device never sees an open at all),
// opened non-blocking, and the open descriptor looked at again, so a FIFO or a device
// swapped in between is refused instead of waiting for a writer. Every read goes through
// that one descriptor.
class RegularFile
{
public:
    // Not open for anything but a regular file (after links) that can be read.
    explicit RegularFile(const std::filesystem::path& path);
    ~RegularFile();
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    bool isOpen() const { return descriptor >= 0; }
    // -1 when not open. The caller may hand it to a library that reads, never closes it.
    int fileDescriptor() const { return descriptor; }
    // The size when it was opened; 0 when not open.
    uint64_t size() const { return byteCount; }

    // All length bytes at offset, or false (the buffer may then hold anything).
    bool readAt(uint64_t offset, char* buffer, uint64_t length) const;
    // Everything from the start to the end as it is now; false for a read error or when
    // the file holds (or grows to) more than maximumBytes.
    bool readAll(size_t maximumBytes, std::string& contents) const;

private:
    int descriptor = -1;
    uint64_t byteCount = 0;
};
