#pragma once

#include <QString>

// The break-end sound, played by Qt Multimedia from a module of its own
// (qsoru_sound) that the board loads at the first sound. Qt Multimedia and
// the audio libraries it brings (PulseAudio, and the decoders of a dozen
// formats the board never plays) cost a few milliseconds and megabytes at
// every start, for one sound at the end of a break.
class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    // Plays the file from its start, cutting off the sound still playing.
    virtual void play(const QString& path) = 0;
};

// The module's one entry point, by this name.
using CreateSoundPlayer = SoundPlayer* (*)();
#define SHUTTLEMARK_SOUND_PLAYER_ENTRY "shuttlemarkCreateSoundPlayer"
