/*
 * Sorts the bytes of a line into one bit mask per kind, 64 bytes to a block, and then derives the
 * comment mask from the bracket masks. There are two ways to fill the masks: a walk over single
 * bytes, and an SSE2 reading of sixteen at a time that corrects CP932 pairs afterwards. Both
 * finish with the same comment pass. Where SSE2 is not available, Read falls back to the walk.
 */
#include "engine/LineBytes.h"

#include "engine/Cp932Chars.h"
#include "engine/LinePart.h"

namespace dotshift {

void LineBytes::ReadByteByByte(std::string_view line, TextEncoding encoding)
{
    line_ = line;
    const std::size_t n = line.size();
    // Rounds up to whole blocks: 64 bytes need one, 65 need two, and an empty line has none.
    blocks_.assign((n + 63) / 64, Block{});
    const bool cp932 = encoding == TextEncoding::Cp932;
    for (std::size_t i = 0; i < n; ++i) {
        const auto byte = static_cast<unsigned char>(line[i]);
        MaskOf(kByteKinds[byte], i / 64) |= 1ULL << (i % 64);
        if (cp932 && i + 1 < n && IsCp932LeadByte(byte) &&
            IsCp932TrailByte(static_cast<unsigned char>(line[i + 1]))) {
            // Stepping over the second byte keeps it from being read as a bracket, a letter or the
            // lead of another pair.
            ++i;
            MaskOf(kSecondByte, i / 64) |= 1ULL << (i % 64);
        }
    }
    MarkComments();
}

// Goes through the brackets in order and carries inComment from block to block. A "(" inside a
// comment and a ")" outside one have no effect.
void LineBytes::MarkComments()
{
    bool inComment = false;
    for (std::size_t block = 0; block < blocks_.size(); ++block) {
        Block& b = blocks_[block];
        std::uint64_t opens = b.masks[KindIndex(kOpenParenByte)];
        std::uint64_t closes = b.masks[KindIndex(kCloseParenByte)];
        b.comment = inComment ? ~0ULL : 0;
        if (opens == 0 && closes == 0) {
            continue;
        }
        // From one bracket to the other: the bits from the first "(" up to and with its ")".
        std::size_t from = 0;
        for (;;) {
            if (!inComment) {
                const std::uint64_t open = opens & ~BitsBelow(from);
                if (open == 0) {
                    break;
                }
                from = static_cast<std::size_t>(std::countr_zero(open));
                inComment = true;
                // Marks everything from the "(" to the block's end, to be trimmed once a ")" turns
                // up. For "X(A)Y" this sets bits 1 and up, and the trim to BitsBelow(4) leaves
                // bits 1 to 3.
                b.comment |= ~BitsBelow(from);
            }
            const std::uint64_t close = closes & ~BitsBelow(from);
            if (close == 0) {
                break;
            }
            const auto at = static_cast<std::size_t>(std::countr_zero(close));
            b.comment &= BitsBelow(at + 1);
            inComment = false;
            from = at + 1;
            if (from == 64) {
                break;
            }
        }
    }
    // None past the line's end.
    if (!blocks_.empty()) {
        // A comment left open fills its block to bit 63; in a line of 70 bytes the second block
        // keeps only its lowest 6 bits.
        blocks_.back().comment &= BitsBelow(line_.size() - (blocks_.size() - 1) * 64);
    }
}

void LineBytes::MarkSecondBytes(std::string_view line)
{
    // Only bytes >= 0x80 lead a pair: the walk jumps from one to the next.
    const std::size_t n = line.size();
    // Second bytes may themselves be >= 0x80 and look like leads. In 82 A0 82 A0 the first pair
    // sets this to 2, so the A0 at 1 is passed over. The check is needed because `high` is a copy
    // that does not see the bits cleared below.
    std::size_t next = 0;  // the first byte not yet taken by a pair
    for (std::size_t block = 0; block < blocks_.size(); ++block) {
        std::uint64_t high = blocks_[block].masks[KindIndex(kBeyondAsciiByte)];
        for (; high != 0; high &= high - 1) {
            const std::size_t i = block * 64 + static_cast<std::size_t>(std::countr_zero(high));
            if (i < next || i + 1 >= n || !IsCp932LeadByte(static_cast<unsigned char>(line[i])) ||
                !IsCp932TrailByte(static_cast<unsigned char>(line[i + 1]))) {
                continue;
            }
            const std::size_t second = i + 1;
            const std::uint64_t bit = 1ULL << (second % 64);
            // The byte leaves the kind it has on its own: in 83 5B the second byte would otherwise
            // stay a "[". It may lie in the block after its lead's.
            MaskOf(kByteKinds[static_cast<unsigned char>(line[second])], second / 64) &= ~bit;
            MaskOf(kSecondByte, second / 64) |= bit;
            next = second + 1;
        }
    }
}

#if defined(__SSE2__)
void LineBytes::Read(std::string_view line, TextEncoding encoding)
{
    line_ = line;
    const std::size_t n = line.size();
    const std::size_t blocks = (n + 63) / 64;
    blocks_.resize(blocks);
    bool anyHigh = false;
    for (std::size_t block = 0; block < blocks; ++block) {
        Block& b = blocks_[block];
        // resize keeps blocks from an earlier line, and the masks below are only ever added to, so
        // they must start from zero.
        b.masks = {};
        for (std::size_t part = 0; part < 4; ++part) {
            const std::size_t at = block * 64 + part * 16;
            if (at >= n) {
                break;
            }
            const LinePart loaded = LoadLinePart(line, at);
            const __m128i v = loaded.bytes;
            const unsigned drop = loaded.drop;
            // Bytes read twice at the line's end set the same bits again.
            const auto bits = [drop, shift = part * 16](__m128i mask) {
                // The right shift discards the bits of the first `drop` bytes loaded, so that the
                // lowest bit left stands for line[at].
                return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(mask)) >>
                                                  drop)
                       << shift;
            };
            const auto is = [&v](char c) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(c)); };
            const auto between = [&v](char low, char highest) {
                // These comparisons are signed: bytes >= 0x80 count as negative and fail the lower
                // bound, so they never pass as letters or digits.
                return _mm_and_si128(
                    _mm_cmpgt_epi8(v, _mm_set1_epi8(static_cast<char>(low - 1))),
                    _mm_cmpgt_epi8(_mm_set1_epi8(static_cast<char>(highest + 1)), v));
            };
            // The same bytes KindOfByte names.
            b.masks[KindIndex(kLetterByte)] |= bits(between('A', 'Z'));
            b.masks[KindIndex(kDigitByte)] |= bits(between('0', '9'));
            b.masks[KindIndex(kSignByte)] |= bits(is('-'));
            b.masks[KindIndex(kPointByte)] |= bits(is('.'));
            b.masks[KindIndex(kBlankByte)] |= bits(is(' '));
            b.masks[KindIndex(kOpenParenByte)] |= bits(is('('));
            b.masks[KindIndex(kCloseParenByte)] |= bits(is(')'));
            b.masks[KindIndex(kOpenSquareByte)] |= bits(is('['));
            b.masks[KindIndex(kCloseSquareByte)] |= bits(is(']'));
            b.masks[KindIndex(kMacroMarkByte)] |= bits(_mm_or_si128(is('#'), is('=')));
            // movemask collects the top bit of each byte, which is set exactly for bytes >= 0x80,
            // so no comparison is needed.
            b.masks[KindIndex(kBeyondAsciiByte)] |= bits(v);
        }
        std::uint64_t named = 0;
        for (const std::uint64_t mask : b.masks) {
            named |= mask;
        }
        // What no mask has claimed is other ASCII. The limit keeps positions past the line's end
        // from counting as bytes of this kind.
        b.masks[KindIndex(kOtherByte)] = ~named & BitsBelow(n - block * 64);
        anyHigh |= b.masks[KindIndex(kBeyondAsciiByte)] != 0;
    }
    // Pairs exist only in CP932 and start with a high byte, so other lines skip the second pass.
    if (anyHigh && encoding == TextEncoding::Cp932) {
        MarkSecondBytes(line);
    }
    MarkComments();
}
#else
void LineBytes::Read(std::string_view line, TextEncoding encoding)
{
    ReadByteByByte(line, encoding);
}
#endif

bool LineBytes::Any(std::uint32_t kinds) const noexcept
{
    for (std::size_t block = 0; block < blocks_.size(); ++block) {
        if (Mask(kinds, block) != 0) {
            return true;
        }
    }
    return false;
}

// `at` must lie within the line, as the block is looked up unchecked. A byte has one kind, so the
// first mask with its bit set is the answer.
std::uint32_t LineBytes::KindAt(std::size_t at) const noexcept
{
    const Block& b = blocks_[at / 64];
    for (std::size_t k = 0; k < kByteKindCount; ++k) {
        if ((b.masks[k] >> (at % 64)) & 1) {
            return 1U << k;
        }
    }
    return 0;
}

}  // namespace dotshift
