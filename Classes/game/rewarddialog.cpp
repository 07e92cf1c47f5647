/*
 * Grants a free reward and shows it. CreateInstance is the gate: it builds a dialog only when a
 * reward is due. The constructor then draws a tool at random, lays out the line with the tool's
 * picture, adds the amount to the player save, restarts the waiting time and saves. From then on a
 * one-second timer counts the second line down until the dialog is destroyed.
 */
#include "game/rewarddialog.h"

#include <cstdlib>

#include "game/clocktext.h"
#include "game/tooltable.h"
#include "storage/storagedata.h"

namespace {

constexpr int kTimerId = 1;
constexpr float kTickSeconds = 1.0f;
constexpr int kTextSize = 24;
constexpr float kTextX = 50.0f;
constexpr float kCountdownBelow = 80.0f;
constexpr const char* kRewardWord = "Reward";
constexpr const char* kRewardGap = "           ";

// The dialog's lines start at their point instead of centring on it.
void LeftAlign(engine::Label* label) {
    if (label != nullptr) {
        label->SetAnchorPoint(engine::Vec2(0.0f, 0.5f));
    }
}

}  // namespace

CRewardDialog* CRewardDialog::CreateInstance(engine::Node* parent) {
    if (!CGStorageData::Instance().gameData.CanFreeGet()) {
        return nullptr;
    }
    return engine::CreateAutoreleased<CRewardDialog>(parent);
}

CRewardDialog::CRewardDialog(engine::Node* parent)
    : CDefMessageBox(kMessageBoxArt, parent, "btn3", nullptr, nullptr, true) {
    SetMenuItemText(0, "OK");
    // The mask keeps the two lowest bits, giving 0 to 3, so kTools needs at least four entries.
    tool_ = static_cast<int>(lrand48() & 3);
    const ToolInfo& tool = kTools[static_cast<size_t>(tool_)];
    const float row = GetRect().size.height * 2.0f / 3.0f;
    rewardLabel_ = AddLabel(std::string(kRewardWord) + kRewardGap + "(" + tool.name + ") x " +
                                std::to_string(tool.amount),
                            engine::Vec2(kTextX, row), kTextSize);
    LeftAlign(rewardLabel_);
    AddSprite(tool.image, engine::Vec2(ToolX(), row));

    // The tool is granted as the dialog opens, not when "OK" is pressed. The new waiting time is
    // set before Save, so that one write covers both the tool and the wait.
    CGStorageData& save = CGStorageData::Instance();
    (save.gameData.*tool.add)(tool.amount);
    countdownLabel_ = AddLabel(CountdownText(secondsToNext_),
                               engine::Vec2(kTextX, row - kCountdownBelow), kTextSize);
    LeftAlign(countdownLabel_);
    save.gameData.SetFreeGetTime();
    save.Save();
    CTimerMgr::Instance().addTimer(this, kTimerId, kTickSeconds);
}

CRewardDialog::~CRewardDialog() {
    // The timer was registered with this object's address, so it must go before the object does.
    CTimerMgr::Instance().delTimer(this);
}

void CRewardDialog::onTime(int /*id*/) {
    // The count stops at 0 and the dialog stays open.
    if (secondsToNext_ > 0) {
        --secondsToNext_;
    }
    if (countdownLabel_ != nullptr) {
        countdownLabel_->SetString(CountdownText(secondsToNext_));
    }
}

engine::Label* CRewardDialog::AddLabel(const std::string& text, engine::Vec2 point, int size) {
    // 24 becomes 36 here; ToolX repeats this calculation and must stay in step, or the picture
    // drifts off its gap.
    engine::Label* label = engine::Label::CreateWithTTF(
        text, "font.ttf", static_cast<float>(static_cast<int>(size * 1.5)), engine::Size(),
        engine::TextHAlignment::Center);
    if (label == nullptr) {
        return nullptr;
    }
    label->SetTextColor(engine::Color4B{0, 0, 0, 255});
    AddChild(label, point, 0);
    return label;
}

// The line leaves a row of blanks after "Reward" for the tool's picture: the picture sits
// in the middle of them, as far from the word as from the bracket, in whatever font.
float CRewardDialog::ToolX() {
    const float size = static_cast<float>(static_cast<int>(kTextSize * 1.5));
    const std::string word(kRewardWord);
    const float wordEnd = engine::Label::LineWidth(word, "font.ttf", size);
    // Measured with the bracket and then less its width, so the blanks lie inside the text and not
    // at its end. If the word ends at 100 and the bracket starts at 180, the picture's x is 50 +
    // 140 = 190.
    const float bracket = engine::Label::LineWidth(word + kRewardGap + "(", "font.ttf", size) -
                          engine::Label::LineWidth("(", "font.ttf", size);
    return kTextX + (wordEnd + bracket) / 2.0f;
}

std::string CRewardDialog::CountdownText(int32_t seconds) {
    return "Get next reward after " + fund::ClockText(seconds);
}
