/*
 * Builds the game's sounds and music from tones, noise bursts and kicks. Each clip has a function
 * that returns a Buffer; the tables at the end pair it with an id and a loop flag, and Render
 * calls it and then evens out its edges and loudness. Small builders fill in Tone and Noise
 * values, which the clip functions mix into their buffers. Level songs take a longer path: a
 * SongStyle goes through Song, which works out chords, bass and melody from scale degrees. Random
 * choices come from fixed seeds, because the tool's check renders the clips again and compares
 * them with the stored ones.
 */
#include "tools/soundgen/Recipes.h"

#include <cmath>

namespace SoundGen {
namespace {

// Decibels below full scale, so -3 is about 0.71 of the largest sample value. Render applies this
// first and the average limit second.
constexpr float PEAK_DB = -3.0f;
// Dense tones (squares, held saws) sound far louder than a struck note of the same peak; they are
// brought down to this average level so no sound jumps out of the mix.
constexpr float MAX_RMS_DB = -14.0f;

// Leaves freqEnd and the vibrato and harmonic fields at the defaults of Tone. Callers that want
// those set them on the returned value before adding it to a buffer.
Tone Note(double start, double length, double midi, float amp, Wave wave, Envelope env) {
    Tone t;
    t.start = start;
    t.length = length;
    t.freq = MidiToHz(midi);
    t.amp = amp;
    t.wave = wave;
    t.env = env;
    return t;
}

// Takes its pitches in hertz, unlike Note, which takes MIDI numbers. Several callers pass 0 as
// toHz for a pitch that is to hold, as Grind does for partials that must make whole cycles.
Tone Glide(double start, double length, double fromHz, double toHz, float amp, Wave wave, Envelope env) {
    Tone t;
    t.start = start;
    t.length = length;
    t.freq = fromHz;
    t.freqEnd = toHz;
    t.amp = amp;
    t.wave = wave;
    t.env = env;
    return t;
}

// The result is filled by position, so this list has to follow the field order of Noise. Two
// swapped numbers would still compile and merely sound different.
Noise Burst(double start, double length, float amp, double fromHz, double toHz, double q, Envelope env,
            bool lowPass = false) {
    return Noise{start, length, amp, fromHz, toHz, q, env, lowPass};
}

// Notes played one after the other at a fixed spacing, each ringing on.
void Arpeggio(Buffer& out, double start, double spacing, const std::vector<double>& notes, double ring,
              float amp, Wave wave) {
    // The length of 0 leaves the sound to the pluck envelope, so ring sets how long a note lasts
    // and spacing may be much shorter. With 0.09 s spacing and 0.35 s ring, as in BrandJingle,
    // four notes overlap into a chord.
    for (size_t i = 0; i < notes.size(); ++i)
        AddTone(out, Note(start + spacing * double(i), 0.0, notes[i], amp, wave, Envelope::Pluck(ring)));
}

// --- Jingles and stingers ---

Buffer BrandJingle() {
    Buffer b(1.8);
    Arpeggio(b, 0.0, 0.09, {79, 84, 88, 91}, 0.35, 0.3f, Wave::BELL);
    // The pitch of 0 is a filler: the notes come from the list handed to AddChord, and this tone
    // supplies the timing, level, wave and envelope that they share.
    Tone chord = Note(0.4, 0.5, 0, 0.16f, Wave::BELL, Envelope{0.01, 1.1, 0.0f, 0.3});
    AddChord(b, chord, {72, 76, 79, 84});
    AddTone(b, Note(0.4, 0.9, 48, 0.25f, Wave::TRIANGLE, Envelope{0.02, 0.9, 0.2f, 0.3}));
    AddNoise(b, Burst(0.38, 0.6, 0.06f, 6000, 4000, 2.0, Envelope{0.02, 0.4, 0.0f, 0.2}), 11);
    return b;
}

Buffer WinFanfare() {
    Buffer b(2.7);
    Envelope brass{0.02, 0.15, 0.75f, 0.06};
    struct Step {
        double at, length, note;
    } line[] = {{0.0, 0.12, 67}, {0.15, 0.12, 72}, {0.3, 0.12, 76}, {0.45, 0.4, 79}, {0.95, 0.12, 76}};
    for (const Step& s : line) {
        Tone t = Note(s.at, s.length, s.note, 0.3f, Wave::SAW, brass);
        t.maxHarmonic = 8;
        AddTone(b, t);
    }
    // The long top note, the chord, the bass, the kick and the noise splash share the start time
    // 1.1. Move them together, or the final hit falls apart.
    Tone last = Note(1.1, 1.1, 84, 0.3f, Wave::SAW, Envelope{0.03, 0.5, 0.6f, 0.45});
    last.maxHarmonic = 8;
    last.vibratoDepth = 0.15;
    last.vibratoRate = 5.5;
    AddTone(b, last);
    Tone chord = Note(1.1, 1.1, 0, 0.14f, Wave::SAW, Envelope{0.04, 0.6, 0.6f, 0.45});
    chord.maxHarmonic = 6;
    AddChord(b, chord, {60, 64, 67, 72});
    AddTone(b, Note(1.1, 1.1, 48, 0.3f, Wave::TRIANGLE, Envelope{0.01, 0.6, 0.5f, 0.45}));
    AddKick(b, 1.1, 0.5f);
    AddNoise(b, Burst(1.1, 0.9, 0.12f, 7000, 3000, 0.8, Envelope{0.002, 0.8, 0.0f, 0.3}), 21);
    return b;
}

Buffer Cheer() {
    Buffer b(2.3);
    // One generator feeds all the choices below, so adding, removing or reordering a draw changes
    // what follows it. Keep at most one draw in a call's arguments: C++ leaves their order of
    // evaluation open, and two draws there could swap between compilers and give a different clip.
    Rng rng(31);
    Envelope swell{0.35, 0.5, 0.7f, 0.8};
    // Many voices: formant-like bands of breath noise, each at its own height.
    for (int i = 0; i < 28; ++i) {
        double centre = rng.Range(450, 2600);
        double start = rng.Range(0.0, 0.25);
        AddNoise(b, Burst(start, 1.2, 0.05f, centre, centre * rng.Range(0.9f, 1.3f), 6.0, swell), 100 + i);
    }
    // A few "woo"s gliding up, and whistles on top.
    for (int i = 0; i < 6; ++i) {
        double from = rng.Range(260, 420);
        Tone woo = Glide(rng.Range(0.05f, 0.4f), 0.6, from, from * 1.6, 0.05f, Wave::SAW, swell);
        woo.maxHarmonic = 6;
        woo.vibratoDepth = 0.3;
        woo.vibratoRate = rng.Range(5, 7);
        AddTone(b, woo);
    }
    AddTone(b, Glide(0.3, 0.5, 1800, 2600, 0.06f, Wave::SINE, Envelope{0.05, 0.3, 0.6f, 0.2}));
    // Clapping: short bright bursts, densest in the middle.
    for (int i = 0; i < 60; ++i) {
        double at = rng.Range(0.05f, 1.9f);
        AddNoise(b, Burst(at, 0.01, 0.12f, 1500, 1500, 1.2, Envelope::Pluck(0.03)), 200 + i);
    }
    return b;
}

Buffer Thumbs() {
    Buffer b(0.55);
    AddTone(b, Glide(0.0, 0.04, 400, 1100, 0.3f, Wave::SINE, Envelope::Pluck(0.05)));
    Arpeggio(b, 0.05, 0.09, {76, 81}, 0.35, 0.35f, Wave::TRIANGLE);
    // The same two notes an octave up (76 to 88, 81 to 93), quieter and shorter, which brightens
    // the attack without being heard as a second tune.
    Arpeggio(b, 0.05, 0.09, {88, 93}, 0.25, 0.08f, Wave::SINE);
    return b;
}

Buffer LoseTrombone() {
    Buffer b(2.2);
    struct Step {
        double at, length, note;
    } line[] = {{0.0, 0.3, 67}, {0.4, 0.3, 66}, {0.8, 0.3, 65}, {1.2, 0.65, 64}};
    for (const Step& s : line) {
        // Each note gets a buffer of its own because the low-pass works on a whole buffer.
        // Filtering the shared one would darken the earlier notes again with every pass.
        Buffer note(2.2);
        Tone t = Note(s.at, s.length, s.note - 12, 0.45f, Wave::SAW, Envelope{0.03, 0.2, 0.8f, 0.12});
        t.maxHarmonic = 12;
        // Only the last step, at 1.2 s, passes this test, so the wobble is kept for the long final
        // note.
        if (s.at > 1.0) {
            t.vibratoDepth = 0.35;
            t.vibratoRate = 4.5;
        }
        AddTone(note, t);
        // The "wah": a low-pass opening over each note, as a muted horn does.
        double start = s.at, length = s.length;
        // The clamp matters because the cutoff is asked for at times outside the note as well;
        // without it the sine would run on and pull the cutoff below 300 Hz. Inside the note it
        // starts at 300 Hz, peaks at 1700 Hz when u is 0.625 and closes to about 1120 Hz at the
        // end.
        LowPass(note, [start, length](double time) {
            double u = std::clamp((time - start) / length, 0.0, 1.0);
            return 300.0 + 1400.0 * std::sin(u * 3.14159265 * 0.8);
        });
        b.Mix(note);
    }
    return b;
}

// --- Interface ---

Buffer UiAccept() {
    Buffer b(0.16);
    Arpeggio(b, 0.0, 0.05, {84, 91}, 0.09, 0.35f, Wave::TRIANGLE);
    Arpeggio(b, 0.0, 0.05, {96, 103}, 0.05, 0.06f, Wave::SINE);
    return b;
}

Buffer UiBack() {
    Buffer b(0.16);
    Arpeggio(b, 0.0, 0.05, {79, 72}, 0.09, 0.35f, Wave::TRIANGLE);
    return b;
}

Buffer UiReset() {
    Buffer b(0.4);
    Envelope held{0.005, 0.1, 0.8f, 0.03};
    Tone down = Glide(0.0, 0.14, 900, 320, 0.3f, Wave::SQUARE, held);
    down.maxHarmonic = 5;
    AddTone(b, down);
    Tone up = Glide(0.16, 0.18, 320, 1050, 0.3f, Wave::SQUARE, Envelope{0.005, 0.15, 0.6f, 0.04});
    up.maxHarmonic = 5;
    AddTone(b, up);
    return b;
}

Buffer Failed() {
    Buffer b(0.55);
    // Each note is played twice, the second 0.12 of a semitone sharp. For MIDI 57 that is 220 Hz
    // against about 221.5 Hz, and the slow beating between them, faster in the upper harmonics,
    // makes the buzz sour.
    for (double detune : {0.0, 0.12}) {
        Tone first = Note(0.0, 0.14, 57 + detune, 0.22f, Wave::SQUARE, Envelope{0.005, 0.1, 0.7f, 0.04});
        first.maxHarmonic = 9;
        AddTone(b, first);
        Tone second = Note(0.2, 0.22, 53 + detune, 0.22f, Wave::SQUARE, Envelope{0.005, 0.2, 0.6f, 0.1});
        second.maxHarmonic = 9;
        AddTone(b, second);
    }
    return b;
}

Buffer Success() {
    Buffer b(0.8);
    Arpeggio(b, 0.0, 0.07, {72, 76, 79, 84}, 0.45, 0.3f, Wave::BELL);
    // Starts at 0.21 s, which is three steps of 0.07, so the low note lands together with the last
    // note of the arpeggio.
    AddTone(b, Note(0.21, 0.2, 60, 0.2f, Wave::TRIANGLE, Envelope{0.01, 0.3, 0.3f, 0.2}));
    return b;
}

// --- Impacts ---

Buffer Impact(double fromHz, double toHz, double length, double noiseHz, float drive, uint32_t seed) {
    // The extra 0.05 s leaves room after the kick's nominal length.
    Buffer b(length + 0.05);
    AddKick(b, 0.0, 0.8f, fromHz, toHz, length);
    AddNoise(b, Burst(0.0, 0.02, 0.5f, noiseHz, noiseHz * 0.5, 0.9, Envelope::Pluck(0.08), true), seed);
    // Comes after both layers are in, so that the thump and the noise are driven into distortion
    // together. A sound that should stay undistorted has to be added after this call, as Impact3
    // does with its click.
    SoftClip(b, drive);
    return b;
}
Buffer Impact1() {
    return Impact(110, 45, 0.32, 900, 1.5f, 41);
}
Buffer Impact2() {
    return Impact(80, 34, 0.45, 500, 2.5f, 42);
}
Buffer Impact3() {
    Buffer b = Impact(160, 60, 0.25, 2400, 1.2f, 43);
    AddNoise(b, Burst(0.0, 0.01, 0.25f, 3000, 1500, 1.5, Envelope::Pluck(0.05)), 44);
    return b;
}

Buffer PopBubble() {
    Buffer b(0.13);
    AddTone(b, Glide(0.0, 0.05, 330, 1400, 0.5f, Wave::SINE, Envelope{0.002, 0.06, 0.0f, 0.03}));
    return b;
}

Buffer ReceiveCash() {
    Buffer b(1.0);
    // "Ka": the drawer's click.
    AddNoise(b, Burst(0.0, 0.01, 0.3f, 4000, 3000, 1.5, Envelope::Pluck(0.03)), 51);
    AddTone(b, Note(0.0, 0.0, 100, 0.1f, Wave::SINE, Envelope::Pluck(0.04)));
    // "Ching": a bright bell and a shimmer of coins.
    Tone bell = Note(0.06, 0.0, 0, 0.22f, Wave::BELL, Envelope::Pluck(0.8));
    // A perfect fourth apart. The coins that follow start 0.035 s apart, the first at 0.08 s and
    // the last at 0.395 s, while this bell is still ringing.
    AddChord(b, bell, {95, 100});
    Rng rng(52);
    for (int i = 0; i < 10; ++i)
        AddTone(b, Glide(0.08 + 0.035 * i, 0.0, rng.Range(3200, 5200), 0, 0.05f, Wave::SINE,
                         Envelope::Pluck(0.12)));
    return b;
}

// The second note is a fifth above base, and the faint sine at base + 19 is an octave above that
// second note and starts with it. For base 84 the pitches are 84, 91 and 103.
Buffer Collect(double base) {
    Buffer b(0.4);
    Arpeggio(b, 0.0, 0.06, {base, base + 7}, 0.28, 0.3f, Wave::BELL);
    AddTone(b, Note(0.06, 0.0, base + 19, 0.06f, Wave::SINE, Envelope::Pluck(0.2)));
    return b;
}
Buffer Collect1() {
    return Collect(84);
}
Buffer Collect2() {
    return Collect(86);
}
Buffer Collect3() {
    return Collect(88);
}
Buffer Collect4() {
    return Collect(91);
}

// --- Whooshes: air through a moving band ---

Buffer Whoosh(double length, double fromHz, double toHz, double q, uint32_t seed) {
    Buffer b(length);
    // The parts are shares of the length and have to add up: 0.45 and 0.30 fill the burst's 0.75,
    // and the last 0.25 takes the fade to the end of the buffer. Changing one share means changing
    // the others.
    Envelope swell{length * 0.45, length * 0.3, 0.4f, length * 0.25};
    AddNoise(b, Burst(0.0, length * 0.75, 0.5f, fromHz, toHz, q, swell), seed);
    return b;
}
Buffer Whoosh1() {
    return Whoosh(0.35, 400, 2600, 1.4, 61);
}
Buffer Whoosh2() {
    return Whoosh(0.45, 2600, 500, 1.4, 62);
}
Buffer Whoosh3() {
    Buffer b = Whoosh(0.3, 300, 1800, 1.2, 63);
    // The first whoosh is 0.3 s long, too short to hold the falling answer that starts at 0.25 s.
    // So the longer buffer is made separately and the short one is mixed into it.
    Buffer tail(0.65);
    AddNoise(tail, Burst(0.25, 0.25, 0.4f, 1800, 400, 1.2, Envelope{0.08, 0.15, 0.5f, 0.12}), 64);
    tail.Mix(b);
    return tail;
}
Buffer Whoosh4() {
    return Whoosh(0.25, 1000, 5000, 2.0, 65);
}

// --- Surfer ---

Buffer Coin() {
    Buffer b(0.42);
    // Its 0.06 s plus the 0.01 s release end at 0.07 s, just where the second note begins, so the
    // two pitches do not blur.
    Tone first = Note(0.0, 0.06, 83, 0.3f, Wave::SQUARE, Envelope{0.002, 0.05, 0.9f, 0.01});
    first.maxHarmonic = 7;
    AddTone(b, first);
    Tone second = Note(0.07, 0.02, 88, 0.3f, Wave::SQUARE, Envelope{0.002, 0.3, 0.0f, 0.03});
    second.maxHarmonic = 7;
    AddTone(b, second);
    return b;
}

Buffer Die() {
    Buffer b(0.95);
    Tone fall = Glide(0.0, 0.75, 620, 80, 0.3f, Wave::SQUARE, Envelope{0.005, 0.5, 0.6f, 0.15});
    fall.maxHarmonic = 9;
    fall.vibratoDepth = 0.8;
    fall.vibratoRate = 11;
    AddTone(b, fall);
    AddNoise(b, Burst(0.0, 0.12, 0.5f, 1200, 300, 0.8, Envelope::Pluck(0.2), true), 71);
    AddKick(b, 0.0, 0.4f, 120, 40, 0.25);
    return b;
}

// Uses seed and also seed + 1, so callers leave a gap of two: 81 and 83. With 81 and 82 the two
// clips would share a noise sequence.
Buffer JumpLand(double fromHz, double clackHz, uint32_t seed) {
    Buffer b(0.28);
    AddKick(b, 0.0, 0.7f, fromHz, 50, 0.16);
    AddNoise(b, Burst(0.0, 0.03, 0.35f, 700, 300, 0.8, Envelope::Pluck(0.08), true), seed);
    AddNoise(b, Burst(0.005, 0.01, 0.25f, clackHz, clackHz, 4.0, Envelope::Pluck(0.04)), seed + 1);
    return b;
}
Buffer JumpLand1() {
    return JumpLand(140, 1200, 81);
}
Buffer JumpLand2() {
    return JumpLand(120, 900, 83);
}

// Pieces of the stack clattering away: wooden knocks that bounce and fade.
Buffer LoseBoard(uint32_t seed) {
    Buffer b(0.55);
    Rng rng(seed);
    double at = 0.0;
    float amp = 0.45f;
    // Each knock has 0.7 of the level of the one before, so the fifth starts at about 0.11 against
    // 0.45 for the first.
    for (int hit = 0; hit < 5; ++hit) {
        double pitch = rng.Range(420, 900);
        AddTone(b, Glide(at, 0.0, pitch, 0, amp, Wave::SINE, Envelope::Pluck(0.05)));
        AddTone(b, Glide(at, 0.0, pitch * 2.7, 0, amp * 0.3f, Wave::SINE, Envelope::Pluck(0.03)));
        AddNoise(b, Burst(at, 0.006, amp * 0.6f, 1800, 1800, 2.0, Envelope::Pluck(0.02)), seed * 10 + hit);
        // The random gap is stretched by 15% more per knock. Over the four gaps before the last
        // knock the factors add up to 4.9, which puts that knock between 0.245 s and 0.539 s,
        // inside the 0.55 s buffer. More knocks or wider gaps need a longer buffer.
        at += rng.Range(0.05f, 0.11f) * (1.0 + hit * 0.15);
        amp *= 0.7f;
    }
    return b;
}
Buffer LoseBoard1() {
    return LoseBoard(91);
}
Buffer LoseBoard2() {
    return LoseBoard(92);
}
Buffer LoseBoard3() {
    return LoseBoard(97);
}

Buffer PowerUp() {
    Buffer b(1.0);
    // The limit has to match the number of entries in the array below; nothing checks it.
    for (size_t i = 0; i < 7; ++i) {
        static const double notes[] = {72, 76, 79, 84, 88, 91, 96};
        Tone t =
            Note(0.07 * double(i), 0.05, notes[i], 0.2f, Wave::SQUARE, Envelope{0.003, 0.12, 0.3f, 0.15});
        t.maxHarmonic = 5;
        AddTone(b, t);
    }
    Tone rise = Glide(0.0, 0.6, 300, 1500, 0.18f, Wave::TRIANGLE, Envelope{0.05, 0.4, 0.8f, 0.3});
    rise.vibratoDepth = 0.5;
    rise.vibratoRate = 9;
    AddTone(b, rise);
    return b;
}

// --- Ambience loops: periodic parts rendered wrapping, noise cross-faded over the seam ---

Buffer Grind() {
    constexpr double LENGTH = 2.0, OVERLAP = 0.15;
    // Rendered longer than the loop by the overlap, which gives the cross-fade material to blend
    // across the seam.
    Buffer noise(LENGTH + OVERLAP);
    Envelope flat{0.0, 0.0, 1.0f, 0.0};
    AddNoise(noise, Burst(0.0, LENGTH + OVERLAP, 0.35f, 3200, 3200, 3.0, flat), 101);
    AddNoise(noise, Burst(0.0, LENGTH + OVERLAP, 0.2f, 5200, 5200, 5.0, flat), 102);
    AddNoise(noise, Burst(0.0, LENGTH + OVERLAP, 0.25f, 200, 200, 0.8, flat, true), 103);
    // Scraping jitter: the metal catches and lets go a few dozen times a second.
    Rng rng(104);
    // Every 400 samples a new target gain is drawn, and the level closes 1% of the remaining gap
    // per sample. About 2% of the gap is left when the next target comes, so the gain moves
    // without steps that would click.
    float level = 1.0f, target = 1.0f;
    for (size_t i = 0; i < noise.Samples().size(); ++i) {
        if (i % 400 == 0) target = rng.Range(0.55f, 1.0f);
        level += (target - level) * 0.01f;
        noise.Samples()[i] *= level;
    }
    // Has to follow the jitter: the gain at the end seldom equals the gain at the start, and the
    // cross-fade smooths that jump along with the noise.
    CrossfadeLoop(noise, OVERLAP);
    Buffer ring(LENGTH, true);
    // Inharmonic rail partials; whole numbers of cycles per loop keep them seamless.
    for (double cycles : {3700.0, 5460.0, 7920.0}) {
        // 3700 cycles over 2 s is 1850 Hz. The flat envelope has no attack or release, so the wave
        // meets itself at the seam. A change of LENGTH keeps this true, but a fractional cycle
        // count would not.
        Tone t = Glide(0.0, LENGTH, cycles / LENGTH, 0, 0.035f, Wave::SINE, flat);
        t.vibratoDepth = 0.0;
        AddTone(ring, t);
    }
    ring.Mix(noise);
    return ring;
}

Buffer Roll() {
    constexpr double LENGTH = 2.0, OVERLAP = 0.2;
    Buffer noise(LENGTH + OVERLAP);
    Envelope flat{0.0, 0.0, 1.0f, 0.0};
    AddNoise(noise, Burst(0.0, LENGTH + OVERLAP, 0.9f, 180, 180, 0.7, flat, true), 111);
    AddNoise(noise, Burst(0.0, LENGTH + OVERLAP, 0.12f, 900, 900, 1.5, flat), 112);
    CrossfadeLoop(noise, OVERLAP);
    // The wheels turn eight times a second: a gentle throb, and a tick at each seam of the road.
    Buffer rolled(LENGTH, true);
    // Noise is read by the index of the looped buffer with no bounds check, so after the
    // cross-fade it must still hold at least LENGTH seconds of samples.
    for (int64_t i = 0; i < rolled.Size(); ++i) {
        double t = double(i) / SAMPLE_RATE;
        // Swings between 0.5 and 1.0. Eight turns a second make 16 whole cycles in the 2 s loop,
        // so the throb joins up at the seam; a rate of 8.3 would leave a jump there.
        float throb = float(0.75 + 0.25 * std::sin(2.0 * 3.14159265 * 8.0 * t));
        rolled.Add(i, noise.Samples()[size_t(i)] * throb);
    }
    for (int tick = 0; tick < 8; ++tick) {
        double at = tick * LENGTH / 8.0;
        AddKick(rolled, at, 0.18f, 90, 50, 0.06);
        AddNoise(rolled, Burst(at, 0.004, 0.08f, 1500, 1500, 2.0, Envelope::Pluck(0.02)), 120 + tick);
    }
    return rolled;
}

// --- Background music: C G Am F, three four-bar phrases, 120 beats a minute: 24 s ---

struct MelodyNote {
    double beat, beats, note;
};

Buffer Music() {
    constexpr double BEAT = 0.5;
    constexpr int BARS = 12;
    // 12 bars of 4 beats at 0.5 s make 24 s. The wrapping buffer is there so that notes still
    // ringing at the end carry over into the start of the loop.
    Buffer b(BARS * 4 * BEAT, true);

    // The chords are voiced in inversions that stay between 59 and 69, so the inner notes move by
    // small steps from bar to bar. The bass therefore cannot use the lowest chord note and has its
    // own root table below.
    const std::vector<double> chords[4] = {{60, 64, 67}, {59, 62, 67}, {60, 64, 69}, {60, 65, 69}};
    const double roots[4] = {48, 43, 45, 41};
    const std::vector<MelodyNote> phrases[3][4] = {
        {{{0, 1, 76}, {1, 0.5, 79}, {1.5, 0.5, 76}, {2, 1, 74}, {3, 1, 72}},
         {{0, 1.5, 74}, {1.5, 0.5, 71}, {2, 0.5, 74}, {2.5, 1.5, 79}},
         {{0, 1, 76}, {1, 0.5, 72}, {1.5, 0.5, 76}, {2, 1.5, 81}, {3.5, 0.5, 79}},
         {{0, 1, 77}, {1, 0.5, 76}, {1.5, 0.5, 74}, {2, 2, 72}}},
        {{{0, 1, 76}, {1, 0.5, 79}, {1.5, 0.5, 76}, {2, 1, 74}, {3, 1, 72}},
         {{0, 1.5, 74}, {1.5, 0.5, 71}, {2, 0.5, 74}, {2.5, 1.5, 79}},
         {{0, 1, 76}, {1, 0.5, 72}, {1.5, 0.5, 76}, {2, 1.5, 81}, {3.5, 0.5, 79}},
         {{0, 1, 81}, {1, 0.5, 79}, {1.5, 0.5, 77}, {2, 1, 76}, {3, 1, 74}}},
        {{{0, 0.5, 79}, {0.5, 0.5, 81}, {1, 0.5, 79}, {1.5, 1.5, 76}, {3, 1, 72}},
         {{0, 0.5, 71}, {0.5, 0.5, 74}, {1, 1, 79}, {2, 1, 77}, {3, 1, 74}},
         {{0, 0.5, 72}, {0.5, 0.5, 76}, {1, 1, 81}, {2, 0.5, 79}, {2.5, 1.5, 76}},
         {{0, 1, 77}, {1, 1, 81}, {2, 1.5, 79}, {3.5, 0.5, 76}}},
    };

    // The phrase is picked by bar / 4 and the chord by bar % 4. The phrase table has three rows,
    // so raising BARS above 12 would read past it.
    for (int bar = 0; bar < BARS; ++bar) {
        int chord = bar % 4;
        double t0 = bar * 4 * BEAT;
        // Bass: root on one and three, a fifth pushing into the next beat.
        Envelope bassEnv{0.01, 0.35, 0.35f, 0.08};
        for (double beat : {0.0, 2.0})
            AddTone(b, Note(t0 + beat * BEAT, 0.8 * BEAT, roots[chord], 0.32f, Wave::TRIANGLE, bassEnv));
        AddTone(b, Note(t0 + 1.5 * BEAT, 0.4 * BEAT, roots[chord] + 7, 0.22f, Wave::TRIANGLE, bassEnv));
        AddTone(b, Note(t0 + 3.5 * BEAT, 0.4 * BEAT, roots[chord] + 12, 0.2f, Wave::TRIANGLE, bassEnv));
        // Chord stabs on the off-beats, mellow squares.
        for (int beat = 0; beat < 4; ++beat) {
            Tone stab = Note(t0 + (beat + 0.5) * BEAT, 0.18, 0, 0.07f, Wave::SQUARE,
                             Envelope{0.005, 0.12, 0.3f, 0.06});
            stab.maxHarmonic = 5;
            AddChord(b, stab, chords[chord]);
        }
        // Soft pad under everything.
        Tone pad = Note(t0, 4 * BEAT - 0.1, 0, 0.035f, Wave::TRIANGLE, Envelope::Pad(0.3, 0.4));
        AddChord(b, pad, {chords[chord][0] + 12, chords[chord][1] + 12});
        // Melody.
        for (const MelodyNote& m : phrases[bar / 4][chord]) {
            Tone lead = Note(t0 + m.beat * BEAT, m.beats * BEAT * 0.9, m.note, 0.2f, Wave::TRIANGLE,
                             Envelope{0.01, 0.25, 0.6f, 0.12});
            // Notes shorter than a beat stay straight, since they end before a slow 5 Hz vibrato
            // could complete its swing.
            lead.vibratoDepth = m.beats >= 1.0 ? 0.12 : 0.0;
            lead.vibratoRate = 5.0;
            AddTone(b, lead);
            AddTone(b, Note(t0 + m.beat * BEAT, m.beats * BEAT * 0.9, m.note + 12, 0.035f, Wave::SINE,
                            Envelope{0.01, 0.2, 0.4f, 0.1}));
        }
        // Drums: kick on one and three, a clap on two and four, hats on the eighths.
        for (double beat : {0.0, 2.0})
            AddKick(b, t0 + beat * BEAT, 0.45f, 140, 45, 0.18);
        // An extra kick on the last off-beat of each fourth bar leads into the next phrase, and
        // from bar 12 back to the start.
        if (bar % 4 == 3) AddKick(b, t0 + 3.5 * BEAT, 0.3f, 140, 45, 0.15);
        for (double beat : {1.0, 3.0})
            AddNoise(b, Burst(t0 + beat * BEAT, 0.02, 0.25f, 1700, 1400, 1.3, Envelope::Pluck(0.12)),
                     uint32_t(1000 + bar * 8 + int(beat)));
        for (int eighth = 0; eighth < 8; ++eighth)
            AddNoise(b,
                     Burst(t0 + eighth * 0.5 * BEAT, 0.005, eighth % 2 ? 0.07f : 0.045f, 6000, 6000, 2.5,
                           Envelope::Pluck(0.03)),
                     uint32_t(2000 + bar * 8 + eighth));
    }
    return b;
}

// --- Level music: one song maker, five styles in different keys, tempos and moods ---
// Each song loops over whole bars: a four-chord progression, a melody made from a motif that repeats
// with a varied ending, bass, off-beat chords, a pad and drums in the style's groove.

enum class Groove : int32_t { FOUR_ON_FLOOR = 0, HALF_TIME = 1, BACKBEAT = 2 };

// Everything that sets one level song apart from another. The song functions fill it by position,
// so a new field goes at the end or every initialiser has to change; the two neighbouring flags
// could be swapped without an error.
struct SongStyle {
    double tonic; // MIDI note of the key's tonic in the chord octave
    bool minor;
    double bpm;
    int bars;       // a multiple of four
    int degrees[4]; // the progression, as scale degrees 0..6
    Wave lead;
    int leadHarmonics;
    Groove groove;
    bool drivingBass; // eighth-note bass instead of roots on one and three
    bool sparkle;     // a soft bell arpeggio over the chords
    // Affects the melody alone. Drum noise in Song is seeded from the bar number instead.
    uint32_t seed;
};

constexpr int MAJOR_SCALE[7] = {0, 2, 4, 5, 7, 9, 11};
constexpr int MINOR_SCALE[7] = {0, 2, 3, 5, 7, 8, 10};

// Turns a scale degree into a MIDI number, where 0 is the tonic and 7 the tonic an octave up. With
// tonic 65 in major, degree 9 gives octave 1 and step 2, so 65 + 12 + 4 = 81.
double ScaleNote(const SongStyle& s, int degree) {
    const int* scale = s.minor ? MINOR_SCALE : MAJOR_SCALE;
    // Plain integer division rounds towards zero, so negative degrees need this form to round
    // down. Degree -1 gives octave -1 and step 6, the scale note just below the tonic, and the
    // table index stays within 0 to 6.
    int octave = degree >= 0 ? degree / 7 : -((-degree + 6) / 7);
    int step = degree - octave * 7;
    return s.tonic + 12.0 * octave + scale[step];
}

bool InChord(int degree, int chordRoot) {
    // The remainder of a negative number is negative in C++, hence the added 7. Degree 0 over
    // chord root 5 gives -5, then 2, which counts as the chord's third.
    int d = ((degree - chordRoot) % 7 + 7) % 7;
    return d == 0 || d == 2 || d == 4;
}

// Rhythms of one bar of melody, in beats; they all fill four beats.
const std::vector<double> RHYTHMS[5] = {
    {1, 0.5, 0.5, 1, 1}, {1.5, 0.5, 0.5, 1.5}, {0.5, 0.5, 1, 0.5, 0.5, 1}, {2, 1, 1}, {1, 1, 2}};

// A bar of melody over a chord: strong notes land on chord tones, the others step through the scale.
std::vector<MelodyNote> MelodyBar(const SongStyle& s, int chordRoot, Rng& rng, int& degree, bool cadence) {
    std::vector<MelodyNote> bar;
    // The last rhythm, ending on a two-beat note, is kept for cadences; other bars draw from the
    // first four. The remainder keeps the index in range should the product reach 4.
    const std::vector<double>& rhythm = RHYTHMS[cadence ? 4 : int(rng.Next() * 4.0f) % 4];
    double beat = 0;
    for (size_t i = 0; i < rhythm.size(); ++i) {
        // The exact comparison works because the beats are sums of halves, which floating point
        // holds without rounding. It picks beats 0 and 2.
        bool strong = std::fmod(beat, 2.0) == 0.0;
        // The first note takes no step: it carries on from the degree where the previous bar
        // ended, which the caller keeps in the reference parameter. That is what joins the bars
        // into one line.
        if (i > 0) {
            int step = int(rng.Range(-2.0f, 3.0f)); // -2..2
            if (step == 0) step = rng.Next() < 0.5f ? 1 : -1;
            degree += step;
        }
        degree = std::clamp(degree, 0, 9);
        // Searches outwards in a zigzag: one up, one down, two up, two down from the starting
        // degree. Over chord root 0, degree 5 tries 6, which is no chord tone, and settles on 4.
        // In a cadence bar the weak notes are treated this way too.
        if (strong || cadence)
            for (int reach = 0; reach < 4 && !InChord(degree, chordRoot); ++reach)
                degree += (reach % 2 == 0) ? reach + 1 : -(reach + 1);
        degree = std::clamp(degree, 0, 9);
        // Raised an octave so the tune sits above the chords.
        bar.push_back({beat, rhythm[i], ScaleNote(s, degree) + 12.0});
        beat += rhythm[i];
    }
    return bar;
}

Buffer Song(const SongStyle& s) {
    const double BEAT = 60.0 / s.bpm;
    Buffer b(s.bars * 4 * BEAT, true);

    std::vector<double> chords[4];
    double roots[4];
    for (int c = 0; c < 4; ++c) {
        int d = s.degrees[c];
        // Stacks every other scale note. In F major (tonic 65) degree 5 gives 74, 77 and 81, which
        // is D minor, so major or minor follows from the scale without being stated.
        chords[c] = {ScaleNote(s, d), ScaleNote(s, d + 2), ScaleNote(s, d + 4)};
        roots[c] = ScaleNote(s, d) - 12.0;
        // Folds high roots down so the bass stays at least five semitones below the tonic. With
        // tonic 65 in major, degree 5 gives 62, which is above 60 and becomes 50, while degree 4
        // gives exactly 60 and stays.
        if (roots[c] > s.tonic - 5.0) roots[c] -= 12.0;
    }

    // Motif A for groups 0, 1 and 3 (group 1 with a different last bar), motif B for group 2.
    std::vector<MelodyNote> melody[2][4];
    for (int motif = 0; motif < 2; ++motif) {
        // Each motif has its own generator, so a change in how many numbers one draws leaves the
        // other alone. The degree is carried through the four bars, and the fourth is the cadence.
        Rng rng(s.seed + uint32_t(motif) * 101u);
        int degree = motif == 0 ? 2 : 4;
        for (int bar = 0; bar < 4; ++bar)
            melody[motif][bar] = MelodyBar(s, s.degrees[bar], rng, degree, bar == 3);
    }
    Rng variation(s.seed + 7u);
    int varDegree = 4;
    // Written over the same chord as the bar it replaces, so the accompaniment needs no change.
    std::vector<MelodyNote> answer = MelodyBar(s, s.degrees[3], variation, varDegree, true);

    for (int bar = 0; bar < s.bars; ++bar) {
        int chord = bar % 4;
        // Counts four-bar groups. A song of 8 bars has groups 0 and 1 and never plays motif B, 12
        // bars add group 2, and 16 bars come back to motif A in group 3.
        int group = (bar / 4) % 4;
        double t0 = bar * 4 * BEAT;
        // Bass.
        Envelope bassEnv{0.01, 0.3, 0.35f, 0.06};
        if (s.drivingBass) {
            // The last eighth jumps up a fifth to push into the next bar, and the on-beat eighths
            // are louder than those between.
            for (int eighth = 0; eighth < 8; ++eighth)
                AddTone(b, Note(t0 + eighth * 0.5 * BEAT, 0.4 * BEAT, roots[chord] + (eighth == 7 ? 7 : 0),
                                eighth % 2 ? 0.2f : 0.28f, Wave::TRIANGLE, bassEnv));
        } else {
            for (double beat : {0.0, 2.0})
                AddTone(b, Note(t0 + beat * BEAT, 0.8 * BEAT, roots[chord], 0.32f, Wave::TRIANGLE, bassEnv));
            AddTone(b, Note(t0 + 1.5 * BEAT, 0.4 * BEAT, roots[chord] + 7, 0.2f, Wave::TRIANGLE, bassEnv));
            AddTone(b, Note(t0 + 3.5 * BEAT, 0.4 * BEAT, roots[chord] + 12, 0.18f, Wave::TRIANGLE, bassEnv));
        }
        // Off-beat chords.
        for (int beat = 0; beat < 4; ++beat) {
            Tone stab = Note(t0 + (beat + 0.5) * BEAT, 0.35 * BEAT, 0, 0.06f, Wave::SQUARE,
                             Envelope{0.005, 0.12, 0.3f, 0.06});
            stab.maxHarmonic = 4;
            AddChord(b, stab, chords[chord]);
        }
        // Pad.
        Tone pad = Note(t0, 4 * BEAT - 0.1, 0, s.groove == Groove::HALF_TIME ? 0.05f : 0.035f, Wave::TRIANGLE,
                        Envelope::Pad(0.3, 0.4));
        AddChord(b, pad, {chords[chord][0] + 12, chords[chord][1] + 12, chords[chord][2] + 12});
        // Sparkle: the chord broken on the eighths, two octaves up.
        if (s.sparkle)
            for (int eighth = 0; eighth < 8; ++eighth)
                AddTone(b, Note(t0 + eighth * 0.5 * BEAT, 0.0, chords[chord][size_t(eighth % 3)] + 24, 0.035f,
                                Wave::BELL, Envelope::Pluck(0.25)));
        // Melody.
        const std::vector<MelodyNote>& line =
            (group == 1 && chord == 3) ? answer : melody[group == 2 ? 1 : 0][chord];
        for (const MelodyNote& m : line) {
            // Sounding for 85% of its written time leaves a small gap, so repeated pitches are
            // heard as separate notes.
            Tone lead = Note(t0 + m.beat * BEAT, m.beats * BEAT * 0.85, m.note, 0.2f, s.lead,
                             Envelope{0.01, 0.25, 0.6f, 0.12});
            lead.maxHarmonic = s.leadHarmonics;
            lead.vibratoDepth = m.beats >= 1.0 ? 0.12 : 0.0;
            lead.vibratoRate = 5.0;
            AddTone(b, lead);
        }
        // Drums.
        uint32_t seed = 3000u + uint32_t(bar) * 16u;
        switch (s.groove) {
        case Groove::FOUR_ON_FLOOR:
            for (int beat = 0; beat < 4; ++beat)
                AddKick(b, t0 + beat * BEAT, 0.42f, 140, 45, 0.16);
            for (double beat : {1.0, 3.0})
                AddNoise(b, Burst(t0 + beat * BEAT, 0.02, 0.22f, 1700, 1400, 1.3, Envelope::Pluck(0.12)),
                         seed + uint32_t(beat));
            for (int eighth = 0; eighth < 8; ++eighth)
                if (eighth % 2)
                    AddNoise(
                        b,
                        Burst(t0 + eighth * 0.5 * BEAT, 0.03, 0.07f, 7000, 7000, 2.0, Envelope::Pluck(0.08)),
                        seed + 8u + uint32_t(eighth));
            break;
        case Groove::HALF_TIME:
            AddKick(b, t0, 0.4f, 120, 40, 0.25);
            AddKick(b, t0 + 2.5 * BEAT, 0.28f, 120, 40, 0.2);
            AddNoise(b, Burst(t0 + 2 * BEAT, 0.03, 0.18f, 1500, 1100, 1.0, Envelope::Pluck(0.2)), seed);
            for (int eighth = 0; eighth < 8; ++eighth)
                AddNoise(
                    b, Burst(t0 + eighth * 0.5 * BEAT, 0.005, 0.035f, 6500, 6500, 2.5, Envelope::Pluck(0.03)),
                    seed + 8u + uint32_t(eighth));
            break;
        case Groove::BACKBEAT:
            for (double beat : {0.0, 1.5, 2.0})
                AddKick(b, t0 + beat * BEAT, 0.42f, 140, 45, 0.16);
            for (double beat : {1.0, 3.0})
                AddNoise(b, Burst(t0 + beat * BEAT, 0.02, 0.25f, 1800, 1500, 1.3, Envelope::Pluck(0.12)),
                         seed + uint32_t(beat));
            // The accent falls on the third sixteenth of each beat, the off-beat eighth; the rest
            // are half as loud.
            for (int sixteenth = 0; sixteenth < 16; ++sixteenth)
                AddNoise(b,
                         Burst(t0 + sixteenth * 0.25 * BEAT, 0.004, sixteenth % 4 == 2 ? 0.06f : 0.03f, 6000,
                               6000, 2.5, Envelope::Pluck(0.025)),
                         seed + 20u + uint32_t(sixteenth));
            break;
        }
    }
    return b;
}

// F major, bright and quick: F Dm Bb C.
Buffer MusicSunny() {
    return Song({65, false, 132, 12, {0, 5, 3, 4}, Wave::BELL, 24, Groove::FOUR_ON_FLOOR, false, false, 11});
}
// A minor, slow and floating: Am F C G.
Buffer MusicDreamy() {
    return Song({57, true, 96, 8, {0, 5, 2, 6}, Wave::SINE, 24, Groove::HALF_TIME, false, true, 23});
}
// D minor, funky: Dm C Bb C.
Buffer MusicGroove() {
    return Song({62, true, 118, 12, {0, 6, 5, 6}, Wave::SQUARE, 5, Groove::BACKBEAT, true, false, 37});
}
// E flat major, warm evening: Eb Gm Ab Bb.
Buffer MusicNight() {
    return Song({63, false, 110, 12, {0, 2, 3, 4}, Wave::SAW, 6, Groove::BACKBEAT, false, true, 41});
}
// G major, fast and sparkling: G C Em D.
Buffer MusicSparkle() {
    return Song(
        {55, false, 140, 16, {0, 3, 5, 4}, Wave::TRIANGLE, 24, Groove::FOUR_ON_FLOOR, true, true, 53});
}

// C major, light and breezy: C Am F G.
Buffer MusicBreeze() {
    return Song({60, false, 124, 12, {0, 5, 3, 4}, Wave::TRIANGLE, 24, Groove::FOUR_ON_FLOOR, false, true, 61});
}
// B flat major, a brisk harbour march: Bb F Gm Eb.
Buffer MusicHarbour() {
    return Song({58, false, 128, 12, {0, 4, 5, 3}, Wave::SQUARE, 6, Groove::BACKBEAT, true, false, 67});
}
// C minor, slow dusk: Cm Ab Eb Bb.
Buffer MusicDusk() {
    return Song({60, true, 100, 12, {0, 5, 2, 6}, Wave::SAW, 5, Groove::HALF_TIME, false, true, 71});
}
// E minor, driving: Em C D Bm.
Buffer MusicQuarry() {
    return Song({64, true, 134, 12, {0, 5, 6, 4}, Wave::SQUARE, 5, Groove::FOUR_ON_FLOOR, true, false, 79});
}
// A major, sweet and bouncy: A F#m D E.
Buffer MusicCandy() {
    return Song({57, false, 120, 12, {0, 5, 3, 4}, Wave::BELL, 24, Groove::BACKBEAT, false, true, 83});
}
// F minor, fast finale: Fm Db Eb C.
Buffer MusicFinale() {
    return Song({65, true, 146, 16, {0, 5, 6, 4}, Wave::SAW, 6, Groove::FOUR_ON_FLOOR, true, true, 89});
}

} // namespace

const std::vector<Recipe>& Recipes() {
    // The order counts: the tool writes clips.json in this order and its check compares the text
    // exactly, so a reordered table needs the folder written again. The ids become file names.
    static const std::vector<Recipe> recipes = {
        {"SFX_SONIC_BRAND", false, BrandJingle},
        {"BGM", true, Music},
        {"WIN", false, WinFanfare},
        {"CHEER", false, Cheer},
        {"THUMBS", false, Thumbs},
        {"LOSE", false, LoseTrombone},
        {"UI_ACCEPT", false, UiAccept},
        {"UI_BACK", false, UiBack},
        {"UI_RESET", false, UiReset},
        {"SFX_FAILED", false, Failed},
        {"SFX_SUCCESS", false, Success},
        {"SFX_IMPACT_1", false, Impact1},
        {"SFX_IMPACT_2", false, Impact2},
        {"SFX_IMPACT_3", false, Impact3},
        {"SFX_POP_BUBBLE", false, PopBubble},
        {"SFX_RECEIVE_CASH", false, ReceiveCash},
        {"SFX_COLLECT_1", false, Collect1},
        {"SFX_COLLECT_2", false, Collect2},
        {"SFX_COLLECT_3", false, Collect3},
        {"SFX_COLLECT_4", false, Collect4},
        {"SFX_WHOOSH_1", false, Whoosh1},
        {"SFX_WHOOSH_2", false, Whoosh2},
        {"SFX_WHOOSH_3", false, Whoosh3},
        {"SFX_WHOOSH_4", false, Whoosh4},
        {"SFX_COIN", false, Coin},
        {"SFX_DIE", false, Die},
        {"SFX_GRIND", true, Grind},
        {"SFX_JUMP_LAND_1", false, JumpLand1},
        {"SFX_JUMP_LAND_2", false, JumpLand2},
        {"SFX_LOSE_SKATEBOARD_1", false, LoseBoard1},
        {"SFX_LOSE_SKATEBOARD_2", false, LoseBoard2},
        {"SFX_LOSE_SKATEBOARD_3", false, LoseBoard3},
        {"SFX_POWER_UP", false, PowerUp},
        {"SFX_ROLL", true, Roll},
    };
    return recipes;
}

// These clips are rendered and checked like the others, but the tool's clip list is built from
// Recipes() and leaves them out. The static vector matters: the tool fetches begin and end in two
// separate calls, which must refer to the same vector.
const std::vector<Recipe>& LevelMusic() {
    static const std::vector<Recipe> music = {
        {"BGM_SUNNY", true, MusicSunny},     {"BGM_DREAMY", true, MusicDreamy},
        {"BGM_GROOVE", true, MusicGroove},   {"BGM_NIGHT", true, MusicNight},
        {"BGM_SPARKLE", true, MusicSparkle}, {"BGM_BREEZE", true, MusicBreeze},
        {"BGM_HARBOUR", true, MusicHarbour}, {"BGM_DUSK", true, MusicDusk},
        {"BGM_QUARRY", true, MusicQuarry},   {"BGM_CANDY", true, MusicCandy},
        {"BGM_FINALE", true, MusicFinale},
    };
    return music;
}

Buffer Render(const Recipe& recipe) {
    Buffer b = recipe.make();
    // Short fades stop one-shots from clicking at their ends. Loops are skipped, since a fade
    // would be heard as a dip each time round.
    if (!recipe.loop) FadeEdges(b, 0.003, 0.012);
    Normalize(b, PEAK_DB);
    // Runs last because it needs the level set by the peak step. A steady square wave has an
    // average equal to its peak, so at -3 dB it would come down by 11 dB to reach -14, while a
    // short pluck with long silence is usually left as it is.
    LimitAverage(b, MAX_RMS_DB);
    return b;
}

} // namespace SoundGen
