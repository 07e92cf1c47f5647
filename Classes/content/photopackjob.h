// CPhotoPackJob: a folder of the player's photographs made into a package from inside the
// game. The content tool that is installed beside the game (duo-content photo-pack) makes
// the levels in a process of its own, so the frame loop never waits for it: the job reads
// its progress lines as they come, and once the tool has installed the package on disk, lists
// it through the package library, so the package board shows it. Cancelling stops the tool;
// a package it did not finish is not listed.
//
// The package is named after the folder (CPackageLibrary::FreeNameForFolder), never with a
// name that is installed or offered by the catalogue: nothing the player has is replaced.
//
// Owned by what shows it; destroying a running job stops the tool (waiting for it a
// moment), and lists the package should the tool have finished it meanwhile. Frame thread
// only.
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ChildProcess.h"

class CPhotoPackJob {
public:
    enum class State {
        Idle,
        Running,
        Stopping,  // asked to stop: the tool ends after the photographs under way
        Done,
        Failed
    };
    // The photographs named as skipped, at most; the rest are only counted.
    static constexpr size_t kKeptSkips = 24;
    // Lines read a poll, at most, so a tool that floods its output cannot hold the frame.
    static constexpr int kLinesPerPoll = 64;
    // What the tool says after its last progress line: one line per photograph skipped.
    static constexpr int kLinesAtTheEnd = 4096;
    static constexpr const char* kToolName = "duo-content";

    // tool: the content tool's path; by default the one beside the game's executable.
    explicit CPhotoPackJob(std::string tool = ToolBesideGame());
    ~CPhotoPackJob();
    CPhotoPackJob(const CPhotoPackJob&) = delete;
    CPhotoPackJob& operator=(const CPhotoPackJob&) = delete;
    // kToolName in the folder of the running executable, or "" when it is not there.
    static std::string ToolBesideGame();
    // The tool the next Start runs.
    void SetTool(std::string tool) { tool_ = std::move(tool); }

    // Starts making a package of the photographs in folder (an absolute path). False, with
    // why, when no tool is installed, the folder is no absolute path, or the game's storage
    // folder is not one the tool installs into; the job then stays as it was.
    bool Start(const std::string& folder, std::string& why);
    // Reads what the tool said; once it has ended, lists the package (Done) or gives up
    // (Failed); a stopped run becomes Idle, or Done when the tool had already installed the
    // package. Never waits.
    State Poll();
    // Asks a running tool to stop: Stopping, until Poll sees it end (it is killed should it
    // take longer than a moment). Done and Failed go back to Idle.
    void Cancel();

    State GetState() const { return state_; }
    // The photographs looked at so far, and how many the folder holds (0 until known).
    int GetDone() const { return done_; }
    int GetTotal() const { return total_; }
    const std::string& GetFolder() const { return folder_; }
    const std::string& GetName() const { return name_; }
    // The levels of the package listed (Done).
    int GetLevels() const { return levels_; }
    // "FILE: WHY" for each photograph left out (the first kKeptSkips), and how many were.
    const std::vector<std::string>& GetSkipped() const { return skipped_; }
    int GetSkippedCount() const { return skippedCount_; }
    // Why it failed (Failed).
    const std::string& GetError() const { return error_; }

    // The last name of a folder's path ("" for "/").
    static std::string FolderName(const std::string& folder);
    // "photo-pack: progress DONE/TOTAL", with 0 <= DONE <= TOTAL and TOTAL > 0: true with
    // the numbers.
    static bool ParseProgress(std::string_view line, int& done, int& total);

private:
    void OnLine(std::string_view line);
    void ReadLines(int most);
    void Finish();
    void Reset();

    std::string tool_;
    engine::ChildProcess process_;
    State state_ = State::Idle;
    std::string folder_;
    std::string name_;
    int done_ = 0;
    int total_ = 0;
    int levels_ = 0;
    std::vector<std::string> skipped_;
    int skippedCount_ = 0;
    std::string error_;
    std::chrono::steady_clock::time_point stopBy_;
    std::string line_;  // the line being read, kept so a steady poll allocates nothing
};
