// CPhotosNode: the catalogue's "Your photos" tile, the last place on its board, where the
// player makes a package of a folder of their own photographs. "Add photos" opens the
// platform's folder chooser (FolderDialog); the folder chosen is made into levels by the
// photo tool (CPhotoPackJob) while the tile shows a bar with how many photographs are done
// and "Cancel". The outcome shows in a box of the game's kit over the scene: the package is
// on the board, with the photographs left out and why, or why none could be made, or what to
// install when there is no chooser.
//
// The tile looks at the dialog and the tool ten times a second while either is open, and not
// at all otherwise, so a catalogue left alone still waits for input. A catalogue tile owned
// by the board; leaving the scene closes the dialog and stops the tool.
#pragma once

#include <memory>
#include <string>

#include "app/folderdialog.h"
#include "content/photopackjob.h"
#include "scenes/cataloguetile.h"

class CPhotosNode : public CCatalogueTile {
public:
    static constexpr const char* kTitle = "Your photos";
    static constexpr const char* kPicture = "Your photos.png";
    static constexpr const char* kButtonText = "Add photos";
    static constexpr const char* kDialogTitle = "Choose a folder of photographs";
    static constexpr float kPollSeconds = 0.1f;

    enum class State { Idle, Choosing, Running, Stopping };

    // Null when the tile frame is missing.
    static CPhotosNode* CreateInstance();

    CPhotosNode() = default;

    State GetState() const { return state_; }
    void OnAdd(engine::Ref* sender);
    void OnCancel(engine::Ref* sender);
    // Looks at the dialog or the tool once (what the schedule does).
    void Poll();

    CPhotoPackJob& GetJob() { return *job_; }
    engine::Node* GetButton() const { return button_; }
    engine::Node* GetCancel() const { return cancel_; }
    CProgressBar* GetProgressBar() const { return progressBar_; }
    engine::Label* GetProgressLabel() const { return progressLabel_; }

    // "3 of 12" photographs, "Starting" before the count is known.
    static std::string ProgressText(int done, int total);
    // The boxes' texts.
    static std::string DoneText(const CPhotoPackJob& job);
    static std::string FailureText(const CPhotoPackJob& job);

protected:
    ~CPhotosNode() override = default;

private:
    bool Init();
    void Show(State state);
    void PollDialog();
    void PollJob();
    void Tell(const std::string& text);

    State state_ = State::Idle;
    std::unique_ptr<FolderDialog> dialog_;
    std::unique_ptr<CPhotoPackJob> job_ = std::make_unique<CPhotoPackJob>();
    engine::Node* button_ = nullptr;  // children of the tile and its menu
    engine::Node* cancel_ = nullptr;
    CProgressBar* progressBar_ = nullptr;
    engine::Label* progressLabel_ = nullptr;
};
