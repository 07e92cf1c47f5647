// Whole-file streams. A reader loads the entire file into its MemoryStream when it is
// constructed; a writer collects everything in its MemoryStream and writes the file in one
// go when it is destroyed (or at Close). Plain streams keep the bytes as they are; sealed
// streams (IFileStream, OFileStream) hold the Blowfish-sealed form of Crypt::bf on disk.
//
// Reads go through engine::FileUtils, so relative names are looked up among the resources
// and ".cpt" content files come back deciphered. Writes are crash-safe: the old file is
// replaced only once the new one is completely on disk (fund::WriteFileAtomically).
//
// Failure contract: a missing, unreadable or (sealed) rejected file leaves a reader empty
// and good, so the first record read from it fails. A writer that cannot write leaves the
// old file untouched and says nothing from its destructor; Close() reports it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "storage/memorystream.h"

// Readers take at most maxBytes from the file (as stored, before deciphering): a larger
// file is treated as unreadable and not read at all.
constexpr size_t kStreamReadLimit = 64 * 1024 * 1024;

class IFStream : public MemoryStream {
public:
    explicit IFStream(const std::string& name, size_t maxBytes = kStreamReadLimit);
};

class OFStream : public MemoryStream {
public:
    // The name is used unchanged as the path to write.
    explicit OFStream(const std::string& name);
    virtual ~OFStream();
    OFStream(const OFStream&) = delete;
    OFStream& operator=(const OFStream&) = delete;

    // Writes the file now instead of at destruction; true once it is on disk. Bytes added
    // afterwards are not written.
    bool Close();

private:
    std::string name_;
    bool closed_ = false;
};

// A key of length 0 (or a null key) selects the default key, Crypt::DefaultKey(), taken at
// the moment the file is read or written.
class IFileStream : public MemoryStream {
public:
    IFileStream(const std::string& name, const void* key, unsigned len,
                size_t maxBytes = kStreamReadLimit);
};

class OFileStream : public MemoryStream {
public:
    // A relative name is resolved among the resources at write time, and written relative
    // to the working folder when no such file exists yet.
    OFileStream(const std::string& name, const void* key, unsigned len);
    virtual ~OFileStream();
    OFileStream(const OFileStream&) = delete;
    OFileStream& operator=(const OFileStream&) = delete;

    // Seals and writes the file now instead of at destruction; true once it is on disk.
    // Bytes added afterwards are not written.
    bool Close();

private:
    std::string name_;
    std::vector<uint8_t> key_;
    bool closed_ = false;
};
