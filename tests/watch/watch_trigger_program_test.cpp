// --on-trigger's program: run without a shell with the event's variables,
// and every way it can go wrong reported without holding anything up.
#include "watch/trigger_program.h"
#include "watch_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace std::chrono_literals;

namespace {

std::string Script(const TempDir& dir, const std::string& name, const std::string& body) {
    const std::string path = dir / name;
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    chmod(path.c_str(), 0755);
    return path;
}

struct Reports {
    std::vector<std::string> lines;
    CTriggerPrograms::Report Sink() {
        return [this](const std::string& line) { lines.push_back(line); };
    }
};

} // namespace

TEST(TriggerProgram, RunsWithoutAShellWithTheEventsVariablesOnly) {
    TempDir dir;
    std::filesystem::create_directory(dir / "a dir; with $(odd) name");
    const std::string program = Script(dir, "a dir; with $(odd) name/notify",
                                       "env | grep '^VANTOR_EVENT_' | sort > \"$0.out\"");
    setenv("VANTOR_EVENT_STALE", "from an outer run", 1);
    Reports reports;
    {
        CTriggerPrograms programs(program, TriggerProgramLimits(), reports.Sink());
        programs.Start({{"VANTOR_EVENT_KIND", "trigger"}, {"VANTOR_EVENT_LEVEL_DB", "61.23"}});
        programs.Finish();
        EXPECT_EQ(programs.StartedCount(), 1);
        EXPECT_EQ(programs.FailedCount(), 0);
    }
    unsetenv("VANTOR_EVENT_STALE");
    EXPECT_TRUE(reports.lines.empty());
    EXPECT_EQ(ReadText(program + ".out"),
              "VANTOR_EVENT_KIND=trigger\nVANTOR_EVENT_LEVEL_DB=61.23\n");
}

TEST(TriggerProgram, FailuresHangsAndMissingProgramsAreReported) {
    TempDir dir;
    struct Case {
        std::string program;
        std::string says;
    };
    const std::vector<Case> cases = {
        {Script(dir, "fails", "exit 3"), "failed with exit status 3"},
        {Script(dir, "dies", "kill -TERM $$"), "was ended by signal 15"},
        {dir / "missing", "could not be started: No such file or directory"},
        {Script(dir, "hangs", "exec sleep 60"), "ran longer than 200 ms and was killed"},
    };
    for (const Case& c : cases) {
        Reports reports;
        TriggerProgramLimits limits;
        limits.timeout = 200ms;
        CTriggerPrograms programs(c.program, limits, reports.Sink());
        programs.Start({{"VANTOR_EVENT_KIND", "trigger"}});
        programs.Finish();
        ASSERT_EQ(reports.lines.size(), 1u) << c.program;
        EXPECT_EQ(reports.lines[0], "--on-trigger " + c.program + " " + c.says);
        EXPECT_EQ(programs.Running(), 0);
    }
}

TEST(TriggerProgram, EventsBeyondTheRunsAllowedAreReportedNotQueued) {
    TempDir dir;
    const std::string program = Script(dir, "slow", "exec sleep 60");
    Reports reports;
    TriggerProgramLimits limits;
    limits.maxRunning = 1;
    limits.timeout = 300ms;
    CTriggerPrograms programs(program, limits, reports.Sink());
    programs.Start({});
    programs.Start({});
    EXPECT_EQ(programs.Running(), 1);
    ASSERT_EQ(reports.lines.size(), 1u);
    EXPECT_NE(reports.lines[0].find("was not run for an event"), std::string::npos);
    programs.Finish();
    EXPECT_EQ(programs.Running(), 0);
}
