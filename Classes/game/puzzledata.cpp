#include "game/puzzledata.h"

#include <algorithm>

#include "storage/filestream.h"

bool Result::Set(int t) {
    if (t < best) {
        best = t;
        return true;
    }
    if (best == 0) {
        best = t;
    }
    return false;
}

IStreamProxy& operator>>(IStreamProxy& in, Result& result) {
    return in >> result.best;
}

OStreamProxy& operator<<(OStreamProxy& out, const Result& result) {
    return out << result.best;
}

bool CPuzzleData::Load() {
    IFileStream file(fileName_, nullptr, 0);
    IStreamProxy in(file);
    CVersion header;
    in >> header;
    if (!in.GetState()) {
        return false;
    }
    for (Result& result : results_) {
        in >> result;
        if (!in.GetState()) {
            return false;
        }
    }
    return true;
}

bool CPuzzleData::Save() const {
    OFileStream file(fileName_, nullptr, 0);
    OStreamProxy out(file);
    out << CVersion{};
    for (const Result& result : results_) {
        out << result;
    }
    return out.GetState() && file.Close();
}

Result* CPuzzleData::GetResult(int level) {
    if (level < 1 || level > kLevels) {
        return nullptr;
    }
    return &results_[static_cast<size_t>(level - 1)];
}

const Result* CPuzzleData::GetResult(int level) const {
    return const_cast<CPuzzleData*>(this)->GetResult(level);
}

int CPuzzleData::GetCompleteLevel() const {
    const auto firstOpen = std::find_if(results_.begin(), results_.end(),
                                        [](const Result& r) { return !r.IsComplete(); });
    return static_cast<int>(firstOpen - results_.begin());
}

int CPuzzleData::GetClearedCount(int count) const {
    const auto end = results_.begin() + std::clamp(count, 0, kLevels);
    return static_cast<int>(
        std::count_if(results_.begin(), end, [](const Result& r) { return r.IsComplete(); }));
}

CGPuzzlesDataMgr& CGPuzzlesDataMgr::Instance() {
    static CGPuzzlesDataMgr instance;
    return instance;
}

CPuzzleData* CGPuzzlesDataMgr::GetPuzzleData(const std::string& fileName) {
    if (held_ && held_->GetFileName() != fileName) {
        held_.reset();
    }
    if (!held_) {
        held_ = std::make_unique<CPuzzleData>(fileName);
        held_->Load();
    }
    return held_.get();
}
