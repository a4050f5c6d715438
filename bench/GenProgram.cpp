// gen_program MEGABYTES point|nopoint > file: a generated program of about that size.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "CamProgram.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: gen_program MEGABYTES point|nopoint\n");
        return 2;
    }
    const std::size_t megabytes = std::strtoul(argv[1], nullptr, 10);
    const bool withPoint = std::string(argv[2]) == "point";
    // Written in pieces to keep the generator's own memory small.
    constexpr std::size_t kLinesPerPiece = 100000;
    const std::string piece = dotshift::bench::GenerateCamProgram(kLinesPerPiece, withPoint);
    std::size_t written = 0;
    while (written < megabytes * 1000000) {
        std::fwrite(piece.data(), 1, piece.size(), stdout);
        written += piece.size();
    }
    return 0;
}
