// dotshift-cli --jobs: files converted side by side give what one after the other gives, byte for
// byte: results, messages in input order, the report, the exit status.
#include "CliFixture.h"

#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using namespace dotshift::testing;

namespace {

// A program large enough that the files after it finish first when files run side by side.
std::string LongProgram(const std::string& lastLine)
{
    std::string program;
    for (int i = 0; i < 150000; ++i) {
        program += "G01 X1.5 Y-2.25\r\n";
    }
    return program + lastLine;
}

// Empty when both are the same; otherwise where they part. (A failed comparison of megabytes
// must not print them.)
std::string Difference(const std::string& wanted, const std::string& got)
{
    if (wanted == got) {
        return {};
    }
    // The form with both ends stops at the shorter text, so when one is a prefix of the other the
    // position is the shorter length.
    const auto parts = std::mismatch(wanted.begin(), wanted.end(), got.begin(), got.end());
    const auto at = static_cast<std::size_t>(parts.first - wanted.begin());
    // Shows up to 40 bytes before the difference; the test on `at` keeps the unsigned subtraction
    // from wrapping. With at = 100 the excerpt covers bytes 60 to 139. As `from` never exceeds
    // `at`, it lies within both texts and substr cannot throw.
    const std::size_t from = at < 40 ? 0 : at - 40;
    return "they part at byte " + std::to_string(at) + ": \"" + wanted.substr(from, 80) +
           "\" against \"" + got.substr(from, 80) + "\"";
}

// Adds to the fixture a way to turn a whole output folder into one string, so that two runs can be
// compared by content, names and permissions at once.
class CliJobs : public Cli {
protected:
    // Every file of a folder, by name: its bytes and its permissions.
    std::string Listing(const std::string& folder) const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(Path(folder))) {
            names.push_back(entry.path().filename().string());
        }
        // Directory iteration has no fixed order; without sorting, two equal folders could give
        // different listings.
        std::sort(names.begin(), names.end());
        std::string listing;
        for (const auto& name : names) {
            struct stat info {};
            ::stat(Path(folder + "/" + name).c_str(), &info);
            // The permissions come out in decimal, so 0644 reads as 420. That is enough for
            // comparing two listings.
            listing += name + " " + std::to_string(info.st_mode & 07777) + ": " +
                       Read(folder + "/" + name) + "\n";
        }
        return listing;
    }
};

// Runs the same command with one job and with four and compares everything that can be seen from
// outside. The inputs mix good, warned, bad, missing and colliding files, so that messages of each
// sort have to come out in input order.
TEST_F(CliJobs, SideBySideGiveWhatOneAfterTheOtherGives)
{
    Write("long.nc", LongProgram("X1.23456\r\n"));
    Write("warned.nc", "G95\r\nG01 X1.23456 F0.2\r\nX2.5\r\n");
    Write("bad.nc", "X1.5\r\nG01 X1.2.3 Y5\r\n");
    fs::create_directories(Path("sub"));
    // Has the same file name as good1.nc, so under --out-dir both would become out/good1.nc. The
    // later one in the input order must be refused, whichever job gets there first.
    Write("sub/good1.nc", "Y9.5\r\n");
    std::string files = "long.nc";
    for (int i = 1; i <= 8; ++i) {
        Write("good" + std::to_string(i) + ".nc", "X" + std::to_string(i) + ".5\r\n");
        files += " good" + std::to_string(i) + ".nc";
        // Puts the troublesome files between good2.nc and good3.nc, so good files both precede and
        // follow them.
        if (i == 2) {
            files += " warned.nc bad.nc missing.nc sub/good1.nc";
        }
    }
    // X1.23456 is 1234.56 increments and is rounded to 1235, that is 1.235, which is 0.00044 away.
    // The messages of long.nc stand first although the short files can finish long before it.
    const std::string expectedErrors =
        "long.nc:150001: warning: X1.23456 was rounded: its value changed by 0.00044 [rounded]\n"
        "long.nc: warnings by kind: rounded 1\n"
        "warned.nc:2: warning: X1.23456 was rounded: its value changed by 0.00044 [rounded]\n"
        "warned.nc:2: warning: F0.2 converted while G95 (feed per revolution) is in effect "
        "[feed-mode]\n"
        "warned.nc: warnings by kind: rounded 1, feed-mode 1\n"
        "bad.nc:2: 'X1.2.3': '1.2.3' は浮動小数点数ではありません\n"
        "missing.nc: cannot open: No such file or directory\n"
        "sub/good1.nc: not converted: its result out/good1.nc would replace that of good1.nc\n";

    struct Row {
        std::string name;
        std::string args;  // "out" is the output folder
        int status;
    };
    // Warnings alone give status 3 under --check but 0 in a normal run, as the last two rows show.
    // The last row writes its report into out, so Listing compares the report too.
    for (const auto& row : {
             Row{"files and a report", std::string(kNoPoint) + " --report out.jsonl " + files, 1},
             Row{"check, report on standard output",
                 std::string(kNoPoint) + " --check --report - " + files, 1},
             Row{"only warnings", std::string(kNoPoint) + " --check long.nc warned.nc good3.nc", 3},
             Row{"all good",
                 std::string(kNoPoint) + " --report out/r.jsonl long.nc good3.nc good4.nc", 0},
         }) {
        std::map<std::string, CliResult> results;
        for (const std::string jobs : {"1", "4"}) {
            // Each run starts with an empty output folder, so no result of an earlier run can
            // stand in for a missing one.
            fs::remove_all(Path("out"));
            fs::create_directories(Path("out"));
            const CliResult r = Run(row.args + " --out-dir out --jobs " + jobs);
            results[jobs] = r;
            EXPECT_EQ(r.status, row.status) << row.name << ", --jobs " << jobs << ": " << r.err;
            // Appending the folder's contents to standard output lets a single comparison cover
            // both.
            results[jobs].out += "\n" + Listing("out");
            if (jobs == "1") {
                fs::rename(Path("out"), Path("out-1"));
            }
        }
        EXPECT_EQ(results["4"].err, results["1"].err) << row.name;
        EXPECT_EQ(Difference(results["1"].out, results["4"].out), "") << row.name;
        // The rows with status 1 are those that name the full list of files, which is what the
        // expected text describes.
        if (row.status == 1) {
            EXPECT_EQ(results["1"].err, expectedErrors) << row.name;
        }
        // The next row renames its folder to the same name, and a rename onto a folder that is not
        // empty fails.
        fs::remove_all(Path("out-1"));
    }
    EXPECT_EQ(TemporaryFiles(), "");
}

TEST_F(CliJobs, AFileNamedTwiceIsConvertedOneTimeAfterTheOther)
{
    // The second run of a file sees the first one's result: nothing left to change, so only the
    // first reports changed words and the "mixed" warning.
    const std::string program = LongProgram("Y2000\r\n");
    fs::create_symlink("a.nc", Path("link-a.nc"));
    for (const std::string jobs : {"1", "4"}) {
        // The previous round converted a.nc in place, so the source has to be restored before the
        // next one.
        Write("a.nc", program);
        Write("other.nc", "X1.5\r\n");
        // a.nc, ./a.nc and link-a.nc are three names for one file. Jobs that compared only the
        // spelling could convert it at the same time and report its changes more than once.
        const CliResult r = Run(std::string(kNoPoint) + " --report r" + jobs +
                                ".jsonl --in-place a.nc other.nc ./a.nc link-a.nc --jobs " + jobs);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err,
                  "a.nc:150001: warning: Y2000 was already in the target notation and was "
                  "left as it was [mixed]\n"
                  "a.nc: warnings by kind: mixed 1\n")
            << "--jobs " << jobs;
    }
    EXPECT_EQ(Difference(Read("r1.jsonl"), Read("r4.jsonl")), "");
    // The 21 bytes are the first line, converted and without the blank between X and Y, and the
    // start of the second: 1.5 gives 1500 and -2.25 gives -2250.
    EXPECT_EQ(Read("a.nc").substr(0, 21), "G01 X1500Y-2250\r\nG01 ");

    // A result that another input names through a link is read once it is written.
    fs::create_directories(Path("out"));
    fs::create_symlink("out/long.nc", Path("result-link.nc"));
    for (const std::string jobs : {"1", "4"}) {
        Write("long.nc", program);
        // An old result that must not be used: reading the link before long.nc is converted would
        // put X7500 into out/result-link.nc, and the two outputs would differ.
        Write("out/long.nc", "X7.5\r\n");
        const CliResult r =
            Run(std::string(kNoPoint) + " --out-dir out long.nc result-link.nc --jobs " + jobs);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(Difference(Read("out/long.nc"), Read("out/result-link.nc")), "")
            << "--jobs " << jobs;
    }
    EXPECT_EQ(TemporaryFiles(), "");
}

TEST_F(CliJobs, ASignalRemovesTheTemporaryFileOfEveryJob)
{
    // Both sources are large, so that their report fills the pipe before either file is done.
    Write("a.nc", LongProgram("X1\r\n"));
    Write("b.nc", LongProgram("X1\r\n"));
    fs::create_directories(Path("out"));
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The report goes to a pipe that nobody reads: once it is full, both jobs stand still
        // with their temporary files open.
        ::dup2(pipeFds[1], STDOUT_FILENO);
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        if (::chdir(dir_.c_str()) != 0) {
            ::_exit(126);
        }
        ::execl(DOTSHIFT_CLI, DOTSHIFT_CLI, "--to", "nopoint", "--increment", "0.001", "--report",
                "-", "--out-dir", "out", "--jobs", "2", "a.nc", "b.nc",
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    // TemporaryFiles puts a blank after each name, so the number of blanks is the number of files.
    auto temporaryFiles = [&] {
        const std::string names = TemporaryFiles("out");
        return std::count(names.begin(), names.end(), ' ');
    };
    // Both jobs must have their file open before the signal is sent; the wait ends after about 10
    // seconds if they do not.
    for (int i = 0; i < 1000 && temporaryFiles() < 2; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(temporaryFiles(), 2);
    ::kill(child, SIGTERM);
    // The read end stays open until the child has ended; closing it earlier would break the pipe
    // and could end the run by another way than SIGTERM.
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(pipeFds[0]);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    EXPECT_EQ(TemporaryFiles(), "");
}

TEST_F(CliJobs, OneInputIsConvertedAsBefore)
{
    Write("in.nc", "X1.5\r\nX1.23456\r\n");
    // Without a file name the source is standard input, which Run takes from in.nc in the test
    // folder. Asking for four jobs must change nothing when there is one input.
    const CliResult piped = Run(std::string(kNoPoint) + " -j 4", "in.nc");
    EXPECT_EQ(piped.status, 0);
    EXPECT_EQ(piped.out, "X1500\r\nX1235\r\n");
    EXPECT_EQ(piped.err,
              "<stdin>:2: warning: X1.23456 was rounded: its value changed by 0.00044 [rounded]\n"
              "<stdin>: warnings by kind: rounded 1\n");
    EXPECT_EQ(Run(std::string(kNoPoint) + " --jobs 3 in.nc").out, piped.out);
}

TEST_F(CliJobs, RefusesJobCountsThatAreNoCount)
{
    Write("a.nc", "X1.5\r\n");
    // Covers zero, a sign, letters, digits with letters after them, an empty argument, one above
    // the limit, and a number too large for 64 bits.
    for (const std::string value : {"0", "-1", "abc", "2x", "''", "257", "99999999999999999999"}) {
        const CliResult r = Run(std::string(kNoPoint) + " --jobs " + value + " a.nc");
        EXPECT_EQ(r.status, 2) << value;
        EXPECT_NE(r.err.find("--jobs"), std::string::npos) << value << ": " << r.err;
        // A refused count must stop the run before it converts anything to standard output.
        EXPECT_EQ(r.out, "") << value;
    }
    EXPECT_NE(Run(std::string(kNoPoint) + " -j 0 a.nc").err.find("from 1 to 256"),
              std::string::npos);
    // 256 is itself allowed, even with far fewer files than jobs.
    EXPECT_EQ(Run(std::string(kNoPoint) + " -j 256 a.nc").status, 0);
}

}  // namespace
