// CAudio: the one way the game plays sound. It wraps the engine's audio facility (one music
// channel, fire-and-forget effects) and obeys the player's switches in CGOptions, read at
// the moment of each call: switching music off stops it at once, switching it on restarts
// the remembered music, and an effect plays only while sound effects are on.
//
// The singleton installs itself as CGOptions' music observer and shuts the facility down
// when the process ends. A missing or undecodable file plays nothing; nothing is reported.
#pragma once

#include <string>

class CAudio {
public:
    static constexpr const char* kBackgroundMusic = "background.mp3";
    static constexpr const char* kButtonClick = "ButtonClick.wav";
    static constexpr const char* kFail = "fail.mp3";

    // The first call preloads the two effects.
    static CAudio& Instance();

    // Remembers the music, then plays it (replacing any) only while music is on.
    void PlayMusic(const std::string& name, bool loop);
    void StartMusic() { PlayMusic(kBackgroundMusic, true); }
    // On: restarts the remembered music, looping (nothing if none was asked for). Off:
    // silences the channel.
    void TurnMusic(bool on);

    // Plays the effect at pitch 1, pan 0, gain 1 while sound effects are on.
    void PlaySoundFx(const std::string& name, bool loop);
    void ButtonClick() { PlaySoundFx(kButtonClick, false); }
    void fail() { PlaySoundFx(kFail, false); }

    // Going to the background stops the effects for good and pauses the music; returning
    // continues the music where it was, whatever the switches say.
    void Pause();
    void Resume();

    const std::string& GetCurrentMusic() const { return currentMusic_; }

    // The game uses Instance(); tests build their own. Destruction shuts the facility down
    // and removes the music observer.
    CAudio();
    ~CAudio();
    CAudio(const CAudio&) = delete;
    CAudio& operator=(const CAudio&) = delete;

private:
    std::string currentMusic_;
};
