/*
 * Builds a synthetic milling program as one string: six fixed header lines, then numbered blocks
 * whose form and values come from a generator with a fixed seed. One draw picks the block's form,
 * and later draws fill its words through a shared formatter. The notation never influences a draw,
 * so both notations describe the same moves.
 */
#include "CamProgram.h"

#include <cstdint>

namespace dotshift::bench {

namespace {

// Deterministic, so that every run times the same text.
struct Lcg {
    std::uint64_t state = 88172645463325252ULL;
    std::uint32_t Next(std::uint32_t bound)
    {
        // Takes the high bits, because the low bits of such a generator repeat with short periods;
        // bound must not be zero.
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<std::uint32_t>((state >> 33) % bound);
    }
};

void AppendCoordinate(std::string& out, char letter, std::int64_t micro, bool withPoint)
{
    out += letter;
    // The sign goes out first: -45 / 1000 is 0 and would lose it.
    if (micro < 0) {
        out += '-';
        micro = -micro;
    }
    const std::string whole = std::to_string(micro / 1000);
    // Adding 1000 keeps leading zeros: 12045 gives 1045, then "045", so X12.045.
    const std::string frac = std::to_string(1000 + micro % 1000).substr(1);
    if (withPoint) {
        out += whole;
        out += '.';
        out += frac;
    } else if (micro / 1000 == 0) {
        // Below 1000 no padding is wanted: 45 becomes X45, not X045.
        out += std::to_string(micro % 1000);
    } else {
        out += whole;
        out += frac;
    }
}

}  // namespace

std::string GenerateCamProgram(std::size_t lines, bool withPoint)
{
    std::string out;
    out.reserve(lines * 32);
    Lcg rng;
    out += "%\r\nO1000\r\n(GENERATED CAM PROGRAM)\r\nG90 G54 G17 G21\r\nT1 M06\r\nS12000 M03\r\n";
    std::size_t written = 6;
    for (std::size_t n = 10; written < lines; ++written, n += 10) {
        out += 'N';
        out += std::to_string(n % 100000);
        const std::uint32_t kind = rng.Next(10);
        out += kind == 0 ? " G02 " : " G01 ";
        AppendCoordinate(out, 'X', static_cast<std::int64_t>(rng.Next(400000)) - 200000, withPoint);
        out += ' ';
        AppendCoordinate(out, 'Y', static_cast<std::int64_t>(rng.Next(300000)) - 150000, withPoint);
        if (kind < 4) {
            out += ' ';
            AppendCoordinate(out, 'Z', -static_cast<std::int64_t>(rng.Next(20000)), withPoint);
        }
        if (kind == 0) {
            out += ' ';
            AppendCoordinate(out, 'R', static_cast<std::int64_t>(rng.Next(50000)) + 500, withPoint);
        }
        if (kind == 9) {
            out += withPoint ? " F1200." : " F1200000";
        }
        out += "\r\n";
    }
    return out;
}

}  // namespace dotshift::bench
