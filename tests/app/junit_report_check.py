#!/usr/bin/env python3
"""The JUnit report of `fireteam run`, read back with a real XML parser, as a CI server would.

Usage: junit_report_check.py FIRETEAM_BINARY SOURCE_DIR WORK_DIR
Runs every playtest under tests/scenarios with -j 4, then a small set with a failure and an
error, and checks that each report parses and says what the run said.
"""
import glob
import os
import subprocess
import sys
import xml.etree.ElementTree as ET

fireteam, source, work = sys.argv[1:4]
os.makedirs(work, exist_ok=True)
problems = []


def check(condition, what):
    if not condition:
        problems.append(what)


def run(paths, report):
    cmd = [fireteam, "run", *paths, "-j", "4", "--junit", report]
    done = subprocess.run(cmd, capture_output=True, text=True, timeout=600)
    return done.returncode, done.stdout


# Every playtest: all pass, one test case per file.
scenarios = os.path.join(source, "tests", "scenarios")
report = os.path.join(work, "scenarios.xml")
status, out = run([scenarios], report)
check(status == 0, f"run {scenarios} exited {status}:\n{out}")
suite = ET.parse(report).getroot().find("testsuite")
files = sorted(glob.glob(os.path.join(scenarios, "**", "*.scn"), recursive=True))
cases = suite.findall("testcase")
check(len(cases) == len(files), f"{len(cases)} test cases for {len(files)} files")
check([c.get("name") for c in cases] == files, "test cases not in file order")
check(suite.get("failures") == "0" and suite.get("errors") == "0", "failures in a passing run")

# A failure and an error carry their messages; the log is the test case's system-out.
fixtures = os.path.join(source, "tests", "data", "junit")
report = os.path.join(work, "fixtures.xml")
status, out = run([fixtures], report)
check(status == 2, f"a run with an error exited {status}")
root = ET.parse(report).getroot()
check((root.get("tests"), root.get("failures"), root.get("errors")) == ("3", "1", "1"),
      f"counts {root.attrib}")
by_name = {os.path.basename(c.get("name")): c for c in root.iter("testcase")}
failure = by_name["fails.scn"].find("failure")
check(failure is not None, "fails.scn has no <failure>")
if failure is not None:
    message = failure.get("message")
    check(message.endswith('fails.scn:4: expected field GamePlayManger.nothing = "<&\\"x\\">", '
                           'got no live GamePlayManger (frame 1, game time 0.017 s)'),
          f"failure message: {message!r}")
    check("fails.scn:5: expected scene LevelSelection" in failure.text, "second failure line")
    check(message in out, "the message is not what the run printed")
error = by_name["broken.scn"].find("error")
check(error is not None and 'scene "MapOne" is not in the build list' in error.get("message"),
      "broken.scn has no <error> naming the scene")
check(by_name["passes.scn"].find("failure") is None, "passes.scn failed")
system_out = by_name["passes.scn"].find("system-out")
check(system_out is not None and "[frame " in system_out.text, "no log as system-out")

for p in problems:
    print("junit report:", p)
sys.exit(1 if problems else 0)
