/*
 * Unpacks a zip archive into a staging folder in three passes. Both public entry points open the
 * archive through libzip and hand it to an Extractor, which first plans every entry, then writes
 * them in archive order, then flushes the folders. The plan turns each stored name into a relative
 * path and checks its kind, size and uniqueness, so the later passes work from the recorded list
 * and not from raw names. The first failure ends the run and leaves its one-line reason in the
 * caller's error string.
 */
#include "archiveextractor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <limits>
#include <set>
#include <string_view>
#include <vector>

#include "pathparts.h"
#include "ziphandles.h"

namespace host {

namespace {

// Limits in bytes: the first covers the whole stored name, prefix included, the second a single
// component between slashes.
constexpr size_t kLongestName = 1024;
constexpr size_t kLongestComponent = 255;
// MS-DOS attribute bits: a folder, and a reparse point (how Windows stores links).
constexpr zip_uint32_t kDosFolder = 0x10;
constexpr zip_uint32_t kDosReparsePoint = 0x400;

// The cast matters where char is signed: a UTF-8 byte such as 0xC3 would otherwise compare as -61,
// below 0x20, and every accented name would be refused.
bool IsBadByte(char c) {
    const auto b = static_cast<unsigned char>(c);
    return b < 0x20 || b == 0x7F || c == '\\' || c == ':';
}

// Makes an archive's own name fit for a one-line error message: control bytes turn into "?", and
// the copy stops once the text, opening quote included, has 80 bytes. A longer name therefore
// shows its first 79 bytes.
std::string Quoted(const char* name) {
    std::string out = "\"";
    for (const char* p = name; *p != '\0' && out.size() < 80; ++p) {
        const auto b = static_cast<unsigned char>(*p);
        out += (b < 0x20 || b == 0x7F) ? '?' : *p;
    }
    return out + "\"";
}

// One checked entry, filled by PlanEntry and read by WriteAll. The size is the one the archive's
// directory declares, and WriteFile holds the actual data to it.
struct Entry {
    zip_uint64_t index = 0;
    std::string path;  // below the staging folder, "" for the top folder itself
    bool folder = false;
    zip_uint64_t size = 0;
};

// The kind of entry its external attributes declare: plain file, folder, unstated (the name
// then decides), or anything else (links, devices, pipes), which is refused.
enum class Kind { File, Folder, Unstated, Other };

// Reads the kind from the attributes in the form of the system that wrote them; attributes that
// cannot be read count as Other, so the entry is refused. On Unix the file mode sits in the upper
// 16 bits: 0xA1FF0000 gives mode 0xA1FF, whose type 0xA000 is a symbolic link, hence Other.
Kind KindOf(zip_t* archive, zip_uint64_t index) {
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    if (Zip().file_get_external_attributes(archive, index, 0, &opsys, &attributes) != 0) {
        return Kind::Other;
    }
    if (opsys == ZIP_OPSYS_UNIX) {
        const mode_t type = (attributes >> 16) & S_IFMT;
        switch (type) {
            case 0:
                return Kind::Unstated;
            case S_IFREG:
                return Kind::File;
            case S_IFDIR:
                return Kind::Folder;
            default:
                return Kind::Other;
        }
    }
    // Tested before the folder bit because a linked folder carries both: 0x410 must come out as
    // Other, not Folder.
    if ((attributes & kDosReparsePoint) != 0) {
        return Kind::Other;
    }
    // A missing folder bit proves nothing, so the answer is Unstated rather than File, and a name
    // ending in a slash may still make the entry a folder.
    return (attributes & kDosFolder) != 0 ? Kind::Folder : Kind::Unstated;
}

// Does one extraction and is then done with: the entry list and the set of made folders are never
// reset. The archive is borrowed, and the limits and error string are held by reference, so all
// three must outlive the object.
class Extractor {
public:
    Extractor(zip_t* archive, std::string prefix, std::string folder, const ArchiveLimits& limits,
              std::string& error)
        : archive_(archive),
          prefix_(std::move(prefix)),
          folder_(std::move(folder)),
          limits_(limits),
          error_(error) {}

    bool Run() { return Plan() && WriteAll() && Flush(); }

private:
    // Returns false in every case, so a caller can store the reason and give up in one statement.
    bool Fail(std::string message) {
        error_ = std::move(message);
        return false;
    }
    bool Plan();
    bool PlanEntry(zip_uint64_t index, uint64_t& total);
    bool WriteAll();
    bool MakeFolders(const std::string& path);
    bool MakeFolder(const std::string& relative);
    bool WriteFile(const Entry& entry);
    bool Flush();

    zip_t* archive_;
    std::string prefix_;
    std::string folder_;
    const ArchiveLimits& limits_;
    std::string& error_;
    std::vector<Entry> entries_;
    std::set<std::string> made_;  // folders created below folder_
};

// Checks the whole archive without touching the disk. The running total is passed through each
// PlanEntry call, so the byte limit applies to the sum of all entries.
bool Extractor::Plan() {
    const zip_int64_t count = Zip().get_num_entries(archive_, 0);
    if (count < 0) {
        return Fail("the archive's directory cannot be read");
    }
    if (count > limits_.maxEntries) {
        return Fail("the archive has " + std::to_string(count) + " entries, more than " +
                    std::to_string(limits_.maxEntries));
    }
    uint64_t total = 0;
    std::set<std::string> seen;
    for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
        if (!PlanEntry(i, total)) {
            return false;
        }
        // A successful PlanEntry has just appended exactly one entry, so back() is this one. Paths
        // are compared without their trailing slash, so a file "a" and a folder "a/" clash. The
        // top folder's empty path is left out of the comparison, as nothing is created for it.
        const Entry& entry = entries_.back();
        if (!entry.path.empty() && !seen.insert(entry.path).second) {
            return Fail("the archive holds " + entry.path + " twice");
        }
    }
    return true;
}

bool Extractor::PlanEntry(zip_uint64_t index, uint64_t& total) {
    zip_stat_t st;
    Zip().stat_init(&st);
    // The raw flag asks for the name bytes as stored, without conversion, so the checks see what
    // the archive holds. An entry without a known size is refused because both the byte limit and
    // WriteFile depend on it.
    if (Zip().stat_index(archive_, index, ZIP_FL_ENC_RAW, &st) != 0 || st.name == nullptr ||
        (st.valid & ZIP_STAT_SIZE) == 0) {
        return Fail("entry " + std::to_string(index) + " cannot be read");
    }
    Entry entry;
    entry.index = index;
    entry.size = st.size;
    if (!EntryPathFor(st.name, prefix_, entry.path, entry.folder)) {
        return Fail("entry " + Quoted(st.name) + " is not a plain name inside " +
                    (prefix_.empty() ? std::string("the folder") : prefix_));
    }
    const Kind kind = KindOf(archive_, index);
    // The declared kind must agree with the trailing slash: a regular file named "a/" gives false
    // against true and is refused. Other needs its own test below, since for a name without a
    // slash it would compare as fitting.
    const bool kindFits = kind == Kind::Unstated || (kind == Kind::Folder) == entry.folder;
    if (kind == Kind::Other || !kindFits) {
        return Fail("entry " + Quoted(st.name) + " is neither a plain file nor a folder");
    }
    if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) != 0 && st.encryption_method != ZIP_EM_NONE) {
        return Fail("entry " + Quoted(st.name) + " is encrypted");
    }
    if (entry.folder && st.size != 0) {
        return Fail("folder entry " + Quoted(st.name) + " carries data");
    }
    // Subtracting keeps the test free of overflow: total never passes maxBytes, whereas total plus
    // a huge declared size could wrap round to a small number. With a limit of 100 and 70 already
    // planned, 30 more passes and 31 fails.
    if (st.size > limits_.maxBytes - total) {
        return Fail("the archive unpacks to more than " + std::to_string(limits_.maxBytes) +
                    " bytes");
    }
    total += st.size;
    entries_.push_back(std::move(entry));
    return true;
}

// Archive order is enough, because a file whose folder entry comes later or is absent gets its
// parents from WriteFile, and a later folder entry then finds them already made.
bool Extractor::WriteAll() {
    for (const Entry& entry : entries_) {
        if (entry.path.empty()) {
            continue;
        }
        const bool ok = entry.folder ? MakeFolders(entry.path) : WriteFile(entry);
        if (!ok) {
            return false;
        }
    }
    return true;
}

// Creates the folder and its missing parents, all below folder_; they are all new, since
// the staging folder started empty and nothing but this code writes there.
bool Extractor::MakeFolders(const std::string& path) {
    // Walks the path one slash at a time: "a/b/c" yields "a", "a/b" and "a/b/c", parents first as
    // mkdir requires. With no slash left, substr takes the whole path and the loop ends after that
    // part.
    size_t slash = path.find('/');
    while (true) {
        const std::string part = path.substr(0, slash);
        if (made_.count(part) == 0 && !MakeFolder(part)) {
            return false;
        }
        if (slash == std::string::npos) {
            return true;
        }
        slash = path.find('/', slash + 1);
    }
}

bool Extractor::MakeFolder(const std::string& relative) {
    const std::string full = folder_ + "/" + relative;
    // An existing name is an error here, so a file standing where a folder is needed stops the
    // extraction.
    if (::mkdir(full.c_str(), 0755) != 0) {
        return Fail("cannot make the folder " + relative + ": " + std::strerror(errno));
    }
    // Recorded for two readers: MakeFolders skips what is listed, and Flush visits each listed
    // folder.
    made_.insert(relative);
    return true;
}

bool Extractor::WriteFile(const Entry& entry) {
    const size_t slash = entry.path.rfind('/');
    if (slash != std::string::npos && !MakeFolders(entry.path.substr(0, slash))) {
        return false;
    }
    const ZipEntryFile in(Zip().fopen_index(archive_, entry.index, 0));
    if (!in) {
        return Fail(entry.path + " cannot be unpacked: " + Zip().strerror(archive_));
    }
    const std::string full = folder_ + "/" + entry.path;
    // O_EXCL makes the call fail if anything already has this name, so an entry cannot overwrite
    // an earlier one.
    const int fd = ::open(full.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        return Fail("cannot create " + entry.path + ": " + std::strerror(errno));
    }
    std::array<char, 64 * 1024> buffer;
    uint64_t written = 0;
    // From here on a failure clears ok instead of returning, because fd is a bare descriptor and
    // must reach the close below.
    bool ok = true;
    while (ok) {
        // Reading continues until libzip reports the end, since it compares the checksum only
        // there; a mismatch comes back as a negative count.
        const zip_int64_t got = Zip().fread(in.get(), buffer.data(), buffer.size());
        if (got < 0) {
            ok = Fail(entry.path + " is damaged: " + Zip().file_strerror(in.get()));
            break;
        }
        if (got == 0) {
            break;
        }
        // Counted before the buffer is written, so the excess never reaches the disk: with 100
        // bytes declared, a first read of 65536 is refused with nothing written.
        written += static_cast<uint64_t>(got);
        // The data may claim one size in the directory and inflate to far more.
        if (written > entry.size) {
            ok = Fail(entry.path + " unpacks to more than its declared " +
                      std::to_string(entry.size) + " bytes");
            break;
        }
        // write may take only part of the buffer, so the loop resumes at put; a call interrupted
        // by a signal is simply repeated.
        for (zip_int64_t put = 0; ok && put < got;) {
            const ssize_t n = ::write(fd, buffer.data() + put, static_cast<size_t>(got - put));
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                ok = Fail("cannot write " + entry.path + ": " + std::strerror(errno));
            } else {
                put += n;
            }
        }
    }
    if (ok && written != entry.size) {
        ok = Fail(entry.path + " is shorter than its declared " + std::to_string(entry.size) +
                  " bytes");
    }
    if (ok && limits_.durable && ::fsync(fd) != 0) {
        ok = Fail("cannot flush " + entry.path + ": " + std::strerror(errno));
    }
    // close stands first in the condition so that it runs after a failure too, while the test of
    // ok keeps an earlier reason from being replaced.
    if (::close(fd) != 0 && ok) {
        ok = Fail("cannot write " + entry.path + ": " + std::strerror(errno));
    }
    return ok;
}

// Syncing a file does not guarantee that its name in the parent folder is on the disk, so each
// created folder is synced as well. The files themselves were synced in WriteFile; the empty
// string added to the list stands for the staging folder.
bool Extractor::Flush() {
    if (!limits_.durable) {
        return true;
    }
    std::vector<std::string> folders(made_.begin(), made_.end());
    folders.push_back("");
    for (const std::string& relative : folders) {
        const std::string full = relative.empty() ? folder_ : folder_ + "/" + relative;
        const int fd = ::open(full.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const bool ok = fd >= 0 && ::fsync(fd) == 0;
        if (fd >= 0) {
            ::close(fd);
        }
        if (!ok) {
            return Fail("cannot flush the folder " + full);
        }
    }
    return true;
}

bool Extract(zip_t* archive, const std::string& prefix, const std::string& folder,
             const ArchiveLimits& limits, std::string& error) {
    return Extractor(archive, prefix, folder, limits, error).Run();
}

}  // namespace

// With the prefix "Pack/", "Pack/maps/one.txt" becomes the file "maps/one.txt", "Pack/maps/" the
// folder "maps", and "Pack" is refused for lacking the slash. The outputs count only when the
// result is true, as isFolder may be set before a later check fails.
bool EntryPathFor(const std::string& name, const std::string& prefix, std::string& path,
                  bool& isFolder) {
    if (name.empty() || name.size() > kLongestName || name.front() == '/') {
        return false;
    }
    for (char c : name) {
        if (IsBadByte(c)) {
            return false;
        }
    }
    // compare copes with a name shorter than the prefix, which simply differs; past this point the
    // name is at least as long as the prefix, so the substr below stays in range.
    if (name.compare(0, prefix.size(), prefix) != 0) {
        return false;
    }
    std::string_view rest = std::string_view(name).substr(prefix.size());
    if (rest.empty()) {
        // The top folder's own entry; with no top folder an empty rest cannot occur here.
        path.clear();
        isFolder = true;
        return !prefix.empty();
    }
    isFolder = rest.back() == '/';
    if (isFolder) {
        rest.remove_suffix(1);
    }
    std::vector<std::string_view> parts;
    // Only the verdict is used; the parts themselves are dropped. The number of components has no
    // limit of its own, as the name's length already bounds it.
    if (!SplitPlainPath(rest, parts, std::numeric_limits<size_t>::max(), kLongestComponent)) {
        return false;
    }
    path = std::string(rest);
    return true;
}

bool ExtractArchiveFile(const std::string& zipPath, const std::string& prefix,
                        const std::string& folder, const ArchiveLimits& limits,
                        std::string& error) {
    if (ZipLibrary::Get() == nullptr) {
        error = "libzip is not available";
        return false;
    }
    int code = 0;
    const ZipArchive archive(Zip().open(zipPath.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code));
    if (!archive) {
        // open hands back only a number, so an error object is built to turn it into text. The
        // text must be copied before error_fini, which may free it.
        zip_error_t reason;
        Zip().error_init_with_code(&reason, code);
        error = std::string("not a readable zip archive: ") + Zip().error_strerror(&reason);
        Zip().error_fini(&reason);
        return false;
    }
    return Extract(archive.get(), prefix, folder, limits, error);
}

bool ExtractArchiveBytes(const void* data, size_t size, const std::string& prefix,
                         const std::string& folder, const ArchiveLimits& limits,
                         std::string& error) {
    if (ZipLibrary::Get() == nullptr) {
        error = "libzip is not available";
        return false;
    }
    zip_error_t reason;
    Zip().error_init(&reason);
    // The 0 leaves the bytes with the caller: libzip reads from them in place, so data must stay
    // valid and unchanged until this function returns.
    ZipSource source(Zip().source_buffer_create(data, size, 0, &reason));
    ZipArchive archive;
    if (source) {
        // Opening takes over the source only on success; after a failure it still belongs to the
        // wrapper, which frees it.
        archive.reset(Zip().open_from_source(source.get(), ZIP_RDONLY | ZIP_CHECKCONS, &reason));
        if (archive) {
            source.release();  // the archive owns it now
        }
    }
    if (!archive) {
        error = std::string("not a readable zip archive: ") + Zip().error_strerror(&reason);
        Zip().error_fini(&reason);
        return false;
    }
    Zip().error_fini(&reason);
    return Extract(archive.get(), prefix, folder, limits, error);
}

}  // namespace host
