/*
 * Turns the command line into a CliOptions to run with, or into an exit status once help, version
 * or error text has been printed. ParseCommandLine binds some options straight to CliOptions
 * fields and the others to local strings, whose validators run while CLI11 parses. Rules that span
 * several options are checked next and throw CLI11's own exception type, so a bad value and a bad
 * combination leave by the same handler. Only then are the strings turned into enums, numbers and
 * kind sets, with no error handling left, because the earlier checks have already refused what
 * could not be converted. Whether the named files exist is not looked at here.
 */
#include "cli/CliOptions.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <array>
#include <charconv>
#include <iostream>
#include <map>
#include <thread>

#include "ProgramInfo.h"

namespace dotshift::cli {

namespace {

// The kinds a --warnings list prints: "KIND,..." those, "-KIND,..." all but those (a minus
// before the later kinds too is allowed). A name that is no kind, or a minus after a list of
// kinds to print, is an error (all kinds then).
std::bitset<kWarningKindCount> ShownKinds(std::string_view list, std::string& error)
{
    // The first character decides the meaning of the whole list: "-mixed,lowercase" names two
    // kinds to leave out, and the second needs no minus of its own.
    const bool allBut = list.starts_with('-');
    std::bitset<kWarningKindCount> named;
    // The bound is <= so that a trailing comma is not swallowed: in "rounded," the second round
    // starts at 8, the list's size, and looks up an empty name. After the last name, comma is the
    // size and at becomes size + 1, which ends the loop.
    for (std::size_t at = 0; at <= list.size();) {
        const std::size_t comma = std::min(list.find(',', at), list.size());
        std::string_view name = list.substr(at, comma - at);
        at = comma + 1;
        // Catches "rounded,-mixed", where the first name has already set the list to mean only
        // those kinds.
        if (name.starts_with('-') && !allBut) {
            error = "either KIND,... or -KIND,..., not both";
            return std::bitset<kWarningKindCount>().set();
        }
        name.remove_prefix(name.starts_with('-') ? 1 : 0);
        const auto kind = WarningKindNamed(name);
        // Kinds that IsVerifyKind picks out are refused even though WarningKindNamed knows them.
        // The names in the message are written by hand, so a new kind of warning has to be added
        // there too.
        if (!kind || IsVerifyKind(*kind)) {
            error = "'" + std::string(name) +
                    "' is no kind of warning (rounded, macro, dwell, feed-mode, mixed, digits, "
                    "feed, count, sequence, increments-only, parameter, scale, angle, macro-call, "
                    "full-width, comma-point, lowercase)";
            return std::bitset<kWarningKindCount>().set();
        }
        named.set(static_cast<std::size_t>(*kind));
    }
    // The names were collected the same way for both forms, so leaving kinds out is just the
    // complement: every bit that was not named stays set.
    return allBut ? ~named : named;
}

// The version number in this text is separate from kProgramVersion, which --version prints, so a
// version change has to touch both.
constexpr const char* kDescription =
    "dotshift-cli 1.17 - rewrites every number of NC programs between the notation without a\n"
    "decimal point (X1250 = 1250 increments) and the notation with one (X1.250).\n"
    "Lines that begin with O or : are left alone; numbers after the --keep letters are never\n"
    "changed. Without FILE, reads standard input and writes standard output.\n"
    "Each program is read as UTF-8 or as CP932 (Shift-JIS) and written back in its own\n"
    "encoding: UTF-8 when the whole file is valid UTF-8 with some non-ASCII character or starts\n"
    "with a byte-order mark, CP932 otherwise (--encoding to choose).";

// In the rounding example, X1.23456 is 1234.56 increments of 0.001. It becomes 1235, which is
// 1.235 and so differs from the original by 0.00044. The exit statuses and kind names listed here
// are plain text and have to follow the code by hand.
constexpr const char* kFooter =
    "Examples:\n"
    "  dotshift-cli --to point --increment 0.001 part.nc -o part_point.nc\n"
    "      X1250 Y-500  ->  X1.250Y-0.500\n"
    "  dotshift-cli --to nopoint --increment 0.001 --out-dir converted/ *.nc\n"
    "      X1.25 Y-.5   ->  X1250Y-500\n"
    "  dotshift-cli --to nopoint --increment 0.001 --jobs 2 --in-place *.nc\n"
    "      two files at a time, the messages in the order of the files\n"
    "  dotshift-cli --to point --increment 0.001 --no-trailing-zeros --align 3 --in-place a.nc\n"
    "      X1250        ->  X   1.25\n"
    "  cat a.nc | dotshift-cli --to point --increment 0.01 --keep ONGMSDHTPF > b.nc\n"
    "  dotshift-cli --to nopoint --increment 0.001 --check --report review.jsonl a.nc\n"
    "      a.nc:12: warning: X1.23456 was rounded: its value changed by 0.00044 [rounded]\n"
    "\n"
    "Every converted number is read back and compared with the original, exactly; a\n"
    "difference that rounding does not explain stops the file (nothing is written for it).\n"
    "Warnings (to standard error, --no-warnings silences them) ask for a second look:\n"
    "rounded (digits lost), macro (a macro line), dwell (P/X/U on a G04 line), feed-mode (F\n"
    "under G93/G95, or G99 on a lathe), feed (F under feed per minute), mixed (words already\n"
    "in the target notation in a converted file), digits (more than 8 digits); words that are\n"
    "no lengths on their line: count (L on G10/M98/G65, K and L of canned cycles), sequence\n"
    "(P/Q of lathe G70-G73, Q on M98, P on M99), increments-only (P/Q of lathe G76, G74/G75,\n"
    "Q of G32/G92), parameter (between G10 L50 and G11), scale (G51), angle (G68 R),\n"
    "macro-call (G65/G66 arguments); and characters a control may refuse: full-width,\n"
    "comma-point, lowercase. Each names the reading it rests on; --machine chooses the\n"
    "readings. mixed, feed and lowercase are printed once per file with their count (all in\n"
    "--report); --warnings=KIND,... prints only those kinds, --warnings=-KIND,... all but\n"
    "those. A last line per file counts its warnings by kind.\n"
    "\n"
    "Exit status: 0 when every file converted, 1 when any file failed, 2 for a usage error;\n"
    "with --check, 3 when there are warnings and no errors; with --verify, 0 the same, 4\n"
    "differs, 1 a file cannot be read.\n"
    "A file with a word that is not a number is named with its line and word; no output is\n"
    "written for it (on standard output, what came before the word has been written). So is a\n"
    "file that holds a NUL byte (not a text file). Only regular files are read and written:\n"
    "a FIFO, a device or a folder is refused, standard input (-) excepted; a symbolic link is\n"
    "followed to its file, which is replaced keeping its permissions. Ctrl-C leaves no\n"
    "temporary file behind.";

// The keys must stay the same as the list that --increment is checked against. ParseCommandLine
// looks the text up with at() outside its try block, so a value accepted there but absent here
// would end in an uncaught std::out_of_range.
const std::map<std::string, Increment> kIncrements = {
    {"0.1", Increment::Tenth},
    {"0.01", Increment::Hundredth},
    {"0.001", Increment::Thousandth},
    {"0.0001", Increment::TenThousandth},
    {"0.00001", Increment::HundredThousandth},
    {"0.000001", Increment::Millionth},
};

// Keyed by the exact words the --encoding check accepts, for the same reason as kIncrements. The
// empty optional stands for auto, which is different from naming either encoding.
const std::map<std::string, std::optional<TextEncoding>> kEncodings = {
    {"auto", std::nullopt},
    {"cp932", TextEncoding::Cp932},
    {"utf-8", TextEncoding::Utf8},
};

// The limit is also spelled out as 5 in both messages below and in the validator's "0-5", so
// changing it means changing those as well.
constexpr int kMostAlignDigits = 5;

// --align takes a small whole number; CLI11's own words for a failed conversion do not say so.
std::string CheckAlignDigits(std::string& value)
{
    // Two plain digits at most means std::stoi can neither throw nor overflow, here or when
    // ParseCommandLine converts the text again. A sign, a blank or an empty value fails this test.
    const bool digits = !value.empty() && value.size() <= 2 &&
                        value.find_first_not_of("0123456789") == std::string::npos;
    if (!digits) {
        return value + " is not a number: give a whole number from 0 to 5";
    }
    if (std::stoi(value) > kMostAlignDigits) {
        return value + " is too large: give a whole number from 0 to 5";
    }
    return {};
}

// --jobs takes a whole number from 1 to kMostJobs.
std::string CheckJobs(std::string& value)
{
    const std::string range = "give a whole number from 1 to " + std::to_string(kMostJobs);
    unsigned jobs = 0;
    // std::from_chars takes no blanks and no plus sign, and no minus for an unsigned type. It
    // stops at the first character that does not fit, so "12x" leaves end before the x and is
    // refused below.
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), jobs);
    // Overflow is let through here on purpose: for a number too big for unsigned, end still lies
    // behind the last digit, so the value gets the "too large" message instead of "not a whole
    // number".
    if (value.empty() || end != value.data() + value.size() ||
        (error != std::errc() && error != std::errc::result_out_of_range)) {
        return value + " is not a whole number: " + range;
    }
    // Must come before the test for 0: on overflow std::from_chars leaves jobs at its initial 0,
    // and a huge number would then be reported as too small.
    if (error == std::errc::result_out_of_range || jobs > kMostJobs) {
        return value + " is too large: " + range;
    }
    if (jobs == 0) {
        return "0 is too small: " + range;
    }
    return {};
}

}  // namespace

unsigned DefaultJobs()
{
    // hardware_concurrency may return 0 when the count is unknown; the lower bound turns that into
    // one job. The upper bound keeps the default within what CheckJobs accepts.
    return std::clamp(std::thread::hardware_concurrency(), 1u, kMostJobs);
}

ParsedCommandLine ParseCommandLine(int argc, char** argv)
{
    CLI::App app(kDescription, "dotshift-cli");
    app.footer(kFooter);
    app.set_version_flag("--version", kProgramVersion, "Print the version and exit");

    // CLI11 keeps references to these locals and to options and fills them during parse, so they
    // have to outlive it. The starting values are not passed through the validators, so each
    // default must itself be a text that the conversions at the end can take.
    std::string direction;
    std::string increment;
    bool noTrailingZeros = false;
    std::string align = "0";
    std::string encoding = "auto";
    std::string keep(kDefaultKeepLetters);
    std::string eol = "crlf";
    std::string jobs = std::to_string(DefaultJobs());
    std::string machine = "generic";
    std::string shownKinds;
    CliOptions options;

    // Being required, --to and --increment must be given with --verify as well, since the
    // comparison is made under them.
    app.add_option("--to", direction,
                   "Required. point: into the notation with a decimal point (X1250 -> X1.250);\n"
                   "nopoint: into the notation without one (X1.25 -> X1250)")
        ->required()
        ->check(CLI::IsMember({"point", "nopoint"}));
    app.add_option("--increment", increment,
                   "Required. The size of one increment: 0.1, 0.01, 0.001, 0.0001, 0.00001 or\n"
                   "0.000001 (with 0.001, X1250 and X1.250 are the same position)")
        ->required()
        ->check(CLI::IsMember({"0.1", "0.01", "0.001", "0.0001", "0.00001", "0.000001"}));
    app.add_flag("--no-trailing-zeros", noTrailingZeros,
                 "Into the point notation, write no trailing zeros (X1.0, X1.25 instead of\n"
                 "X1.000, X1.250)");
    // With N=3 the field is four characters, so the 1 of X1250 gets three blanks before it; the
    // extra column leaves room for a sign.
    app.add_option("--align", align,
                   "Into the point notation, right-align the sign and integer digits in a field\n"
                   "of N+1 characters with blanks (N=3: X1250 -> X   1.250); 0 (default) aligns\n"
                   "nothing")
        ->type_name("INT")
        ->check(CLI::Validator(CheckAlignDigits, "0-5"));
    app.add_flag("--no-warnings", options.noWarnings,
                 "Do not print the review's warnings (every converted number is still proven)");
    app.add_option("--warnings", shownKinds,
                   "Print only these kinds of warning (KIND,...), or all but these (-KIND,...);\n"
                   "--report lists every warning, and --check exits 3 only for kinds printed.\n"
                   "Example: --warnings=-mixed,lowercase")
        ->type_name("KINDS")
        ->check(CLI::Validator(
            [](std::string& value) {
                std::string error;
                // Only the error text matters here and the returned set is dropped; the list is
                // read a second time after parsing. CLI11 takes an empty string from a validator
                // as acceptance.
                ShownKinds(value, error);
                return error;
            },
            "KINDS"));
    app.add_option("--machine", machine,
                   "The machine the review reads the program for: generic (default: warns where\n"
                   "a mill's or a lathe's reading would), mill or lathe (e.g. G99 is a feed\n"
                   "mode on a lathe, a return level on a mill). The output never depends on it")
        ->check(CLI::IsMember({"generic", "mill", "lathe"}));
    app.add_flag("--check", options.check,
                 "Convert and review only: write nothing, print the warnings, and exit 0 (no\n"
                 "warning), 3 (warnings) or 1 (errors)");
    app.add_option("--report", options.reportFile,
                   "Write the review as JSON Lines to FILE (- for standard output): one object\n"
                   "per changed word and per warning")
        ->type_name("FILE");
    app.add_option("--keep", keep,
                   "Address letters whose numbers are never converted (default ONGMSDHTP; any\n"
                   "case; empty converts after every letter). Example: --keep ONGMSDHTPF")
        ->check(CLI::Validator(
            [](std::string& value) {
                // An empty value passes because there is no letter to refuse, which is how every
                // letter gets converted. Lowercase letters pass too and are handed on as typed.
                for (char c : value) {
                    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) {
                        return std::string("only letters A-Z may be kept");
                    }
                }
                return std::string();
            },
            "LETTERS"));
    app.add_option("--eol", eol,
                   "Line breaks of the output: crlf (default, as the desktop program saves),\n"
                   "lf, or keep each line's own break")
        ->check(CLI::IsMember({"crlf", "lf", "keep"}));
    app.add_option("--encoding", encoding,
                   "How the programs spell characters beyond ASCII (kana in comments): auto\n"
                   "(default: each file decides, see above), cp932 or utf-8. In UTF-8 no byte\n"
                   "of such a character is ever taken for a letter, digit or bracket; in CP932 a\n"
                   "lead byte takes the next byte only when that is a valid second byte. From a\n"
                   "pipe, auto holds the input until its encoding is certain (a byte that is not\n"
                   "UTF-8, or the end); name the encoding to stream a long pipe")
        ->check(CLI::IsMember({"auto", "cp932", "utf-8"}));
    auto* out = app.add_option("-o,--output", options.outputFile,
                               "Write the one input's result to FILE (replaced only once the\n"
                               "whole file converted); - is standard output. Example:\n"
                               "-o part_point.nc");
    auto* outDir = app.add_option("--out-dir", options.outputDir,
                                  "Write each result under the same file name into DIR, which\n"
                                  "must exist. Example: --out-dir converted/");
    auto* inPlace = app.add_flag("--in-place", options.inPlace,
                                 "Replace each input file by its result, once it converted");
    // excludes works in both directions and returns the option it was called on, so these two
    // lines cover all three pairs of output choices.
    out->excludes(outDir)->excludes(inPlace);
    outDir->excludes(inPlace);
    app.add_option("-j,--jobs", jobs,
                   "Convert up to N files at once (default: one per processor, here " + jobs +
                       ").\nMessages, the report and the exit status are those of -j 1, in the\n"
                       "order of the files; a file named twice waits for the first. Example:\n"
                       "-j 1 converts one file after the other")
        ->type_name("N")
        ->check(CLI::Validator(CheckJobs, "1-" + std::to_string(kMostJobs)));
    // expected(2) makes CLI11 refuse any other number of values, which is what the two at() calls
    // after parsing rely on.
    std::vector<std::string> verifyFiles;
    auto* verify =
        app.add_option("--verify", verifyFiles,
                       "Convert nothing: prove that RESULT commands the values SOURCE does under\n"
                       "the options (--to, --increment, --keep), word by word and exactly,\n"
                       "whatever the spacing, trailing zeros, alignment and line breaks. Each\n"
                       "difference is printed as RESULT:LINE:COLUMN: ...; exit 0 (the same; a\n"
                       "value the conversion rounds to counts as the same and is listed as\n"
                       "rounded), 4 (differs) or 1 (error). Example:\n"
                       "--verify part.nc part_point.nc")
            ->expected(2)
            ->type_name("SOURCE RESULT");
    verify->excludes(out)->excludes(outDir)->excludes(inPlace);
    app.add_option("FILE", options.inputs,
                   "NC programs to convert; none or - reads standard input");

    try {
        // CLI11 reports --help and --version by exception as well, so they skip the checks below
        // and end in the handler.
        app.parse(argc, argv);
        // An empty outputFile later means standard output, so -o '' would silently print the
        // program instead of writing a file. This has to run before "-" is cleared further down,
        // or -o - would be refused too.
        if (out->count() > 0 && options.outputFile.empty()) {
            throw CLI::ValidationError("--output",
                                       "needs a file name (- for standard output), not ''");
        }
        // An empty outputDir reads as no --out-dir at all, so the option's count is what tells the
        // two apart.
        if (outDir->count() > 0 && options.outputDir.empty()) {
            throw CLI::ValidationError("--out-dir", "needs a folder, not ''");
        }
        if (verify->count() > 0) {
            if (!options.inputs.empty()) {
                throw CLI::ValidationError("--verify", "takes its two files; give no other FILE");
            }
            if (options.check) {
                throw CLI::ValidationError("--verify", "cannot be combined with --check");
            }
            if (options.reportFile == "-") {
                throw CLI::ValidationError("--report",
                                           "- would mix the report into the findings on "
                                           "standard output: give a file");
            }
            options.verify = true;
            options.verifySource = verifyFiles.at(0);
            options.verifyResult = verifyFiles.at(1);
        }
        // Folds the two spellings of standard output into one. The next check tests
        // outputFile.empty(), so without this step -o - together with --report - would slip past
        // it.
        if (options.outputFile == "-") {
            options.outputFile.clear();
        }
        // "a.nc --report -" is refused, while adding -o b.nc, --out-dir, --in-place or --check
        // keeps the program off standard output and leaves it to the report.
        if (options.reportFile == "-" && !options.check && options.outputFile.empty() &&
            options.outputDir.empty() && !options.inPlace) {
            throw CLI::ValidationError("--report",
                                       "- would mix the report into the converted program on "
                                       "standard output: give a file, -o, or --check");
        }
        // Also refuses "-o all.nc a.nc b.nc", as -o names one file and does not count as a place
        // for several results.
        if (options.inputs.size() > 1 && options.outputDir.empty() && !options.inPlace &&
            !options.check) {
            throw CLI::ValidationError("FILE", "several files need --out-dir DIR or --in-place");
        }
        for (const auto& input : options.inputs) {
            if (input == "-" && (options.inPlace || options.inputs.size() > 1)) {
                throw CLI::ValidationError("FILE",
                                           "standard input (-) must be the only input and "
                                           "cannot be converted in place");
            }
        }
    } catch (const CLI::ParseError& error) {
        // app.exit prints the text, help and version to standard output and errors to standard
        // error, and returns 0 for the first two. CLI11's various nonzero codes all become 2.
        const int status = app.exit(error, std::cout, std::cerr);
        return {std::nullopt, status == 0 ? 0 : 2};
    }

    options.conversion.direction =
        direction == "point" ? ConversionDirection::WithPoint : ConversionDirection::WithoutPoint;
    // Cannot throw, since --increment is required and was checked against the same six texts.
    options.conversion.increment = kIncrements.at(increment);
    options.conversion.noTrailingZeros = noTrailingZeros;
    options.conversion.alignDigits = std::stoi(align);
    options.conversion.keepLetters = keep;
    options.conversion.machine = MachineKindNamed(machine).value_or(MachineKind::Generic);
    // Without --warnings the set keeps its default of all kinds. The error is not read, because
    // the validator has already accepted this same text.
    if (!shownKinds.empty()) {
        std::string error;
        options.shownKinds = ShownKinds(shownKinds, error);
    }
    options.encoding = kEncodings.at(encoding);
    options.jobs = static_cast<unsigned>(std::stoul(jobs));
    options.eol = eol == "lf" ? EolMode::Lf : eol == "keep" ? EolMode::Keep : EolMode::CrLf;
    return {std::move(options), 0};
}

}  // namespace dotshift::cli
