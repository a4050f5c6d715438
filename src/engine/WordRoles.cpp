#include "engine/WordRoles.h"

#include <iterator>

#include "engine/Cp932Chars.h"

namespace dotshift {

namespace {

using codes::kG10, codes::kG32, codes::kG51, codes::kG65, codes::kG66, codes::kG68, codes::kG70,
    codes::kG71, codes::kG72, codes::kG73, codes::kG74, codes::kG75, codes::kG76, codes::kG81To89,
    codes::kG92, codes::kM97, codes::kM98, codes::kM99;
constexpr auto kCount = WarningKind::Count;
constexpr auto kSequence = WarningKind::Sequence;
constexpr auto kIncrementsOnly = WarningKind::IncrementsOnly;

// The table of word roles, one reading a row. Rows are read in order and the first that fits a
// word gives its role, so a more specific row comes before a general one. A row fits a word when
// the machine reads it, the line holds one of its codes and the block has its shape: a word of
// each group of `with`, none of `without`. A lathe's G73 (U W R, or P Q U W F) and a mill's
// G73 (X Y Z R Q F) are told apart by their shapes only.
constexpr WordRole kWordRoles[] = {
    // Control manuals of the common family: L on G10 selects the data (L2 work offsets, L10-L13
    // tool offsets, L50 parameters). One Taiwanese control reads it as a tool length instead.
    {kReadOnBoth, kG10, "L", "", "", kCount, "data input (G10)",
     "L selects the kind of data (L2 work offsets, L50 parameters)", "データ設定 (G10)",
     "L はデータの種類 (L2 ワーク座標系、L50 パラメータなど) です"},
    // Lathe manual of the common family (16i/18i-TB): Q on G10 is the imaginary tool nose.
    {kReadOnLathes, kG10, "Q", "", "Y", kCount, "tool offset input on a lathe (G10)",
     "Q is the imaginary tool nose number", "旋盤の工具補正設定 (G10)", "Q は仮想刃先番号です"},
    // Subprogram chapters of machining-centre manuals and training pages: "an Lnn count calls
    // nn times". A point on it is an alarm on some controls, cut off silently on others.
    {kReadOnBoth, kM98 | kM97, "L", "", "", kCount, "subprogram call (M98/M97)",
     "L is the repeat count", "サブプログラム呼び出し (M98/M97)", "L は繰り返し回数です"},
    {kReadOnBoth, kM98, "P", "", "", kSequence, "subprogram call (M98)", "P is the program number",
     "サブプログラム呼び出し (M98)", "P はプログラム番号です"},
    {kReadOnBoth, kM98, "Q", "", "", kSequence, "subprogram call (M98)",
     "Q is the sequence number to start at", "サブプログラム呼び出し (M98)",
     "Q は開始するシーケンス番号です"},
    {kReadOnBoth, kM97, "P", "", "", kSequence, "local subprogram call (M97)",
     "P is the sequence number to call", "ローカルサブプログラム呼び出し (M97)",
     "P は呼び出すシーケンス番号です"},
    {kReadOnBoth, kM99, "P", "", "", kSequence, "return from a subprogram (M99)",
     "P is the sequence number to return to", "サブプログラム終了 (M99)",
     "P は戻り先のシーケンス番号です"},
    // Custom macro chapter of the common family (16i/18i): G65 P program, L repeat count.
    {kReadOnBoth, kG65 | kG66, "L", "", "", kCount, "macro call (G65/G66)", "L is the repeat count",
     "マクロ呼び出し (G65/G66)", "L は繰り返し回数です"},
    {kReadOnBoth, kG65 | kG66, "P", "", "", kSequence, "macro call (G65/G66)",
     "P is the program number", "マクロ呼び出し (G65/G66)", "P はプログラム番号です"},
    // Lathe multiple repetitive cycles (a lathe ISO manual; lathe CAM posts write P and Q from
    // the toolpath's sequence numbers): P and Q name the first and last block of the shape.
    {kReadOnLathes, kG70 | kG71 | kG72 | kG73, "PQ", "P Q", "XYZ", kSequence,
     "lathe cycle (G70-G73, block with P and Q)",
     "P and Q are the first and last sequence numbers of the shape",
     "旋盤の複合形固定サイクル (G70～G73、P と Q のブロック)",
     "P と Q は形状の最初と最後のシーケンス番号です"},
    // A lathe control manual's table of G-code arguments: R in the first block of G73 counts the
    // divisions.
    {kReadOnLathes, kG73, "R", "", "XYZPQ", kCount,
     "lathe pattern repeating cycle (G73, first block)", "R is the number of divisions",
     "旋盤の閉ループ切削サイクル (G73、1 ブロック目)", "R は分割回数です"},
    // Lathe threading cycle G76, two-block form: the control reads P and Q in increments only,
    // without a point (a lathe control's manual: "integer µm"; a lathe CAM post writes them
    // scaled by 1000, without a point). The one-block form of another family reads Q as the
    // thread start angle, also without a point.
    {kReadOnLathes, kG76, "PQ", "", "XUYZW", kIncrementsOnly,
     "lathe threading cycle (G76, first block)",
     "P holds passes, chamfer and angle as digits; Q is the minimum depth of cut, in increments",
     "旋盤の複合形ねじ切りサイクル (G76、1 ブロック目)",
     "P は仕上げ回数・面取り量・角度を並べた数字、Q "
     "は最小切り込み量で、どちらも最小設定単位の整数です"},
    {kReadOnLathes, kG76, "PQ", "XU ZW", "Y", kIncrementsOnly,
     "lathe threading cycle (G76, second block)",
     "P is the thread height and Q the first depth of cut, in increments",
     "旋盤の複合形ねじ切りサイクル (G76、2 ブロック目)",
     "P はねじ山の高さ、Q は 1 回目の切り込み量で、どちらも最小設定単位の整数です"},
    // Lathe peck drilling and grooving G74/G75: P and Q are the step and the depth of cut, in
    // increments (training pages; real programs write "G74 Z-13.5 Q6000 F.12"). A mill's G74
    // (left-hand tapping) has Y, K or an R level and no P with Q.
    {kReadOnLathes, kG74 | kG75, "PQ", "", "YKR", kIncrementsOnly, "lathe peck cycle (G74/G75)",
     "P is the step and Q the depth of cut, in increments",
     "旋盤の端面・外径溝入れサイクル (G74/G75)",
     "P は移動量、Q は切り込み量で、どちらも最小設定単位の整数です"},
    {kReadOnLathes, kG74 | kG75, "PQ", "P Q", "YK", kIncrementsOnly, "lathe peck cycle (G74/G75)",
     "P is the step and Q the depth of cut, in increments",
     "旋盤の端面・外径溝入れサイクル (G74/G75)",
     "P は移動量、Q は切り込み量で、どちらも最小設定単位の整数です"},
    // Thread start angle on G32/G92 of a lathe, in 0.001 degree without a point (a lathe CAM
    // post's G92 Q output; a lathe manual: "do not use a decimal point"). A mill's G92 (setting
    // a zero) has no Q.
    {kReadOnLathes, kG32 | kG92, "Q", "", "Y", kIncrementsOnly, "lathe thread cutting (G32/G92)",
     "Q is the thread start angle in 0.001 degree", "旋盤のねじ切り (G32/G92)",
     "Q はねじ切り開始角度 (0.001 度単位の整数) です"},
    // Canned cycles of machining centres (manuals of the common family, 0i/16/18): K is the
    // repeat count; one family reads L instead, and another reads K on G73/G83 as a minimum
    // depth (a length). A lathe's G73, G74 and G76 have other shapes (rows above).
    {kReadOnBoth, kG81To89, "KL", "", "", kCount, "drilling cycle (G81-G89)",
     "K and L are the repeat count", "穴あけ固定サイクル (G81～G89)", "K と L は繰り返し回数です"},
    {kReadOnMills, kG73, "KL", "XYZ", "", kCount, "mill peck drilling cycle (G73)",
     "K and L are the repeat count", "マシニングセンタの高速深穴あけサイクル (G73)",
     "K と L は繰り返し回数です"},
    {kReadOnMills, kG74, "KL", "", "", kCount, "mill tapping cycle (G74)",
     "K and L are the repeat count", "マシニングセンタの逆タップサイクル (G74)",
     "K と L は繰り返し回数です"},
    {kReadOnMills, kG76, "KL", "Y", "", kCount, "mill fine boring cycle (G76)",
     "K and L are the repeat count", "マシニングセンタのファインボーリングサイクル (G76)",
     "K と L は繰り返し回数です"},
    {kReadOnMills, kG76, "KL", "Z", "XUW", kCount, "mill fine boring cycle (G76)",
     "K and L are the repeat count", "マシニングセンタのファインボーリングサイクル (G76)",
     "K と L は繰り返し回数です"},
    // Scaling G51 (machining-centre manuals of two families): I, J, K and P are scale factors in
    // 0.001 or 0.00001 by a parameter, written with a point only after G51; X Y Z are the centre.
    {kReadOnBoth, kG51, "IJKP", "", "", WarningKind::Scale, "scaling (G51)",
     "I, J, K and P are scale factors (in 0.001 or 0.00001, set by a parameter)",
     "スケーリング (G51)", "I、J、K、P は倍率です (単位 0.001 か 0.00001、パラメータで決まります)"},
    // Coordinate rotation G68: R is an angle, whose increment may be finer than a length's.
    {kReadOnBoth, kG68, "R", "", "", WarningKind::Angle, "coordinate rotation (G68)",
     "R is the rotation angle, whose increment may differ from a length's", "座標回転 (G68)",
     "R は回転角度で、その最小設定単位は長さと異なることがあります"},
    // Custom macro chapter (16i/18i): an argument sets a variable; a bare argument is taken in
    // the address's least increment, which need not be the conversion's. P and L are above.
    {kReadOnBoth, kG65 | kG66, "ABCDEFHIJKMQRSTUVWXYZ", "", "", WarningKind::MacroCall,
     "macro call (G65/G66)", "the argument sets a macro variable", "マクロ呼び出し (G65/G66)",
     "引数はマクロ変数の値になります"},
};

// Between G10 L50 and G11 the words are parameter numbers, values and bit patterns (a
// parameter-input example: "N1322 P3 R4500", "N3404 R00000100").
constexpr WordRole kParameterInput = {kReadOnBoth,
                                      kG10,
                                      "",
                                      "",
                                      "",
                                      WarningKind::Parameter,
                                      "parameter input (G10 L50 to G11)",
                                      "the words are parameter numbers, values and bit patterns",
                                      "パラメータ入力 (G10 L50～G11)",
                                      "語はパラメータ番号、値、ビットの並びです"};

// The L codes of G10 that start parameter input. L50 is the common family's (its manuals);
// another family uses another code: add it here with its source.
constexpr int kParameterInputLCodes[] = {50};

constexpr std::uint32_t MakeRoleCodes()
{
    std::uint32_t all = 0;
    for (const auto& role : kWordRoles) {
        all |= role.codes;
    }
    return all;
}
constexpr std::uint32_t kRoleCodes = MakeRoleCodes();

constexpr std::uint32_t LetterBit(char letter)
{
    return letter >= 'A' && letter <= 'Z' ? 1U << (letter - 'A') : 0;
}

constexpr std::uint32_t LetterBits(std::string_view letters)
{
    std::uint32_t bits = 0;
    for (const char letter : letters) {
        bits |= LetterBit(letter);
    }
    return bits;
}

// Whether a block with the words `letters` has the row's shape.
bool HasShape(const WordRole& role, std::uint32_t letters)
{
    if ((letters & LetterBits(role.without)) != 0) {
        return false;
    }
    std::string_view with = role.with;
    while (!with.empty()) {
        const std::size_t blank = with.find(' ');
        if ((letters & LetterBits(with.substr(0, blank))) == 0) {
            return false;
        }
        with = blank == std::string_view::npos ? std::string_view() : with.substr(blank + 1);
    }
    return true;
}

std::uint8_t MachinesReading(MachineKind machine)
{
    switch (machine) {
        case MachineKind::Mill:
            return kReadOnMills;
        case MachineKind::Lathe:
            return kReadOnLathes;
        case MachineKind::Generic:
            break;
    }
    return kReadOnBoth;
}

bool IsLetter(unsigned char c)
{
    return c >= 'A' && c <= 'Z';
}

// Calls visit(at) for each byte of `line` outside "( )" comments that is not part of a CP932
// double-byte character; a comment without its ")" runs to the line's end.
template <class Visit>
void ForEachOutsideComments(std::string_view line, TextEncoding encoding, Visit&& visit)
{
    const bool cp932 = encoding == TextEncoding::Cp932;
    const std::size_t n = line.size();
    for (std::size_t at = 0; at < n; ++at) {
        const auto c = static_cast<unsigned char>(line[at]);
        if (c == '(') {
            const std::size_t close = line.find(')', at + 1);
            if (close == std::string_view::npos) {
                return;
            }
            at = close;
        } else if (cp932 && IsCp932LeadByte(c) && at + 1 < n &&
                   IsCp932TrailByte(static_cast<unsigned char>(line[at + 1]))) {
            ++at;
        } else {
            visit(at);
        }
    }
}

// Whether the letter at `at` stands alone: no letter before or after it.
bool IsWordLetter(std::string_view line, std::size_t at)
{
    const auto c = [&](std::size_t i) { return static_cast<unsigned char>(line[i]); };
    return IsLetter(c(at)) && (at == 0 || !IsLetter(c(at - 1))) &&
           (at + 1 == line.size() || !IsLetter(c(at + 1)));
}

}  // namespace

std::uint32_t RoleCodes()
{
    return kRoleCodes;
}

std::uint32_t WordLetters(std::string_view line, TextEncoding encoding)
{
    std::uint32_t letters = 0;
    ForEachOutsideComments(line, encoding, [&](std::size_t at) {
        if (IsWordLetter(line, at)) {
            letters |= LetterBit(line[at]);
        }
    });
    return letters;
}

int FirstLCode(std::string_view line, TextEncoding encoding)
{
    int code = -1;
    ForEachOutsideComments(line, encoding, [&](std::size_t at) {
        if (code != -1 || line[at] != 'L' || !IsWordLetter(line, at)) {
            return;
        }
        std::size_t end = at + 1;
        int value = 0;
        while (end < line.size() && line[end] >= '0' && line[end] <= '9' && value < 10000) {
            value = value * 10 + (line[end] - '0');
            ++end;
        }
        if (end == at + 1) {
            return;
        }
        if (end < line.size() && line[end] == '.') {
            ++end;
            while (end < line.size() && line[end] == '0') {
                ++end;
            }
        }
        const bool whole = end == line.size() || line[end] < '0' || line[end] > '9';
        code = whole ? value : -2;
    });
    return code < 0 ? -1 : code;
}

bool StartsParameterInput(int lCode)
{
    for (const int code : kParameterInputLCodes) {
        if (code == lCode) {
            return true;
        }
    }
    return false;
}

const WordRole& ParameterInputRole()
{
    return kParameterInput;
}

std::uint16_t WordRoleNumber(const WordRole* role) noexcept
{
    // The table's rows by their place, the parameter-input role after them.
    constexpr auto rows = static_cast<std::uint16_t>(std::size(kWordRoles));
    if (role == nullptr) {
        return kNoRole;
    }
    if (role == &kParameterInput) {
        return rows;
    }
    return static_cast<std::uint16_t>(role - kWordRoles);
}

const WordRole* WordRoleNumbered(std::uint16_t number) noexcept
{
    constexpr auto rows = static_cast<std::uint16_t>(std::size(kWordRoles));
    if (number < rows) {
        return &kWordRoles[number];
    }
    return number == rows ? &kParameterInput : nullptr;
}

void LineRoles::ReadCodes(MachineKind machine, const LineContext& context, std::string_view line,
                          TextEncoding encoding)
{
    if ((context.codes & kRoleCodes) == 0) {
        return;
    }
    const std::uint8_t machines = MachinesReading(machine);
    const std::uint32_t words = WordLetters(line, encoding);
    for (const auto& role : kWordRoles) {
        if ((role.machines & machines) == 0 || (role.codes & context.codes) == 0 ||
            !HasShape(role, words)) {
            continue;
        }
        for (const char letter : role.letters) {
            const std::uint32_t bit = LetterBit(letter);
            if ((letters_ & bit) == 0) {
                letters_ |= bit;
                roles_[static_cast<std::size_t>(letter - 'A')] = &role;
            }
        }
    }
}

namespace {

// How the G codes of feed modes read, per machine. G98 and G99 are feed modes on lathes of the
// G-code system A; on mills and on lathe systems B and C they choose the return level of a
// canned cycle, and on a line with one they are read so on every machine.
constexpr FeedModeReading kPerMinute = {94, FeedMode::PerMinute, "G94 (feed per minute)",
                                        "G94 (毎分送り)"};
constexpr FeedModeReading kInverseTime = {93, FeedMode::InverseTime, "G93 (inverse time feed)",
                                          "G93 (時間逆数送り)"};
constexpr FeedModeReading kPerRevolution = {95, FeedMode::PerRevolution,
                                            "G95 (feed per revolution)", "G95 (毎回転送り)"};
constexpr FeedModeReading kLathePerMinute = {
    98, FeedMode::PerMinute, "G98 (feed per minute on a lathe)", "G98 (旋盤の毎分送り)"};
constexpr FeedModeReading kLathePerRevolution = {
    99, FeedMode::PerRevolution, "G99 (feed per revolution on a lathe)", "G99 (旋盤の毎回転送り)"};
constexpr std::uint32_t kCannedCycles = kG73 | kG74 | kG76 | kG81To89;

}  // namespace

FeedModes::FeedModes() : mill_(&kPerMinute), lathe_(&kPerMinute) {}

void FeedModes::ReadCodes(const LineContext& context)
{
    if (context.feedMode != 0) {
        const FeedModeReading* mode = context.feedMode == 93   ? &kInverseTime
                                      : context.feedMode == 95 ? &kPerRevolution
                                                               : &kPerMinute;
        mill_ = mode;
        lathe_ = mode;
    }
    if ((context.codes & (codes::kG98 | codes::kG99)) != 0 &&
        (context.codes & kCannedCycles) == 0) {
        lathe_ = (context.codes & codes::kG99) != 0 ? &kLathePerRevolution : &kLathePerMinute;
    }
}

const FeedModeReading* FeedModes::NotPerMinute(MachineKind machine) const noexcept
{
    const std::uint8_t machines = MachinesReading(machine);
    if ((machines & kReadOnMills) != 0 && mill_->mode != FeedMode::PerMinute) {
        return mill_;
    }
    if ((machines & kReadOnLathes) != 0 && lathe_->mode != FeedMode::PerMinute) {
        return lathe_;
    }
    return nullptr;
}

}  // namespace dotshift
