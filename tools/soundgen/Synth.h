// Small synthesis toolkit of the sound generator: tones with envelopes, filtered noise and the
// finishing steps (loudness, edge fades, seamless loops). Everything is deterministic.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

namespace SoundGen {

inline constexpr int32_t SAMPLE_RATE = 22050;

enum class Wave : int32_t { SINE = 0, SQUARE = 1, TRIANGLE = 2, SAW = 3, BELL = 4 };

// Attack and decay in seconds to a sustain level, held until the note's end, then a release tail.
struct Envelope {
    double attack = 0.005;
    double decay = 0.1;
    float sustain = 0.7f;
    double release = 0.05;

    // A struck sound: instant rise, then a fall over decay seconds. With no sustain a note rings
    // for its attack and decay even when its length is shorter.
    static Envelope Pluck(double decay) { return Envelope{0.003, decay, 0.0f, 0.03}; }
    static Envelope Pad(double attack, double release) { return Envelope{attack, 0.2, 0.8f, release}; }
    // Level at t seconds into a note held for length seconds.
    float At(double t, double length) const;
    // How long the note is held before its release, and how long it sounds in all.
    double Held(double length) const { return sustain > 0.0f ? length : std::max(length, attack + decay); }
    double Total(double length) const { return Held(length) + release; }
};

struct Tone {
    double start = 0.0;  // seconds
    double length = 0.1; // until the release begins
    double freq = 440.0;
    double freqEnd = 0.0; // glide target; 0 keeps the pitch
    float amp = 0.5f;
    Wave wave = Wave::SINE;
    Envelope env;
    double vibratoDepth = 0.0; // semitones
    double vibratoRate = 5.0;  // Hz
    int32_t maxHarmonic = 24;  // fewer makes square and saw mellower
};

// A noise burst through a band-pass filter whose centre moves from lowHz to highHz.
struct Noise {
    double start = 0.0;
    double length = 0.1;
    float amp = 0.5f;
    double fromHz = 1000.0;
    double toHz = 1000.0;
    double q = 1.0; // higher is narrower and more tonal
    Envelope env;
    bool lowPass = false; // low-pass at the moving cutoff instead of band-pass
};

// Mono float samples. A wrapping buffer folds anything past its end back to the start, so a
// track rendered into it loops without a seam.
class Buffer {
public:
    Buffer(double seconds, bool wrap = false);
    std::vector<float>& Samples() { return samples; }
    const std::vector<float>& Samples() const { return samples; }
    int64_t Size() const { return int64_t(samples.size()); }
    // Adds v at index i; out of range is dropped, or folded when wrapping.
    void Add(int64_t i, float v);
    void Mix(const Buffer& other, float gain = 1.0f);

private:
    std::vector<float> samples;
    bool wrap;
};

double MidiToHz(double note);

void AddTone(Buffer& out, const Tone& tone);
// Several tones starting together; the frequency list is in MIDI notes.
void AddChord(Buffer& out, Tone tone, const std::vector<double>& notes);
void AddNoise(Buffer& out, const Noise& noise, uint32_t seed);
// A bass drum: a sine falling from fromHz to toHz.
void AddKick(Buffer& out, double start, float amp, double fromHz = 150.0, double toHz = 45.0,
             double length = 0.2);

// Deterministic pseudo-random numbers in [0, 1).
class Rng {
public:
    explicit Rng(uint32_t seed) : state(seed ? seed : 0x9E3779B9u) {}
    float Next();
    float Range(float lo, float hi) { return lo + (hi - lo) * Next(); }

private:
    uint32_t state;
};

// Finishing
// Scales so the loudest sample sits at peakDb below full scale.
void Normalize(Buffer& buffer, float peakDb);
// Turns the whole clip down when its average (RMS) level is above rmsDb; quieter clips are untouched.
void LimitAverage(Buffer& buffer, float rmsDb);
// Short fades so the clip starts and stops without a click.
void FadeEdges(Buffer& buffer, double inSeconds, double outSeconds);
// Cuts the last overlap seconds off and cross-fades them into the start, so the end runs on into the
// beginning.
void CrossfadeLoop(Buffer& buffer, double overlap);
// Soft saturation, for thicker impacts.
void SoftClip(Buffer& buffer, float drive);
// Filters the whole buffer through a low-pass whose cutoff follows cutoffAt(seconds).
void LowPass(Buffer& buffer, const std::function<double(double)>& cutoffAt, double q = 0.7);

} // namespace SoundGen
