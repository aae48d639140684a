/*
 * Builds sounds by adding tones and noise bursts into a Buffer of mono samples, then reshapes the
 * whole buffer in place. The generators turn seconds into sample indices, scale each sample by
 * Envelope::At and pass it to Buffer::Add, which decides whether an index past the end folds or is
 * dropped. The order of the finishing steps matters: the peak set by Normalize holds only until a
 * later step changes the samples, and CrossfadeLoop shortens the buffer.
 */
#include "tools/soundgen/Synth.h"

#include <algorithm>
#include <cmath>

namespace SoundGen {
namespace {

constexpr double TWO_PI = 6.283185307179586;

// Band-limited waves by adding harmonics below the Nyquist frequency: no aliasing at 22 kHz.
double Oscillator(Wave wave, double phase, double freq, int32_t maxHarmonic) {
    double nyquist = SAMPLE_RATE * 0.45;
    // At 440 Hz, 9922.5 / 440 allows 22 harmonics, below the default cap of 24. The floor of 1
    // keeps the fundamental at high pitches.
    int32_t harmonics = std::max(1, std::min(maxHarmonic, int32_t(nyquist / std::max(freq, 1.0))));
    double x = TWO_PI * phase;
    double sum = 0.0;
    switch (wave) {
    case Wave::SINE:
        return std::sin(x);
    case Wave::BELL:
        // A few inharmonic partials that die away at different speeds are left to the envelope;
        // here they are fixed, which reads as a soft glockenspiel.
        return std::sin(x) + 0.35 * std::sin(2.0 * x) + 0.18 * std::sin(3.01 * x) + 0.08 * std::sin(4.2 * x);
    case Wave::SQUARE:
        for (int32_t n = 1; n <= harmonics; n += 2)
            sum += std::sin(n * x) / n;
        return sum * 4.0 / 3.14159265 * 0.8;
    case Wave::TRIANGLE:
        for (int32_t n = 1, sign = 1; n <= harmonics; n += 2, sign = -sign)
            sum += sign * std::sin(n * x) / (n * n);
        return sum * 8.0 / (3.14159265 * 3.14159265);
    case Wave::SAW:
        for (int32_t n = 1; n <= harmonics; ++n)
            sum += std::sin(n * x) / n;
        return sum * 2.0 / 3.14159265 * 0.8;
    }
    return 0.0;
}

// Chamberlin state-variable filter, run twice per sample: it is only stable below a sixth of its
// own rate, and doubling the rate lets cutoffs reach ~6 kHz.
struct Svf {
    double low = 0.0, band = 0.0;
    // Returns the band-pass output; low-pass is left in `low`.
    double Step(double in, double cutoff, double q) {
        constexpr double RATE = 2.0 * SAMPLE_RATE;
        // The cutoff is capped at 44100 / 7 = 6300 Hz; higher requests act as 6300.
        double f = 2.0 * std::sin(3.14159265 * std::clamp(cutoff, 10.0, RATE / 7.0) / RATE);
        double damp = 1.0 / std::max(q, 0.5);
        for (int pass = 0; pass < 2; ++pass) {
            low += f * band;
            double high = in - low - damp * band;
            band += f * high;
        }
        return band;
    }
};

} // namespace

float Envelope::At(double t, double length) const {
    if (t < 0.0) return 0.0f;
    auto held = [&](double u) -> double {
        if (u < attack) return attack > 0.0 ? u / attack : 1.0;
        double d = u - attack;
        if (decay <= 0.0) return sustain;
        // Exponential fall towards the sustain level: reaches ~5 % of the way after `decay`.
        return sustain + (1.0 - sustain) * std::exp(-3.0 * d / decay);
    };
    // Pluck(0.1) with a length of 0.05 is held for 0.003 + 0.1 = 0.103 s; by then the level is
    // down to exp(-3), about 0.05, and the 0.03 s release takes it to zero.
    double hold = Held(length);
    if (t < hold) return float(held(t));
    double r = t - hold;
    if (r >= release || release <= 0.0) return 0.0f;
    // The fall goes on under the release, so a struck note fades smoothly to nothing.
    return float(held(t) * (1.0 - r / release));
}

Buffer::Buffer(double seconds, bool wrap)
    : samples(size_t(std::lround(seconds * SAMPLE_RATE)), 0.0f), wrap(wrap) {}

// The empty check must come first, as the modulo would divide by zero. C++ keeps the sign in %,
// hence the second step: with n = 100, index -1 gives -1, then 99.
void Buffer::Add(int64_t i, float v) {
    int64_t n = Size();
    if (n == 0) return;
    if (wrap)
        i = ((i % n) + n) % n;
    else if (i < 0 || i >= n)
        return;
    samples[size_t(i)] += v;
}

void Buffer::Mix(const Buffer& other, float gain) {
    for (int64_t i = 0; i < other.Size(); ++i)
        Add(i, other.samples[size_t(i)] * gain);
}

double MidiToHz(double note) {
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

void AddTone(Buffer& out, const Tone& tone) {
    int64_t first = std::lround(tone.start * SAMPLE_RATE);
    int64_t count = std::lround(tone.env.Total(tone.length) * SAMPLE_RATE);
    double phase = 0.0;
    for (int64_t k = 0; k < count; ++k) {
        double t = double(k) / SAMPLE_RATE;
        double freq = tone.freq;
        // The glide ends with the held part, and the release stays at freqEnd. Halfway from 150 to
        // 45 Hz the pitch is 150 * sqrt(0.3), about 82 Hz.
        if (tone.freqEnd > 0.0) {
            // Glides are exponential in frequency, so they sound even in pitch.
            double u = std::min(1.0, t / std::max(tone.env.Held(tone.length), 1e-6));
            freq = tone.freq * std::pow(tone.freqEnd / tone.freq, u);
        }
        if (tone.vibratoDepth > 0.0)
            freq *= std::pow(2.0, tone.vibratoDepth / 12.0 * std::sin(TWO_PI * tone.vibratoRate * t));
        double v =
            Oscillator(tone.wave, phase, freq, tone.maxHarmonic) * tone.amp * tone.env.At(t, tone.length);
        out.Add(first + k, float(v));
        // The phase is summed step by step, since freq * t would jump when a glide or vibrato
        // changes freq.
        phase += freq / SAMPLE_RATE;
        phase -= std::floor(phase);
    }
}

// Fields other than freq are shared by the notes: a freqEnd above zero pulls them all to one
// pitch.
void AddChord(Buffer& out, Tone tone, const std::vector<double>& notes) {
    for (double note : notes) {
        tone.freq = MidiToHz(note);
        AddTone(out, tone);
    }
}

void AddNoise(Buffer& out, const Noise& noise, uint32_t seed) {
    Rng rng(seed);
    Svf filter;
    int64_t first = std::lround(noise.start * SAMPLE_RATE);
    double total = std::max(noise.env.Total(noise.length), 1e-6);
    int64_t count = std::lround(total * SAMPLE_RATE);
    // Band-pass output loses level as it narrows; this keeps the burst near the asked amplitude.
    double makeUp = noise.lowPass ? 1.0 : std::sqrt(std::max(noise.q, 0.5)) * 1.5;
    for (int64_t k = 0; k < count; ++k) {
        double t = double(k) / SAMPLE_RATE;
        // The sweep spans the release too, unlike a tone's glide. Both frequencies must be above
        // zero.
        double cutoff = noise.fromHz * std::pow(noise.toHz / noise.fromHz, t / total);
        double white = rng.Next() * 2.0 - 1.0;
        double band = filter.Step(white, cutoff, noise.q);
        double v = (noise.lowPass ? filter.low : band * makeUp) * noise.amp * noise.env.At(t, noise.length);
        out.Add(first + k, float(v));
    }
}

void AddKick(Buffer& out, double start, float amp, double fromHz, double toHz, double length) {
    Tone kick;
    kick.start = start;
    kick.length = length;
    kick.freq = fromHz;
    kick.freqEnd = toHz;
    kick.amp = amp;
    kick.env = Envelope::Pluck(length * 0.8);
    AddTone(out, kick);
}

// Xorshift never leaves a state of zero, which is why the constructor replaces a zero seed. The
// top 24 bits fit a float exactly, so the result stays below 1.
float Rng::Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return float(state >> 8) / float(1u << 24);
}

void Normalize(Buffer& buffer, float peakDb) {
    float peak = 0.0f;
    for (float v : buffer.Samples())
        peak = std::max(peak, std::fabs(v));
    // Silence has no peak to scale by. Otherwise quiet clips are raised as well: a peak of 0.25 at
    // -6 dB gets a gain of about 2.
    if (peak <= 0.0f) return;
    float gain = std::pow(10.0f, peakDb / 20.0f) / peak;
    for (float& v : buffer.Samples())
        v *= gain;
}

// With rmsDb at -20 the limit is 0.1, so an average of 0.2 is halved. The peak falls with it;
// normalizing afterwards could lift the average above the limit again.
void LimitAverage(Buffer& buffer, float rmsDb) {
    double sum = 0.0;
    for (float v : buffer.Samples())
        sum += double(v) * v;
    if (buffer.Size() == 0 || sum <= 0.0) return;
    double rms = std::sqrt(sum / double(buffer.Size()));
    double limit = std::pow(10.0, rmsDb / 20.0);
    if (rms <= limit) return;
    float gain = float(limit / rms);
    for (float& v : buffer.Samples())
        v *= gain;
}

void FadeEdges(Buffer& buffer, double inSeconds, double outSeconds) {
    std::vector<float>& s = buffer.Samples();
    int64_t n = buffer.Size();
    int64_t in = std::min<int64_t>(n, std::lround(inSeconds * SAMPLE_RATE));
    int64_t out = std::min<int64_t>(n, std::lround(outSeconds * SAMPLE_RATE));
    for (int64_t i = 0; i < in; ++i)
        s[size_t(i)] *= float(i) / float(in);
    for (int64_t i = 0; i < out; ++i)
        s[size_t(n - 1 - i)] *= float(i) / float(out);
}

// Sample 0 becomes the old sample n, which followed the new last sample n - 1, so the loop runs
// on. An overlap of half the buffer or more leaves it unchanged.
void CrossfadeLoop(Buffer& buffer, double overlap) {
    std::vector<float>& s = buffer.Samples();
    int64_t m = std::lround(overlap * SAMPLE_RATE);
    int64_t n = buffer.Size() - m;
    if (m <= 0 || n <= m) return;
    for (int64_t i = 0; i < m; ++i) {
        // Equal-power fade: noise stays as loud through the seam as either side.
        double t = double(i) / double(m);
        double a = std::sin(t * 1.5707963), b = std::cos(t * 1.5707963);
        s[size_t(i)] = float(s[size_t(i)] * a + s[size_t(n + i)] * b);
    }
    s.resize(size_t(n));
}

// Dividing by tanh(drive) keeps 1.0 at 1.0 while quieter samples rise. A drive of zero would
// divide zero by zero.
void SoftClip(Buffer& buffer, float drive) {
    for (float& v : buffer.Samples())
        v = std::tanh(v * drive) / std::tanh(drive);
}

void LowPass(Buffer& buffer, const std::function<double(double)>& cutoffAt, double q) {
    Svf filter;
    std::vector<float>& s = buffer.Samples();
    for (size_t i = 0; i < s.size(); ++i) {
        filter.Step(s[i], cutoffAt(double(i) / SAMPLE_RATE), q);
        s[i] = float(filter.low);
    }
}

} // namespace SoundGen
