/*
 * Runs the photo tool as a child process and turns its output lines into counters, skip notes and
 * an error text. Start launches it, Poll drains a bounded number of lines through ReadLines and
 * OnLine, and once the process has ended Finish picks Done or Failed. The exit code alone decides
 * whether the tool succeeded; the lines only supply what is shown. They must be read before
 * Finish, which takes error_ as the reason when the code is not 0.
 */
#include "content/photopackjob.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>

#include "app/enviroment.h"
#include "content/packagelibrary.h"
#include "content/remotepackagedata.h"
#include "duo_config.h"
#include "engine/CpuCount.h"
#include "engine/Log.h"
#include "storage/showntext.h"

namespace {

constexpr std::string_view kProgress = "photo-pack: progress ";
constexpr std::string_view kSkipped = "duo-content: photo-pack: skipped ";
constexpr std::string_view kToolError = "duo-content: photo-pack: ";
constexpr std::string_view kAnyError = "duo-content: ";
// Nothing the tool says needs more on a tile or in a box.
constexpr size_t kLongestShown = 160;
// The largest folder the tool would read: far more photographs than a package holds.
constexpr int kMostPhotographs = 1000000;

// Accepts the text only when the digits run to its very end: "12" gives 12, while "", "12x", "-0"
// and a number too large for int are refused. The value may be written even on false, as for
// "12x", so callers pass a local.
bool ParseCount(std::string_view text, int& value) {
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && at == end && !text.empty() && text[0] != '-';
}

// The storage folder the tool takes (--storage): the one whose game folder is the game's.
bool ToolStorage(std::string& storage) {
    const CEnviroment& environment = CEnviroment::Instance();
    storage = environment.GetExternalStorageDir();
    if (storage.empty() || environment.GetSelfStorageDir() !=
                               storage + std::string(duo_config::kAppId) + "/") {
        return false;
    }
    // "/data/" becomes "/data", but a lone "/" stays whole: emptied, it would come out below as
    // "./", the current folder.
    if (storage.size() > 1) {
        storage.pop_back();  // the trailing "/"
    }
    if (storage[0] != '/') {
        storage = "./" + storage;  // never taken for an option
    }
    return true;
}

}  // namespace

CPhotoPackJob::CPhotoPackJob(std::string tool) : tool_(std::move(tool)) {
    line_.reserve(engine::ChildProcess::kLongestLine);
}

std::string CPhotoPackJob::ToolBesideGame() {
    char self[4096];
    // readlink writes no terminating zero, so the path is built from the length it returns.
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) {
        return "";
    }
    std::string path(self, static_cast<size_t>(length));
    // The + 1 keeps the slash: "/opt/game/duo" gives "/opt/game/" followed by kToolName.
    path = path.substr(0, path.rfind('/') + 1) + kToolName;
    return ::access(path.c_str(), X_OK) == 0 ? path : "";
}

bool CPhotoPackJob::Start(const std::string& folder, std::string& why) {
    std::string storage;
    if (tool_.empty()) {
        why = std::string("the game's photo tool (") + kToolName +
              ") is not installed beside the game";
        return false;
    }
    if (folder.empty() || folder[0] != '/') {
        why = "the folder is not an absolute path";
        return false;
    }
    if (!ToolStorage(storage)) {
        why = "the game's storage folder is not one the photo tool installs into";
        return false;
    }
    if (state_ == State::Running || state_ == State::Stopping) {
        why = "photographs are being made into a package already";
        return false;
    }
    // Comes after the checks, so a refused call keeps the result of the last run, and before the
    // launch, so old counts and skip notes do not mix with new ones.
    Reset();
    name_ = CPackageLibrary::Instance().FreeNameForFolder(FolderName(folder),
                                                          CRemotePackageData::Instance());
    // Leaves one processor to the game where there are two or more, within 1 to 8 jobs: 1
    // processor gives 1 job, 4 give 3, and 16 give 8.
    const unsigned jobs = std::clamp(engine::UsableCpuCount(), 2u, 9u) - 1;
    const std::vector<std::string> argv = {tool_,       "photo-pack", folder, "--name",
                                           name_,       "--storage",  storage,
                                           "--jobs",    std::to_string(jobs)};
    if (!process_.Start(argv, engine::ChildProcess::Errors::IntoOutput, why)) {
        // Reset has already made the job Idle, so only the name chosen above has to go.
        name_.clear();
        return false;
    }
    folder_ = folder;
    state_ = State::Running;
    DUO_LOGI("content", "making the package %s of the photographs in %s", name_.c_str(),
             folder.c_str());
    return true;
}

CPhotoPackJob::~CPhotoPackJob() {
    if (state_ == State::Running || state_ == State::Stopping) {
        process_.Stop();
        // No later Poll will come, so a package the tool finished before it stopped has to be
        // listed here.
        if (process_.GetExitCode() == 0) {
            ReadLines(kLinesAtTheEnd);
            Finish();
        }
    }
}

void CPhotoPackJob::ReadLines(int most) {
    // The limit is tested before the read, so a line is not taken from the pipe and then dropped;
    // what is left waits for the next call.
    for (int lines = 0; lines < most && process_.ReadLine(line_); ++lines) {
        OnLine(line_);
    }
}

CPhotoPackJob::State CPhotoPackJob::Poll() {
    if (state_ != State::Running && state_ != State::Stopping) {
        return state_;
    }
    // Asked first: once it has ended, all it said is waiting in the pipe.
    bool ended = process_.HasEnded();
    // The time Cancel allowed is over: stop with no wait, then go on as if the tool had ended by
    // itself, so that its exit code still decides.
    if (!ended && state_ == State::Stopping && std::chrono::steady_clock::now() >= stopBy_) {
        process_.Stop(std::chrono::milliseconds(0));
        ended = true;
    }
    ReadLines(ended ? kLinesAtTheEnd : kLinesPerPoll);
    if (!ended) {
        return state_;
    }
    // A stopped run that ends with an error is what was asked for, so it is not reported as
    // Failed. The name is logged first because Reset clears it.
    if (state_ == State::Stopping && process_.GetExitCode() != 0) {
        DUO_LOGI("content", "the package %s was not made: stopped", name_.c_str());
        Reset();
        return state_;
    }
    Finish();
    return state_;
}

void CPhotoPackJob::OnLine(std::string_view line) {
    int done = 0;
    int total = 0;
    // The "duo-content: " prefixes are tried from longest to shortest, as each begins with the
    // next: tested against kToolError first, a skipped photograph would pass for an error. A later
    // error line replaces an earlier one, and lines without a known prefix are ignored.
    if (ParseProgress(line, done, total)) {
        done_ = done;
        total_ = total;
    } else if (line.substr(0, kSkipped.size()) == kSkipped) {
        if (skipped_.size() < kKeptSkips) {
            skipped_.push_back(fund::ShownText(line.substr(kSkipped.size()), kLongestShown));
        }
        ++skippedCount_;
    } else if (line.substr(0, kToolError.size()) == kToolError) {
        error_ = fund::ShownText(line.substr(kToolError.size()), kLongestShown);
    } else if (line.substr(0, kAnyError.size()) == kAnyError) {
        error_ = fund::ShownText(line.substr(kAnyError.size()), kLongestShown);
    }
}

void CPhotoPackJob::Finish() {
    const int code = process_.GetExitCode();
    if (code != 0) {
        if (error_.empty()) {
            error_ = "the photo tool ended with code " + std::to_string(code);
        }
        DUO_LOGW("content", "no package made of %s: %s", folder_.c_str(), error_.c_str());
        state_ = State::Failed;
        return;
    }
    std::string why;
    if (!CPackageLibrary::Instance().AddPhotoPack(name_, why)) {
        error_ = "the package made could not be listed: " + why;
        DUO_LOGW("content", "%s", error_.c_str());
        state_ = State::Failed;
        return;
    }
    // Taken from the installed record, since done_ counts photographs looked at, not levels made.
    const PackageInfo* listed = CLocalPackageData::Instance().Find(name_);
    levels_ = listed != nullptr ? listed->count : 0;
    state_ = State::Done;
}

void CPhotoPackJob::Cancel() {
    if (state_ == State::Running) {
        process_.Terminate();
        state_ = State::Stopping;
        // Set once a run: a second Cancel while Stopping does nothing, so repeated calls cannot
        // push the deadline back.
        stopBy_ = std::chrono::steady_clock::now() + engine::ChildProcess::kStopGrace;
    } else if (state_ != State::Stopping) {
        Reset();
    }
}

void CPhotoPackJob::Reset() {
    state_ = State::Idle;
    folder_.clear();
    name_.clear();
    done_ = total_ = levels_ = skippedCount_ = 0;
    skipped_.clear();
    error_.clear();
}

// Trailing slashes are skipped first: in "/a/Trip/" end is 6 and slash is 2, so the 4 characters
// from 3 on give "Trip".
std::string CPhotoPackJob::FolderName(const std::string& folder) {
    const size_t end = folder.find_last_not_of('/');
    if (end == std::string::npos) {
        return "";
    }
    const size_t slash = folder.rfind('/', end);
    return slash == std::string::npos ? folder.substr(0, end + 1)
                                      : folder.substr(slash + 1, end - slash);
}

// "3/40" after the prefix gives 3 and 40; "5/4", "0/0" and "7/" are refused. done and total are
// written only on success, so a bad line leaves the caller's numbers alone.
bool CPhotoPackJob::ParseProgress(std::string_view line, int& done, int& total) {
    if (line.substr(0, kProgress.size()) != kProgress) {
        return false;
    }
    const std::string_view numbers = line.substr(kProgress.size());
    const size_t slash = numbers.find('/');
    int d = 0;
    int t = 0;
    if (slash == std::string_view::npos || !ParseCount(numbers.substr(0, slash), d) ||
        !ParseCount(numbers.substr(slash + 1), t) || t <= 0 || d > t || t > kMostPhotographs) {
        return false;
    }
    done = d;
    total = t;
    return true;
}
