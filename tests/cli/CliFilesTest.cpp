// dotshift-cli on files that are not what they seem: links, FIFOs, devices, folders, binary data,
// and runs that end early (signals, memory).
#include "CliFixture.h"

#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <thread>

namespace fs = std::filesystem;
using namespace dotshift::testing;

namespace {

// Uses lstat, so a symbolic link would report its own mode and not that of its target; the tests
// therefore pass the path of the real file. The result also holds the file type bits, which
// callers strip with `& 07777`.
mode_t Mode(const fs::path& path)
{
    // Zeroed so that a path lstat cannot read gives mode 0, which matches none of the permissions
    // expected below.
    struct stat info {};
    ::lstat(path.c_str(), &info);
    return info.st_mode;
}

TEST_F(Cli, WritesThroughSymbolicLinksKeepingTheRealFile)
{
    Write("real.nc", "X1.5\r\n");
    ::chmod(Path("real.nc").c_str(), 0640);
    // The target is relative, so it resolves from the folder that holds the link, here the test
    // folder.
    fs::create_symlink("real.nc", Path("link.nc"));
    const CliResult inPlace = Run(std::string(kNoPoint) + " --in-place link.nc");
    EXPECT_EQ(inPlace.status, 0) << inPlace.err;
    // Renaming a finished temporary file onto the link's own name would turn the link into a
    // regular file and leave real.nc unconverted.
    EXPECT_TRUE(fs::is_symlink(Path("link.nc")));
    // 1.5 divided by the increment 0.001 gives 1500, written without a point.
    EXPECT_EQ(Read("real.nc"), "X1500\r\n");
    EXPECT_EQ(Mode(Path("real.nc")) & 07777, 0640u);

    // A relative link into another folder, and a link to a file not there yet.
    fs::create_directories(Path("sub"));
    Write("sub/target.nc", "old\r\n");
    ::chmod(Path("sub/target.nc").c_str(), 0604);
    fs::create_symlink("sub/target.nc", Path("out-link.nc"));
    // The folder sub exists but new.nc does not, so the run has to create the file at the far end
    // of the link.
    fs::create_symlink("sub/new.nc", Path("dangling.nc"));
    Write("in.nc", "Y2.5\r\n");
    EXPECT_EQ(Run(std::string(kNoPoint) + " in.nc -o out-link.nc").status, 0);
    EXPECT_EQ(Run(std::string(kNoPoint) + " in.nc -o dangling.nc").status, 0);
    EXPECT_TRUE(fs::is_symlink(Path("out-link.nc")));
    EXPECT_TRUE(fs::is_symlink(Path("dangling.nc")));
    EXPECT_EQ(Read("sub/target.nc"), "Y2500\r\n");
    EXPECT_EQ(Mode(Path("sub/target.nc")) & 07777, 0604u);
    EXPECT_EQ(Read("sub/new.nc"), "Y2500\r\n");
    // The search is recursive, so it also covers sub, where the real targets lie.
    EXPECT_EQ(TemporaryFiles(), "");
}

TEST_F(Cli, RefusesOutputsThatAreNotRegularFiles)
{
    Write("in.nc", "X1.5\r\n");
    ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0600), 0);
    fs::create_directories(Path("folder"));
    // The link itself sits in the test folder, but what it leads to is a device, and that is the
    // kind the message must name.
    fs::create_symlink("/dev/null", Path("null-link"));
    struct Row {
        std::string output;
        std::string kind;
    };
    // The message repeats the output as it was typed, so "folder/" keeps its slash there while its
    // kind stays "a folder".
    for (const auto& row : {Row{"fifo", "a FIFO"}, Row{"folder", "a folder"},
                            Row{"folder/", "a folder"}, Row{"null-link", "a character device"}}) {
        const CliResult r = Run(std::string(kNoPoint) + " in.nc -o " + row.output);
        EXPECT_EQ(r.status, 1) << row.output;
        EXPECT_EQ(r.err, "in.nc: cannot write " + row.output + ": not a regular file (" + row.kind +
                             ")\n");
    }
    // The refused outputs must still be what they were: a rename over them would succeed for the
    // FIFO and the link and leave regular files in their place.
    EXPECT_TRUE(fs::is_fifo(Path("fifo")));
    EXPECT_TRUE(fs::is_symlink(Path("null-link")));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    EXPECT_EQ(TemporaryFiles(), "");

    // "-" is standard output, as is no -o at all.
    const CliResult toStdout = Run(std::string(kNoPoint) + " in.nc -o -");
    EXPECT_EQ(toStdout.status, 0) << toStdout.err;
    EXPECT_EQ(toStdout.out, "X1500\r\n");
    // Taking "-" as an ordinary name would have created a file called that.
    EXPECT_FALSE(fs::exists(Path("-")));
}

TEST_F(Cli, RefusesSourcesThatAreNotRegularFilesAtOnce)
{
    Write("good.nc", "X1.5\r\n");
    ASSERT_EQ(::mkfifo(Path("fifo.nc").c_str(), 0600), 0);
    fs::create_symlink("/dev/null", Path("device.nc"));
    fs::create_directories(Path("out"));
    // `timeout`: opening a FIFO with no writer would wait for ever.
    const CliResult r = Run(std::string(kNoPoint) + " fifo.nc device.nc good.nc --out-dir out",
                            "/dev/null", "timeout 20");
    // One refused source is enough for status 1, although good.nc is still converted. If the run
    // hung, `timeout` would end it with 124 instead.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              "fifo.nc: cannot open: not a regular file (a FIFO)\n"
              "device.nc: cannot open: not a regular file (a character device)\n");
    EXPECT_EQ(Read("out/good.nc"), "X1500\r\n");
    EXPECT_FALSE(fs::exists(Path("out/device.nc")));

    // Standard input may be anything.
    const CliResult piped = Run(kNoPoint, "", "cat good.nc |");
    EXPECT_EQ(piped.status, 0);
    EXPECT_EQ(piped.out, "X1500\r\n");
}

TEST_F(Cli, RefusesBinaryInput)
{
    // The explicit length is needed because a plain C string would end at the NUL. Counting from
    // 0, X, 1, CR, LF and Y take offsets 0 to 4, so the NUL is at 5.
    Write("binary.nc", std::string("X1\r\nY\0 2\r\n", 9));
    Write("out.nc", "old\r\n");
    const CliResult named = Run(std::string(kPoint) + " binary.nc -o out.nc");
    EXPECT_EQ(named.status, 1);
    EXPECT_EQ(named.err, "binary.nc: not a text file (NUL byte at offset 5)\n");
    EXPECT_EQ(Read("out.nc"), "old\r\n");

    // The same bytes through a pipe must be refused in the same way, with <stdin> in place of the
    // file name.
    const CliResult piped = Run(std::string(kPoint) + " -o out.nc", "", "cat binary.nc |");
    EXPECT_EQ(piped.status, 1);
    EXPECT_EQ(piped.err, "<stdin>: not a text file (NUL byte at offset 5)\n");
    EXPECT_EQ(Read("out.nc"), "old\r\n");
    EXPECT_EQ(TemporaryFiles(), "");
}

TEST_F(Cli, SignalsRemoveTheTemporaryFile)
{
    Write("out.nc", "old\r\n");
    // Each signal gets its own child and pipe; out.nc is written once and must outlive all three
    // runs.
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::dup2(pipeFds[0], STDIN_FILENO);
            ::close(pipeFds[0]);
            ::close(pipeFds[1]);
            if (::chdir(dir_.c_str()) != 0) {
                ::_exit(126);
            }
            ::execl(DOTSHIFT_CLI, DOTSHIFT_CLI, "--to", "point", "--increment", "0.001", "-o",
                    "out.nc", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(pipeFds[0]);
        // The parent keeps the write end open until the child has ended. Closing it sooner would
        // mean end of input, and the run could finish normally before the signal reached it.
        const std::string someLines = "X1000\r\nY2000\r\n";
        ASSERT_EQ(::write(pipeFds[1], someLines.data(), someLines.size()),
                  static_cast<ssize_t>(someLines.size()));
        // The run is under way once its temporary file exists.
        for (int i = 0; i < 500 && TemporaryFiles().empty(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_NE(TemporaryFiles(), "") << strsignal(signal);
        ::kill(child, signal);
        // Waiting for the child to end comes before the checks, since its clean-up may still be
        // going on right after kill returns.
        int status = 0;
        ::waitpid(child, &status, 0);
        ::close(pipeFds[1]);
        // The child must die of the signal itself, so that its caller can tell an interrupted run
        // from a failed one. An ordinary exit, including 126 or 127 from a failed start, does not
        // pass.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << strsignal(signal);
        EXPECT_EQ(TemporaryFiles(), "") << strsignal(signal);
        EXPECT_EQ(Read("out.nc"), "old\r\n");
    }
}

TEST_F(Cli, RunningOutOfMemoryEndsTheFileNotTheRun)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer reserves more memory than the limit allows";
#endif
    // One line of 64 MB in a process allowed 40 MB of memory.
    Write("huge.nc", "X" + std::string(64'000'000, '1'));
    Write("small.nc", "X1000\r\n");
    fs::create_directories(Path("out"));
    // `ulimit -v` counts units of 1024 bytes and is set in the shell, from which the program
    // inherits it. huge.nc comes first, so a result for small.nc proves that the same process went
    // on after the failure.
    const CliResult r = Run(std::string(kPoint) + " huge.nc small.nc --out-dir out", "/dev/null",
                            "ulimit -v 40000;");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "huge.nc: out of memory\n");
    EXPECT_EQ(Read("out/small.nc"), "X1.000\r\n");
    EXPECT_FALSE(fs::exists(Path("out/huge.nc")));
    EXPECT_EQ(TemporaryFiles(), "");
}

TEST_F(Cli, ALongBadWordIsShownShortened)
{
    // Blanks inside a number do not end the word, so "X1 2 2 2" and so on is one bad word of 10002
    // bytes.
    std::string word = "X1";
    for (int i = 0; i < 5000; ++i) {
        word += " 2";
    }
    Write("in.nc", "G01 " + word + "\r\n");
    const CliResult r = Run(std::string(kPoint) + " in.nc");
    EXPECT_EQ(r.status, 1);
    // An assertion that stops the test, so an unshortened message is not compared and printed in
    // full below.
    ASSERT_LT(r.err.size(), 400u);
    // The first quotation starts at the letter X, the second at the number after it, hence the
    // offsets 0 and 1. Each is cut to 80 bytes before the ellipsis.
    EXPECT_EQ(r.err, "in.nc:1: '" + word.substr(0, 80) + "…': '" + word.substr(1, 80) +
                         "…' は浮動小数点数ではありません\n");
}

TEST_F(Cli, MessagesSayWhatIsWrong)
{
    Write("in.nc", "X1\r\n");
    struct Row {
        std::string args;
        int status;
        std::string wanted;  // part of the message
    };
    // Status 2 marks a command line that cannot be used, status 1 a file that failed. In the last
    // row the shell's printf makes names with a real newline and a real tab, and the messages must
    // show them as \n and \t so that each stays on one line.
    for (const auto& row : {
             Row{"in.nc -o ''", 2, "-o"},
             Row{"in.nc --out-dir ''", 2, "--out-dir"},
             Row{"in.nc -o missing/", 1,
                 "in.nc: cannot write missing/: there is no folder missing\n"},
             Row{"in.nc -o no/such/x.nc", 1,
                 "in.nc: cannot write no/such/x.nc: there is no folder no/such\n"},
             Row{"--align abc in.nc", 2, "--align: abc is not a number"},
             Row{"\"$(printf 'a\\nb.nc')\" \"$(printf 'tab\\there.nc')\" --out-dir .", 1,
                 "a\\nb.nc: cannot open: No such file or directory\n"
                 "tab\\there.nc: cannot open: No such file or directory\n"},
         }) {
        const CliResult r = Run(std::string(kPoint) + " " + row.args);
        EXPECT_EQ(r.status, row.status) << row.args;
        EXPECT_NE(r.err.find(row.wanted), std::string::npos) << row.args << ": " << r.err;
    }
    // The trailing slash in "missing/" must not make the program create that folder.
    EXPECT_FALSE(fs::exists(Path("missing")));
}

}  // namespace
