#include "content/filepackage.h"

#include <climits>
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
    IFileStream file(name, duo_config::kContentKey, sizeof duo_config::kContentKey);
    return LoadPayload(file.GetBuf(), file.Size());
}

bool CFilePackage::LoadPayload(const uint8_t* data, int size) {
    files_.clear();
    head_ = Head();
    MemoryStream payload;
    if (data != nullptr && size > 0) {
        payload.Write(data, size);
        payload.Beg();
    }
    IStreamProxy in(payload);
    Head head;
    in >> head;
    if (!in.GetState() || !head.Check()) {
        return false;
    }
    head_ = head;
    // The loop ends at the first index entry the payload cannot hold, so a huge count
    // costs nothing.
    for (int32_t k = 0; k < head.count; ++k) {
        FileIndex index;
        in >> index;
        if (!in.GetState() || index.size < 0 || index.offset < 0 || index.offset > payload.Size() ||
            index.size > payload.Size() - index.offset) {
            return false;
        }
        const int back = payload.Pos();
        const std::string entryName = index.Name();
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
    return !name.empty() && name.size() < CFilePackage::kNameBytes &&
           name.find('\0') == std::string::npos;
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
    // Head, index and data must all stay addressable by int32 offsets, with room for the
    // seal's trailer.
    const size_t indexBytes = (entries_.size() + 1) * sizeof(CFilePackage::FileIndex);
    const size_t limit = static_cast<size_t>(INT_MAX) - 16;
    if (data.size() > limit || dataBytes_ > limit - data.size() ||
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
    int32_t offset =
        static_cast<int32_t>(sizeof head + entries_.size() * sizeof(CFilePackage::FileIndex));
    for (const auto& [name, data] : entries_) {
        CFilePackage::FileIndex index;
        index.offset = offset;
        index.size = static_cast<int32_t>(data.size());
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
