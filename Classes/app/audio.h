// CAudio: the one way the game plays sound. It wraps the engine's audio facility (one music
// channel, fire-and-forget effects) and obeys the player's switches in CGOptions, read at
// the moment of each call: switching music off stops it at once, switching it on restarts
// the remembered music, and an effect plays only while sound effects are on.
//
// The singleton installs itself as CGOptions' music observer and CGSettings' volume observer
// (the volumes of the settings scene, heard at once) and shuts the facility down when the
// process ends. A missing or undecodable file plays nothing; nothing is reported.
#pragma once

#include <string>

class CAudio {
public:
    static constexpr const char* kBackgroundMusic = "background.mp3";
    static constexpr const char* kButtonClick = "ButtonClick.wav";
    static constexpr const char* kFail = "fail.mp3";
    // The play scene's effects.
    static constexpr const char* kFind = "find.wav";
    static constexpr const char* kToolSounds[4] = {"magnifier.wav", "extratime.wav", "freeze.wav",
                                                   "pass.wav"};
    static constexpr const char* kTick = "tick.wav";
    static constexpr const char* kTimeUp = "timeup.wav";
    static constexpr const char* kVictory = "victory.wav";
    static constexpr const char* kNewRecord = "newrecord.wav";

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
    void Find() { PlaySoundFx(kFind, false); }
    // Tool k of the play scene's table (magnifier, extra time, freeze time, pass level).
    void Tool(int k);
    void Tick() { PlaySoundFx(kTick, false); }
    void TimeUp() { PlaySoundFx(kTimeUp, false); }
    void Victory() { PlaySoundFx(kVictory, false); }
    void NewRecord() { PlaySoundFx(kNewRecord, false); }
    // Decodes the play scene's effects ahead, so the first of each plays without a wait.
    void PreloadPlayEffects();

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
