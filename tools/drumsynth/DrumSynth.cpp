// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "tools/drumsynth/DrumSynth.h"

#include "tools/drumsynth/SynthConstants.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace orvik {

namespace {

// Computes drum sounds from oscillators, filtered noise and exponential envelopes.
// DrumSynth::render is the way in: it takes the length from sounds(), seeds a Noise for the pad,
// lets one recipe function fill a Buffer of doubles, then scales, fades and quantises it to 16
// bits. Oscillators, filters and noise carry state from sample to sample, so a recipe builds its
// own filters and oscillators and steps them once per sample, in order. Recipes need not mind
// their overall level, since render scales the peak to SYNTH_PEAK.
constexpr double DT = 1.0 / SYNTH_RATE;

// splitmix64 white noise in [-1, 1); one stream per sound, seeded from the
// pad so that changing one sound leaves the others' noise alone.
class Noise {
public:
    explicit Noise(std::uint64_t seed) : state_(seed) {}
    double next() {
        // The unsigned addition is meant to wrap; the state just steps by a constant and the lines
        // below do the mixing.
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        z ^= z >> 31;
        // Keeps the top 53 bits, which a double holds exactly, and divides by 2^53. A value of
        // 2^52 gives 1.0 - 1.0 = 0; the largest stays just below 1.
        return static_cast<double>(z >> 11) * (2.0 / 9007199254740992.0) - 1.0;
    }

private:
    std::uint64_t state_;
};

// A biquad section (RBJ cookbook forms).
class Biquad {
public:
    static Biquad highPass(double freq, double q) { return make(freq, q, 0); }
    static Biquad bandPass(double freq, double q) { return make(freq, q, 1); }
    static Biquad lowPass(double freq, double q) { return make(freq, q, 2); }

    // Call once per sample, even where the envelope is near silence, because the output depends on
    // the two previous inputs and outputs. The older history value must be overwritten first, or
    // x1_ and y1_ would be lost.
    double process(double x) {
        const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
        x2_ = x1_;
        x1_ = x;
        y2_ = y1_;
        y1_ = y;
        return y;
    }

private:
    double b0_ = 0, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;

    // kind is 0 for high-pass, 1 for band-pass, anything else low-pass. q must not be zero, and
    // freq belongs between 0 and half of SYNTH_RATE. Dividing by a0 at the end lets process leave
    // that coefficient out. For a constant input the low-pass gain is 2(1 - c) / 2(1 - c) = 1,
    // while the high-pass terms sum to 0.
    static Biquad make(double freq, double q, int kind) {
        const double w = 2.0 * PI * freq / SYNTH_RATE;
        const double c = std::cos(w);
        const double alpha = std::sin(w) / (2.0 * q);
        const double a0 = 1.0 + alpha;
        Biquad f;
        if (kind == 0) {
            f.b0_ = (1.0 + c) / 2.0;
            f.b1_ = -(1.0 + c);
            f.b2_ = (1.0 + c) / 2.0;
        } else if (kind == 1) {
            f.b0_ = alpha;
            f.b1_ = 0.0;
            f.b2_ = -alpha;
        } else {
            f.b0_ = (1.0 - c) / 2.0;
            f.b1_ = 1.0 - c;
            f.b2_ = (1.0 - c) / 2.0;
        }
        f.a1_ = -2.0 * c;
        f.a2_ = 1.0 - alpha;
        f.b0_ /= a0;
        f.b1_ /= a0;
        f.b2_ /= a0;
        f.a1_ /= a0;
        f.a2_ /= a0;
        return f;
    }
};

// Envelope that is 1 at t = 0, about 0.37 at t = tau and about 0.05 at 3 tau. Before zero it is
// silent; the bare exponential would exceed 1 there.
double decay(double t, double tau) {
    return t < 0.0 ? 0.0 : std::exp(-t / tau);
}

// A sine whose frequency glides from start + sweep down to start, the body of
// kicks, toms and congas.
class SweptSine {
public:
    SweptSine(double base, double sweep, double tau) : base_(base), sweep_(sweep), tau_(tau) {}
    // Adds up phase instead of computing sin(2 * PI * f * t), so the wave stays continuous while
    // the frequency moves. The kick's 46 + 120 starts at 166 Hz and has fallen to about 90 Hz
    // after 0.03 s. The phase advances by one sample per call, whatever t is.
    double next(double t) {
        const double v = std::sin(phase_);
        phase_ += 2.0 * PI * (base_ + sweep_ * decay(t, tau_)) * DT;
        return v;
    }

private:
    double base_, sweep_, tau_;
    double phase_ = 0.0;
};

// Six detuned square waves at inharmonic ratios: the metallic core of hats
// and cymbals.
class MetalBank {
public:
    explicit MetalBank(double scale) {
        // These are frequencies in Hz at scale 1. The tambourine's scale of 11 moves 205.3 to
        // 2258.3 Hz.
        const double ratios[6] = {205.3, 304.4, 369.6, 522.7, 540.0, 800.0};
        for (int i = 0; i < 6; ++i) {
            freq_[i] = ratios[i] * scale;
        }
    }
    double next() {
        double sum = 0.0;
        for (int i = 0; i < 6; ++i) {
            phase_[i] += freq_[i] * DT;
            // Phase counts cycles and is wrapped into [0, 1), so the first half of a cycle gives
            // +1 and the second -1. Dividing the sum by 6 keeps the result within [-1, 1].
            phase_[i] -= std::floor(phase_[i]);
            sum += phase_[i] < 0.5 ? 1.0 : -1.0;
        }
        return sum / 6.0;
    }

private:
    double freq_[6] = {};
    double phase_[6] = {};
};

using Buffer = std::vector<double>;

Buffer kick(std::size_t n, Noise& noise) {
    Buffer out(n);
    SweptSine body(46.0, 120.0, 0.03);
    Biquad click = Biquad::lowPass(3000.0, 0.7);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) * DT;
        const double v =
            body.next(t) * decay(t, 0.28) + 0.35 * click.process(noise.next()) * decay(t, 0.003);
        // tanh rounds off the peaks and adds harmonics, which thickens the low body. The factor
        // sets how hard it is driven.
        out[i] = std::tanh(1.8 * v);
    }
    return out;
}

Buffer rim(std::size_t n, Noise& noise) {
    Buffer out(n);
    Biquad band = Biquad::bandPass(2200.0, 3.0);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) * DT;
        const double tone =
            0.6 * std::sin(2.0 * PI * 1720.0 * t) + 0.4 * std::sin(2.0 * PI * 515.0 * t);
        out[i] = tone * decay(t, 0.011) + 1.5 * band.process(noise.next()) * decay(t, 0.005);
    }
    return out;
}

Buffer snare(std::size_t n, Noise& noise) {
    Buffer out(n);
    SweptSine head(180.0, 60.0, 0.02);
    Biquad hp = Biquad::highPass(1400.0, 0.7);
    Biquad lp = Biquad::lowPass(9000.0, 0.7);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) * DT;
        const double tone = head.next(t) + 0.4 * std::sin(2.0 * PI * 330.0 * t);
        const double wires = lp.process(hp.process(noise.next()));
        // The noise decays more slowly than the tone, so the wires ring on after the head.
        out[i] = 0.7 * tone * decay(t, 0.055) + 0.9 * wires * decay(t, 0.10);
    }
    return out;
}

Buffer clap(std::size_t n, Noise& noise) {
    Buffer out(n);
    Biquad band = Biquad::bandPass(1150.0, 1.4);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) * DT;
        // Three hands a few milliseconds apart, then the room.
        double env = 0.0;
        // Takes the largest burst, not the sum, so overlapping claps do not pile up. At 0.011 s
        // the first has dropped to about 0.09 when the second restarts the envelope at 1.
        for (double start : {0.0, 0.011, 0.023}) {
            env = std::max(env, t >= start ? decay(t - start, 0.0045) : 0.0);
        }
        env = std::max(env, 0.55 * decay(t - 0.032, 0.11) * (t >= 0.032 ? 1.0 : 0.0));
        out[i] = band.process(noise.next()) * env;
    }
    return out;
}

Buffer tambourine(std::size_t n, Noise& noise) {
    Buffer out(n);
    Biquad hp = Biquad::highPass(6500.0, 0.8);
    MetalBank jingles(11.0);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) * DT;
        double env = 0.0;
        for (double start : {0.0, 0.021, 0.047}) {
            // Here the hits do add up: at 0.021 s the first still stands at about 0.66, so the
            // envelope jumps to about 1.66 before the overall decay.
            env += t >= start ? decay(t - start, 0.05) : 0.0;
        }
        out[i] = hp.process(0.6 * noise.next() + 0.5 * jingles.next()) * env * decay(t, 0.12);
    }
    return out;
}

Buffer tom(std::size_t n, Noise& noise, double base, double sweep, double tau) {
    Buffer out(n);
    SweptSine body(base, sweep, 0.07);
    // The stick noise follows the drum's pitch: a base of 82 Hz centres it at 656 Hz.
    Biquad stick = Biquad::bandPass(base * 8.0, 1.0);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) * DT;
        const double v =
            body.next(t) * decay(t, tau) + 0.25 * stick.process(noise.next()) * decay(t, 0.006);
        out[i] = std::tanh(1.3 * v);
    }
    return out;
}

// Closed and open hats differ in tau and in the length from sounds(). At 0.26 over 0.8 s the open
// one is still at about 0.05 when it ends, so it relies on the fade in render.
Buffer hat(std::size_t n, Noise& noise, double tau) {
    Buffer out(n);
    MetalBank metal(1.0);
    Biquad band = Biquad::bandPass(10000.0, 1.2);
    Biquad hp = Biquad::highPass(7000.0, 0.7);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) * DT;
        const double v = hp.process(band.process(metal.next() + 0.4 * noise.next()));
        out[i] = v * decay(t, tau);
    }
    return out;
}

Buffer shaker(std::size_t n, Noise& noise) {
    Buffer out(n);
    Biquad hp = Biquad::highPass(5000.0, 0.7);
    Biquad lp = Biquad::lowPass(12000.0, 0.7);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) * DT;
        const double rise = std::min(1.0, t / 0.035); // beads travelling before they hit
        // The fall starts from 1 at the moment the rise reaches 1, so the envelope has no step at
        // 0.035 s.
        const double fall = t < 0.035 ? 1.0 : decay(t - 0.035, 0.045);
        out[i] = lp.process(hp.process(noise.next())) * rise * fall;
    }
    return out;
}

Buffer conga(std::size_t n, Noise& noise) {
    Buffer out(n);
    SweptSine skin(330.0, 90.0, 0.012);
    Biquad slap = Biquad::bandPass(2500.0, 1.5);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) * DT;
        out[i] =
            skin.next(t) * decay(t, 0.085) + 0.3 * slap.process(noise.next()) * decay(t, 0.004);
    }
    return out;
}

Buffer cowbell(std::size_t n, Noise&) {
    Buffer out(n);
    Biquad band = Biquad::bandPass(800.0, 1.8);
    double p1 = 0.0;
    double p2 = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) * DT;
        p1 += 540.0 * DT;
        p2 += 800.0 * DT;
        p1 -= std::floor(p1);
        p2 -= std::floor(p2);
        const double tone = (p1 < 0.5 ? 1.0 : -1.0) + (p2 < 0.5 ? 1.0 : -1.0);
        // The two weights sum to 1 at the strike. By 0.06 s the short part is down to about 0.01
        // and the long one, about 0.26, carries the ring.
        out[i] = band.process(tone) * (0.6 * decay(t, 0.015) + 0.4 * decay(t, 0.14));
    }
    return out;
}

Buffer cymbal(std::size_t n, Noise& noise, double tau, double bell) {
    Buffer out(n);
    MetalBank metal(1.9);
    Biquad hp = Biquad::highPass(4000.0, 0.7);
    Biquad band = Biquad::bandPass(8000.0, 0.8);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) * DT;
        const double wash = hp.process(0.7 * noise.next() + 0.6 * metal.next());
        const double ping = std::sin(2.0 * PI * 3120.0 * t) +
                            0.7 * std::sin(2.0 * PI * 4370.0 * t) +
                            0.5 * std::sin(2.0 * PI * 5230.0 * t);
        // bell sets how much of the clear ping stands out of the wash: 0.3 for pad 14 gives 0.045,
        // 1.0 for pad 16 gives 0.15.
        out[i] = band.process(wash) * decay(t, tau) + bell * 0.15 * ping * decay(t, tau * 0.8);
    }
    return out;
}

Buffer clave(std::size_t n, Noise&) {
    Buffer out(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) * DT;
        out[i] = (std::sin(2.0 * PI * 2480.0 * t) + 0.2 * std::sin(2.0 * PI * 4960.0 * t)) *
                 decay(t, 0.018);
    }
    return out;
}

} // namespace

// Built on the first call and shared afterwards. Entries must stay in pad order from 1 without
// gaps, because render picks them by position, pad - 1.
const std::vector<DrumSynth::Sound>& DrumSynth::sounds() {
    // General MIDI drum notes where ORVIK's range allows: kick 36, snare 38,
    // closed hat 42, open hat 46, crash 49, ride 51, toms 41/43/45.
    static const std::vector<Sound> list = {
        {1, "kick.wav", 0.6},        {2, "rim.aif", 0.1},         {3, "snare.wav", 0.35},
        {4, "clap.wav", 0.45},       {5, "tambourine.aif", 0.35}, {6, "low-tom.wav", 0.7},
        {7, "closed-hat.wav", 0.12}, {8, "mid-tom.wav", 0.6},     {9, "shaker.wav", 0.2},
        {10, "high-tom.wav", 0.5},   {11, "open-hat.wav", 0.8},   {12, "conga.aif", 0.35},
        {13, "cowbell.aif", 0.4},    {14, "crash.wav", 1.5},      {15, "clave.wav", 0.12},
        {16, "ride.wav", 1.4},
    };
    return list;
}

// Repeatable: the noise seed depends on the pad alone, so a pad gives the same samples on each
// call. Pads outside the list throw std::out_of_range.
std::vector<std::int16_t> DrumSynth::render(int pad) {
    const auto& list = sounds();
    if (pad < 1 || pad > static_cast<int>(list.size())) {
        throw std::out_of_range("no drum sound for pad " + std::to_string(pad));
    }
    const Sound& s = list[static_cast<std::size_t>(pad - 1)];
    const std::size_t n = static_cast<std::size_t>(std::lround(s.seconds * SYNTH_RATE));
    Noise noise(SYNTH_NOISE_SEED + static_cast<std::uint64_t>(pad));

    Buffer b;
    // Must match the list in sounds(): a pad added there without a case here would get the ride
    // from the default branch.
    switch (pad) {
    case 1:
        b = kick(n, noise);
        break;
    case 2:
        b = rim(n, noise);
        break;
    case 3:
        b = snare(n, noise);
        break;
    case 4:
        b = clap(n, noise);
        break;
    case 5:
        b = tambourine(n, noise);
        break;
    case 6:
        b = tom(n, noise, 82.0, 45.0, 0.22);
        break;
    case 7:
        b = hat(n, noise, 0.022);
        break;
    case 8:
        b = tom(n, noise, 118.0, 55.0, 0.18);
        break;
    case 9:
        b = shaker(n, noise);
        break;
    case 10:
        b = tom(n, noise, 165.0, 65.0, 0.15);
        break;
    case 11:
        b = hat(n, noise, 0.26);
        break;
    case 12:
        b = conga(n, noise);
        break;
    case 13:
        b = cowbell(n, noise);
        break;
    case 14:
        b = cymbal(n, noise, 0.55, 0.3);
        break;
    case 15:
        b = clave(n, noise);
        break;
    default:
        b = cymbal(n, noise, 0.6, 1.0);
        break;
    }

    // Normalise, fade the last few milliseconds, quantise.
    double peak = 0.0;
    for (double v : b) {
        peak = std::max(peak, std::fabs(v));
    }
    // A silent or empty buffer has peak 0 and gets gain 0 instead of a division by zero.
    const double gain = peak > 0.0 ? SYNTH_PEAK / peak : 0.0;
    const std::size_t fade = static_cast<std::size_t>(SYNTH_FADE_SECONDS * SYNTH_RATE);
    std::vector<std::int16_t> out(n);
    for (std::size_t i = 0; i < n; ++i) {
        double v = b[i] * gain;
        // Written as a sum because n - fade would wrap round for a sound shorter than the fade.
        // With n = 1000 and fade = 100, sample 900 is scaled by 99/100 and sample 999 by 0. A fade
        // of 0 never enters the branch, so nothing is divided by zero.
        if (i + fade >= n) {
            v *= static_cast<double>(n - 1 - i) / static_cast<double>(fade);
        }
        // Rounds and limits before narrowing, as a larger value would not fit 16 bits. The limits
        // are long to match lround, since std::clamp needs one common type.
        out[i] = static_cast<std::int16_t>(std::clamp(std::lround(v * 32767.0), -32767L, 32767L));
    }
    return out;
}

} // namespace orvik
