// dotshift-cli against what a careless command line, a changing disk or a closed stream does to
// it: nothing the user had may be lost, and no temporary file may stay behind.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <regex>

#include "cli/CliFixture.h"

namespace fs = std::filesystem;
using namespace dotshift::testing;

namespace {

// The exit status of a bash command run in the test folder.
int Bash(const fs::path& dir, const std::string& command)
{
    std::ofstream(dir / ".command.sh") << "cd '" << dir.string() << "' || exit 99\n"
                                       << command << "\n";
    const int raw = std::system(("bash '" + (dir / ".command.sh").string() + "'").c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

std::string Program(std::size_t lines)
{
    std::string text;
    text.reserve(lines * 12);
    for (std::size_t i = 0; i < lines; ++i) {
        text += "X1250Y-500\r\n";
    }
    return text;
}

TEST_F(Cli, AReportThatWouldReplaceAnInputOrOutputIsAUsageError)
{
    const std::string source = "X1250\r\n";
    Write("a.nc", source);
    fs::create_symlink("a.nc", Path("link-to-a"));
    struct Row {
        std::string args;
        std::string wanted;
    };
    for (const auto& row : {
             Row{"a.nc -o b.nc --report a.nc", "is the input a.nc"},
             Row{"--in-place a.nc --report a.nc", "is the input a.nc"},
             Row{"a.nc -o b.nc --report b.nc", "is the output b.nc"},
             Row{"a.nc -o b.nc --report ./link-to-a", "is the input a.nc"},
             Row{"--check a.nc --report a.nc", "is the input a.nc"},
         }) {
        const CliResult r = Run(std::string(kPoint) + " " + row.args);
        EXPECT_EQ(r.status, 2) << row.args;
        EXPECT_NE(r.err.find(row.wanted), std::string::npos) << row.args << ": " << r.err;
        EXPECT_EQ(Read("a.nc"), source) << row.args;
        EXPECT_FALSE(fs::exists(Path("b.nc"))) << row.args;
    }
    // A report beside them is written.
    EXPECT_EQ(Run(std::string(kPoint) + " a.nc -o b.nc --report r.jsonl").status, 0);
    EXPECT_EQ(Read("b.nc"), "X1.250\r\n");
}

TEST_F(Cli, AResultIsWrittenOverItsOwnSourceOnlyInPlace)
{
    const std::string source = "X1250\r\n";
    Write("a.nc", source);
    const std::string here = dir_.filename().string();
    for (const std::string& args : std::vector<std::string>{
             "--out-dir . a.nc", "--out-dir ../" + here + "/ a.nc", "a.nc -o ./a.nc"}) {
        const CliResult r = Run(std::string(kPoint) + " " + args);
        EXPECT_EQ(r.status, 1) << args;
        EXPECT_NE(r.err.find("a.nc: not converted: its result"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("is the file itself"), std::string::npos) << r.err;
        EXPECT_EQ(Read("a.nc"), source) << args;
    }
    EXPECT_EQ(Run(std::string(kPoint) + " --in-place a.nc").status, 0);
    EXPECT_EQ(Read("a.nc"), "X1.250\r\n");
}

// Starts the program with its standard output on a pipe, reads until the first bytes come (the
// program is then held by the full pipe, part way into the source), cuts the source to half,
// and reads the rest. Returns the exit status.
int CutSourceWhileRead(const fs::path& dir, const std::string& args, const fs::path& source)
{
    const std::string command =
        "cd '" + dir.string() + "' && '" DOTSHIFT_CLI "' " + args + " 2> .err";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return -1;
    }
    char buffer[4096];
    std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe);
    if (got > 0) {
        fs::resize_file(source, fs::file_size(source) / 2);
    }
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
    }
    const int raw = ::pclose(pipe);
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

TEST_F(Cli, ASourceCutWhileItIsReadIsAnErrorAndWritesNoFile)
{
    const std::string program = Program(700000);  // 8.4 MB, far more than the pipe holds
    Write("big.nc", program);
    EXPECT_EQ(CutSourceWhileRead(dir_, std::string(kPoint) + " big.nc", Path("big.nc")), 1);
    std::string err = Read(".err");
    EXPECT_NE(err.find("big.nc: changed while it was read"), std::string::npos) << err;
    EXPECT_NE(err.find("the output on standard output is incomplete"), std::string::npos) << err;

    // Into a file, with the report on the pipe to hold the run: no file at all.
    Write("big.nc", program);
    EXPECT_EQ(CutSourceWhileRead(dir_, std::string(kPoint) + " big.nc -o out.nc --report -",
                                 Path("big.nc")),
              1);
    err = Read(".err");
    EXPECT_NE(err.find("big.nc: changed while it was read"), std::string::npos) << err;
    EXPECT_NE(err.find("nothing written"), std::string::npos) << err;
    EXPECT_FALSE(fs::exists(Path("out.nc")));
    EXPECT_EQ(TemporaryFiles(), "");
}

TEST_F(Cli, ABrokenPipeOrASizeLimitIsAnErrorThatLeavesNoTemporaryFile)
{
    // Each file warns (a rounded number) while its temporary file is open.
    for (const char* name : {"a.nc", "b.nc", "c.nc"}) {
        Write(name, "X1.23456\r\n" + Program(20000));
    }
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    ::close(fds[0]);  // the reader has gone before the first message
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(fds[1], 2);
        if (::chdir(dir_.c_str()) != 0) {
            ::_exit(126);
        }
        ::execl(DOTSHIFT_CLI, DOTSHIFT_CLI, "--to", "nopoint", "--increment", "0.001", "--in-place",
                "a.nc", "b.nc", "c.nc", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    int raw = 0;
    ::waitpid(child, &raw, 0);
    EXPECT_TRUE(WIFEXITED(raw)) << "ended by signal " << WTERMSIG(raw);
    EXPECT_EQ(WEXITSTATUS(raw), 1);  // the warnings could not be said
    EXPECT_EQ(TemporaryFiles(), "");
    EXPECT_EQ(Read("c.nc").substr(0, 12), "X1235\r\nX1250");

    // A limit of 8 KB on the files this process writes.
    const CliResult limited =
        Run(std::string(kNoPoint) + " a.nc -o out.nc", "/dev/null", "ulimit -f 8 &&");
    EXPECT_EQ(limited.status, 1);
    EXPECT_NE(limited.err.find("a.nc: cannot write out.nc: File too large"), std::string::npos)
        << limited.err;
    EXPECT_FALSE(fs::exists(Path("out.nc")));
    EXPECT_EQ(TemporaryFiles(), "");
}

TEST_F(Cli, WarningsShowALongWordShortened)
{
    const std::string digits(5000, '7');
    Write("long.nc", "X1." + digits + "\r\n");
    const CliResult r = Run(std::string(kNoPoint) + " long.nc -o out.nc --report r.jsonl");
    EXPECT_EQ(r.status, 0) << r.err.substr(0, 300);
    const std::string shown = "X1." + digits.substr(0, 77) + "…";
    EXPECT_NE(r.err.find("long.nc:1: warning: " + shown + " was rounded"), std::string::npos)
        << r.err.substr(0, 300);
    EXPECT_LT(r.err.size(), 600u);
    // The changed word's record stays exact; the warning's line is short.
    const std::string report = Read("r.jsonl");
    const auto warning = report.find("{\"file\":\"long.nc\",\"line\":1,\"column\":1,\"word\":");
    ASSERT_NE(warning, std::string::npos) << report.substr(0, 300);
    const std::string warningLine = report.substr(warning, report.find('\n', warning) - warning);
    EXPECT_LT(warningLine.size(), 500u);  // the word twice at 80 bytes, and the members
    EXPECT_NE(warningLine.find("\"word\":\"" + shown + "\""), std::string::npos) << warningLine;
    EXPECT_NE(report.find("\"before\":\"X1." + digits + "\""), std::string::npos);
}

TEST_F(Cli, AClosedStandardErrorNeverSendsMessagesIntoTheReport)
{
    Write("a.nc", "X1.23456\r\n");
    EXPECT_EQ(Bash(dir_, "'" DOTSHIFT_CLI "' " + std::string(kNoPoint) +
                             " a.nc missing.nc --in-place --report r.jsonl 2>&-"),
              1);
    const std::string report = Read("r.jsonl");
    EXPECT_EQ(report.find("cannot open"), std::string::npos) << report;
    EXPECT_EQ(report.find("warning:"), std::string::npos) << report;
    EXPECT_NE(report.find("\"kind\":\"rounded\""), std::string::npos) << report;
}

TEST_F(Cli, AReportGoesToDevicesAndPipesAsTheyAre)
{
    Write("a.nc", "X1.23456\r\n");
    EXPECT_EQ(Run(std::string(kNoPoint) + " a.nc -o out.nc --report /dev/null").status, 0);
    EXPECT_EQ(Bash(dir_, "'" DOTSHIFT_CLI "' " + std::string(kNoPoint) +
                             " a.nc -o out2.nc --report /dev/stderr 2>&1 | cat > both.txt; "
                             "exit ${PIPESTATUS[0]}"),
              0);
    const std::string both = Read("both.txt");
    EXPECT_NE(both.find("{\"file\":\"a.nc\",\"line\":1"), std::string::npos) << both;
    EXPECT_NE(both.find("a.nc:1: warning:"), std::string::npos) << both;
}

TEST_F(Cli, ReportLinesAreValidJsonForNamesThatAreNotUtf8)
{
    const std::string name = "\x83\x58\x83\x65.nc";  // ステ in CP932
    Write(name, "X1250\r\n");
    const CliResult r =
        Run(std::string(kPoint) + " \"$(printf '\\203\\130\\203\\145.nc')\" -o out.nc --report -");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "{\"file\":\"\xEF\xBF\xBD\x58\xEF\xBF\xBD\x65.nc\",\"file_hex\":\"83588365"
              "2e6e63\",\"line\":1,\"column\":1,\"before\":\"X1250\",\"after\":\"X1.250\","
              "\"columns\":\"bytes\"}\n");
}

}  // namespace
