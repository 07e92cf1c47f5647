/*
 * Turns an archive into a map of named byte blocks, and a list of named blocks back into an
 * archive. Reading runs from Load() to LoadPayload(), which checks the header and each index entry
 * before copying the data out, so Get() does not depend on the payload. On the writing side Add()
 * enforces the reader's limits up front, Payload() lays out the bytes and Save() seals them. Both
 * sides share the Head and FileIndex structs, so changing either changes the file format.
 */
#include "content/filepackage.h"

#include <cstring>

#include "duo_config.h"
#include "storage/filestream.h"
#include "storage/memorystream.h"

std::string CFilePackage::FileIndex::Name() const {
    size_t length = 0;
    while (length < kNameBytes && name[length] != '\0') {
        ++length;
    }
    return std::string(name, length);
}

bool CFilePackage::Load(const std::string& name) {
    files_.clear();
    head_ = Head();
    // The seal adds at most 10 bytes to the payload.
    constexpr size_t kSealBytes = 16;
    IFileStream file(name, duo_config::kContentKey, sizeof duo_config::kContentKey,
                     kMaxFileBytes + kSealBytes);
    return LoadPayload(file.GetBuf(), file.Size());
}

bool CFilePackage::LoadPayload(const uint8_t* data, int size) {
    files_.clear();
    head_ = Head();
    MemoryStream payload;
    // Null, empty or oversized input leaves the stream empty, so the header check below rejects
    // it. data must not point into this package's own entries, which were just cleared.
    if (data != nullptr && size > 0 && static_cast<size_t>(size) <= kMaxFileBytes) {
        payload.Write(data, size);
        payload.Beg();
    }
    IStreamProxy in(payload);
    Head head;
    in >> head;
    if (!in.GetState() || !head.Check()) {
        return false;
    }
    // Whole index entries that fit behind the header: a 100-byte payload has room for (100 - 12) /
    // 40 = 2, so a count of 3 is refused.
    const int64_t indexRoom =
        (int64_t{payload.Size()} - int64_t{sizeof head}) / int64_t{sizeof(FileIndex)};
    if (head.count < 0 || head.count > kMaxEntries || head.count > indexRoom) {
        return false;
    }
    head_ = head;
    for (int32_t k = 0; k < head.count; ++k) {
        FileIndex index;
        in >> index;
        // Comparing size with what is left after offset avoids the sum offset + size, which could
        // overflow. In a 100-byte payload, offset 92 passes with size 8 and fails with 9.
        if (!in.GetState() || index.size < 0 || index.offset < 0 || index.offset > payload.Size() ||
            index.size > payload.Size() - index.offset) {
            return false;
        }
        const int back = payload.Pos();
        const std::string entryName = index.Name();
        // The first entry of a repeated name wins; later ones are checked but dropped.
        if (files_.find(entryName) == files_.end()) {
            const uint8_t* start = payload.GetBuf() + index.offset;
            files_.emplace(entryName, std::vector<uint8_t>(start, start + index.size));
        }
        payload.SetPos(back);
    }
    return true;
}

const std::vector<uint8_t>* CFilePackage::Get(const std::string& name) const {
    const auto it = files_.find(name);
    return it == files_.end() ? nullptr : &it->second;
}

bool CFilePackageWriter::IsValidName(const std::string& name) {
    if (name.empty() || name.size() >= CFilePackage::kNameBytes) {
        return false;
    }
    for (const char c : name) {
        // Where char is signed, bytes from 0x80 up would count as below 0x20 without the cast, and
        // UTF-8 names would be refused.
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F) {
            return false;
        }
    }
    return true;
}

bool CFilePackageWriter::Add(const std::string& name, const std::vector<uint8_t>& data) {
    if (!IsValidName(name)) {
        return false;
    }
    for (const auto& entry : entries_) {
        if (entry.first == name) {
            return false;
        }
    }
    // What the reader takes: at most kMaxEntries entries in a payload of at most
    // kMaxFileBytes (which the int32 offsets address easily).
    const size_t indexBytes = (entries_.size() + 1) * sizeof(CFilePackage::FileIndex);
    const size_t limit = CFilePackage::kMaxFileBytes;
    // Each subtraction relies on the test before it, so the unsigned values cannot wrap. A first
    // entry costs 12 + 40 = 52 bytes besides its data, which leaves 33554432 - 52 = 33554380 for
    // the data.
    if (entries_.size() >= static_cast<size_t>(CFilePackage::kMaxEntries) || data.size() > limit ||
        dataBytes_ > limit - data.size() ||
        sizeof(CFilePackage::Head) + indexBytes > limit - dataBytes_ - data.size()) {
        return false;
    }
    entries_.emplace_back(name, data);
    dataBytes_ += data.size();
    return true;
}

std::vector<uint8_t> CFilePackageWriter::Payload() const {
    MemoryStream out;
    OStreamProxy proxy(out);
    CFilePackage::Head head;
    head.count = static_cast<int32_t>(entries_.size());
    proxy.Write(&head, sizeof head);
    // Data starts right behind the index: entries of 5 and 7 bytes get offsets 12 + 2 * 40 = 92
    // and 97. The data loop below must keep the same order.
    int32_t offset =
        static_cast<int32_t>(sizeof head + entries_.size() * sizeof(CFilePackage::FileIndex));
    for (const auto& [name, data] : entries_) {
        CFilePackage::FileIndex index;
        index.offset = offset;
        index.size = static_cast<int32_t>(data.size());
        // The terminator comes from index.name starting zeroed and Add() admitting at most 31
        // bytes.
        std::memcpy(index.name, name.data(), name.size());
        proxy.Write(&index, sizeof index);
        offset += index.size;
    }
    for (const auto& entry : entries_) {
        proxy.Write(entry.second.data(), static_cast<int>(entry.second.size()));
    }
    return std::vector<uint8_t>(out.GetBuf(), out.GetBuf() + out.Size());
}

bool CFilePackageWriter::Save(const std::string& path) const {
    OFileStream file(path, duo_config::kContentKey, sizeof duo_config::kContentKey);
    const std::vector<uint8_t> payload = Payload();
    file.Write(payload.data(), static_cast<int>(payload.size()));
    return file.Close();
}
