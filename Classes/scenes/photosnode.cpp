/*
 * Drives the making of a photo package as a small state machine: each press or poll may move the
 * state, and one function, Show, sets the schedule and every widget to match it. Control goes from
 * the add button to the folder dialog, from the chosen folder to the job, and from the job's end
 * to a notice box, with the tile idle again before any box appears. The dialog exists only while a
 * folder is being chosen, whereas one job object serves every run and is reset after each. The
 * functions at the top and the static ones at the end only build texts.
 */
#include "scenes/photosnode.h"

#include "app/audio.h"
#include "app/command.h"
#include "content/packageinfo.h"
#include "engine/Log.h"
#include "storage/showntext.h"
#include "ui/menuitemframe.h"
#include "ui/noticebox.h"
#include "ui/progressbar.h"

namespace {

// Names the scheduled poll, so that Show can stop the same one it started.
constexpr const char* kPollKey = "photos";
constexpr float kButtonTextSize = 24.0f;
// The photographs left out that a box names, each cut to a line of it (the box's text wraps
// at its width: 55 bytes and the "..." fit one line at the box's text size).
constexpr size_t kSkipsShown = 5;
constexpr size_t kLongestSkipLine = 55;
constexpr size_t kLongestFolderName = 40;

std::string FolderName(const std::string& folder) {
    return fund::ShownText(CPhotoPackJob::FolderName(folder), kLongestFolderName);
}

// Every line starts with its own line break, so the result can follow a sentence directly and is
// empty when nothing was skipped.
std::string SkipLines(const CPhotoPackJob& job) {
    std::string text;
    const auto& skipped = job.GetSkipped();
    for (size_t i = 0; i < skipped.size() && i < kSkipsShown; ++i) {
        text += '\n';
        text += fund::ShownText(skipped[i], kLongestSkipLine);
    }
    // Counted from the job's total, not from the list's length. With 8 skipped and 8 listed, five
    // lines are shown and the text ends "and 3 more".
    const int more = job.GetSkippedCount() - static_cast<int>(std::min(skipped.size(), kSkipsShown));
    if (more > 0) {
        text += "\nand ";
        text += std::to_string(more);
        text += " more";
    }
    return text;
}

std::string Photos(int count) {
    return std::to_string(count) + (count == 1 ? " photo" : " photos");
}

}  // namespace

// When Init fails the node is left to the autorelease pool, so the caller has nothing to free.
CPhotosNode* CPhotosNode::CreateInstance() {
    CPhotosNode* node = engine::CreateAutoreleased<CPhotosNode>();
    return node->Init() ? node : nullptr;
}

// Only the frame is required. A picture, button, bar or label that could not be made is left out,
// which is why the later code tests those pointers for null.
bool CPhotosNode::Init() {
    if (!InitFrame()) {
        return false;
    }
    if (engine::Sprite* picture = engine::Sprite::CreateWithSpriteFrameName(kPicture)) {
        AddPicture(picture);
    }
    AddTitle(kTitle);
    progressBar_ = AddProgressBar();
    progressLabel_ = AddProgressLabel();
    engine::Menu* menu = AddMenu();
    if (CMenuItemFrame* add =
            CMenuItemFrame::Create("btn7", [this](engine::Ref* sender) { OnAdd(sender); })) {
        // A caption a little smaller than "Download", as it is longer.
        add->SetNode(engine::Label::CreateWithTTF(kButtonText, "font.ttf", kButtonTextSize,
                                                  engine::Size(), engine::TextHAlignment::Center));
        menu->AddChild(add);
        add->SetPosition(0.0f, 0.0f);
        button_ = add;
    }
    cancel_ = AddCancel(*menu, [this](engine::Ref* sender) { OnCancel(sender); });
    // The state is already Idle here, so this touches no schedule and only hides the cancel
    // button, bar and label.
    Show(State::Idle);
    return true;
}

// The poll is started or stopped only when the tile leaves or enters Idle. Going from Running to
// Stopping keeps the running schedule, so the old state must be compared before it is overwritten.
void CPhotosNode::Show(State state) {
    const bool busy = state != State::Idle;
    if (busy && state_ == State::Idle) {
        Schedule([this](float /*dt*/) { Poll(); }, kPollSeconds, kPollKey);
    } else if (!busy && state_ != State::Idle) {
        Unschedule(kPollKey);
    }
    state_ = state;
    if (button_ != nullptr) {
        button_->SetVisible(!busy);
    }
    if (cancel_ != nullptr) {
        cancel_->SetVisible(state == State::Choosing || state == State::Running);
    }
    if (progressBar_ != nullptr) {
        progressBar_->SetVisible(state == State::Running || state == State::Stopping);
        // Each change of state empties the bar, so a new run does not begin at the last one's
        // value.
        progressBar_->SetVal(0);
    }
    if (progressLabel_ != nullptr) {
        progressLabel_->SetVisible(busy);
        progressLabel_->SetString(state == State::Choosing   ? "Choosing a folder"
                                  : state == State::Stopping ? "Stopping"
                                                             : ProgressText(0, 0));
    }
}

void CPhotosNode::OnAdd(engine::Ref* /*sender*/) {
    if (state_ != State::Idle) {
        return;
    }
    CAudio::Instance().ButtonClick();
    dialog_ = FolderDialog::Open(kDialogTitle);
    Show(State::Choosing);
    PollDialog();  // a dialog that ended at once (no chooser, the setting) needs no wait
}

void CPhotosNode::OnCancel(engine::Ref* /*sender*/) {
    CAudio::Instance().ButtonClick();
    if (state_ == State::Choosing) {
        dialog_.reset();
        Show(State::Idle);
    } else if (state_ == State::Running) {
        // The job may need time to stop, so the tile stays in Stopping and keeps polling until the
        // job reports an end. A dialog, by contrast, is dropped at once.
        job_->Cancel();
        Show(State::Stopping);
        Analytics::Event("photos", "make", "cancel");
    }
}

void CPhotosNode::Poll() {
    if (state_ == State::Choosing) {
        PollDialog();
    } else if (state_ == State::Running || state_ == State::Stopping) {
        PollJob();
    }
}

void CPhotosNode::PollDialog() {
    const FolderDialog::Status status = dialog_->Poll();
    if (status == FolderDialog::Status::Open) {
        return;
    }
    // Copied out first, because the reset below destroys the dialog that holds them.
    const std::string folder = dialog_->GetFolder();
    const std::string message = dialog_->GetMessage();
    dialog_.reset();
    // Going idle before the outcome is handled means every branch that returns early leaves the
    // tile ready for another try; only a job that started makes it busy again.
    Show(State::Idle);
    switch (status) {
        case FolderDialog::Status::Chosen: {
            std::string why;
            if (!job_->Start(folder, why)) {
                DUO_LOGW("scenes", "no package of %s: %s", folder.c_str(), why.c_str());
                Tell("No package could be made of " + FolderName(folder) + ":\n" + why + ".");
                return;
            }
            Show(State::Running);
            return;
        }
        case FolderDialog::Status::NoChooser:
        case FolderDialog::Status::Failed:
            Tell(message);
            return;
        case FolderDialog::Status::Open:
        case FolderDialog::Status::Cancelled:
            return;
    }
}

void CPhotosNode::PollJob() {
    // Read before the job is polled, so the comparison below can tell whether this poll brought
    // progress and leave the widgets alone if not.
    const int done = job_->GetDone();
    const int total = job_->GetTotal();
    const CPhotoPackJob::State state = job_->Poll();
    if (state == CPhotoPackJob::State::Running) {
        if (job_->GetDone() != done || job_->GetTotal() != total) {
            if (progressBar_ != nullptr) {
                // Whole percent, rounded down: 3 of 12 gives 25, 2 of 3 gives 66.
                progressBar_->SetVal(job_->GetDone() * 100 / job_->GetTotal());
            }
            if (progressLabel_ != nullptr) {
                progressLabel_->SetString(ProgressText(job_->GetDone(), job_->GetTotal()));
            }
        }
        return;
    }
    if (state == CPhotoPackJob::State::Stopping) {
        return;
    }
    Show(State::Idle);
    // An end that is neither Done nor Failed, such as a cancelled run, shows no box.
    if (state == CPhotoPackJob::State::Done) {
        Analytics::Event("photos", "make", "ok");
        Tell(DoneText(*job_));
    } else if (state == CPhotoPackJob::State::Failed) {
        Analytics::Event("photos", "make", "failed");
        Tell(FailureText(*job_));
    }
    // Comes last, since the texts above are built from the job's results.
    job_->Cancel();  // back to Idle, for the next folder
}

// The box goes on the scene, two levels up from the tile; a tile not attached to a board in a
// scene tells nothing.
void CPhotosNode::Tell(const std::string& text) {
    engine::Node* board = GetParent();
    engine::Node* scene = board != nullptr ? board->GetParent() : nullptr;
    if (scene != nullptr) {
        CNoticeBox::CreateInstance(scene, kTitle, text);
    }
}

std::string CPhotosNode::ProgressText(int done, int total) {
    if (total <= 0) {
        return "Starting";
    }
    return std::to_string(done) + " of " + std::to_string(total);
}

std::string CPhotosNode::DoneText(const CPhotoPackJob& job) {
    // A temporary record that carries just the name, used to turn it into the title players see.
    PackageInfo made;
    made.name = job.GetName();
    std::string text = fund::ShownText(made.GetTitle(), kLongestFolderName) +
                       " is on your board,\nwith " + std::to_string(job.GetLevels()) +
                       (job.GetLevels() == 1 ? " level." : " levels.");
    if (job.GetSkippedCount() > 0) {
        text += "\n\n" + Photos(job.GetSkippedCount()) + " left out:" + SkipLines(job);
    }
    return text;
}

std::string CPhotosNode::FailureText(const CPhotoPackJob& job) {
    return "No package could be made of " + FolderName(job.GetFolder()) + ":\n" + job.GetError() +
           "." + SkipLines(job);
}
