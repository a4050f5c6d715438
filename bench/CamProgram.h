#pragma once

#include <cstddef>
#include <string>

namespace dotshift::bench {

// A CAM-like milling program of `lines` lines (about 30 bytes each, CR LF breaks): a header,
// then G01/G02 moves with X/Y/Z/F words. withPoint: numbers written with a point (X12.345), as
// a program that is to be converted into increments; otherwise in increments (X12345).
std::string GenerateCamProgram(std::size_t lines, bool withPoint);

}  // namespace dotshift::bench
