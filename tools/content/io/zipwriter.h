// ZipWriter: builds a zip archive with libzip, the form the catalogue server delivers
// (package archives and the catalogue update). Entries get a fixed time stamp, so the same
// content gives the same archive. The archive is written on Commit; a writer destroyed
// without Commit leaves no file.
#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <vector>

typedef struct zip zip_t;

namespace tool {

class ZipWriter {
public:
    // Opens path for writing, replacing an old archive when Commit succeeds.
    explicit ZipWriter(const std::string& path);
    ~ZipWriter();
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    bool IsOpen() const { return zip_ != nullptr; }
    // False for an unusable name ("", absolute, "..") or when libzip refuses it.
    bool Add(const std::string& name, std::vector<uint8_t> data);
    bool Commit();

private:
    zip_t* zip_ = nullptr;
    std::list<std::vector<uint8_t>> buffers_;  // kept alive until the archive is written
};

}  // namespace tool
