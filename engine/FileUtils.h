// File access of the platform: resource search paths, full-path lookup, whole-file reads and
// the writable directory. Every whole-file read, as bytes or as text, passes through one read
// hook, where the game installs its content-file decipherment; the engine knows no cipher.
//
// Relative names are looked up among the search paths, in order; a relative search path is
// taken relative to the default resource root. Absolute names are used unchanged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

class FileUtils {
public:
    // Called with the name as the caller gave it and the bytes as read; may rewrite the
    // bytes in place (clearing them makes the read come back empty).
    using ReadHook = std::function<void(const std::string& name, std::vector<uint8_t>& data)>;

    static FileUtils& Instance();

    // The folder that relative search paths hang off; a "/" is appended when missing.
    void SetDefaultResourceRoot(const std::string& dir);
    const std::string& GetDefaultResourceRoot() const { return defaultRoot_; }

    // Search paths as given; the default list is {""}, the resource root itself.
    void SetSearchPaths(const std::vector<std::string>& paths);
    void AddSearchPath(const std::string& path, bool front = false);
    const std::vector<std::string>& GetSearchPaths() const { return searchPaths_; }

    static bool IsAbsolutePath(const std::string& name);

    // The absolute path of an existing regular file for the name, or "" when none exists.
    // An absolute name is returned unchanged, whether it exists or not.
    std::string FullPathForFilename(const std::string& name) const;

    // A relative name is looked up among the resources; an absolute one is tested as it is.
    bool IsFileExist(const std::string& name) const;

    static constexpr size_t kNoSizeLimit = static_cast<size_t>(-1);

    // The whole file, after the read hook; empty when missing or unreadable. Only regular
    // files are read: a folder, a device or a FIFO reads as empty, without waiting. With a
    // cap, a file of more than maxBytes bytes reads as empty too, before anything is read.
    std::vector<uint8_t> GetDataFromFile(const std::string& name) const;
    std::vector<uint8_t> GetDataFromFile(const std::string& name, size_t maxBytes) const;
    std::string GetStringFromFile(const std::string& name) const;
    // The whole file at an absolute path as above, untouched by any hook; touches no state,
    // so any thread may call it. False (and out empty) when it cannot be read.
    static bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out,
                              size_t maxBytes = kNoSizeLimit);

    // The writable directory for application files; always ends with "/" once set.
    void SetWritablePath(const std::string& dir);
    const std::string& GetWritablePath() const { return writablePath_; }

    // When on (the default), a failed read shows a platform alert box.
    void SetPopupNotify(bool notify) { popupNotify_ = notify; }
    bool IsPopupNotify() const { return popupNotify_; }

    void SetReadHook(ReadHook hook) { readHook_ = std::move(hook); }
    const ReadHook& GetReadHook() const { return readHook_; }

private:
    FileUtils();
    std::string ResolveSearchPath(const std::string& searchPath) const;
    bool ReadRaw(const std::string& name, std::vector<uint8_t>& out, size_t maxBytes) const;

    std::string defaultRoot_;
    std::vector<std::string> searchPaths_;
    std::string writablePath_;
    bool popupNotify_ = true;
    ReadHook readHook_;
};

}  // namespace engine
