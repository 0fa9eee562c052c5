#!/usr/bin/env python3
"""Runs every GoogleTest program of a build once as a whole, its tests in a random order.

ctest starts each test in a process of its own, so a test that leans on state another test
left behind, or on running first, passes there. Here every program runs all its tests in one
process, shuffled; a failure prints the program, its output and the seed that repeats the
order (--gtest_shuffle --gtest_random_seed=SEED).

    tools/shuffle_tests.py [BUILD_FOLDER]      (default: build)

The programs and the environment and working folder they need are taken from ctest's own
description of the suite, so a test program added to the build is run here too.
"""

import json
import os
import random
import subprocess
import sys


def gtest_programs(build):
    """Maps each GoogleTest program to the environment and folder its tests run with."""
    listing = subprocess.run(
        ["ctest", "--test-dir", build, "--show-only=json-v1"],
        check=True, capture_output=True, text=True).stdout
    programs = {}
    for test in json.loads(listing).get("tests", []):
        command = test.get("command") or []
        # Tests found by gtest_discover_tests run their program with a filter of one test.
        if not any(arg.startswith("--gtest_filter=") for arg in command[1:]):
            continue
        props = {p["name"]: p["value"] for p in test.get("properties", [])}
        programs.setdefault(command[0], (props.get("ENVIRONMENT", []),
                                         props.get("WORKING_DIRECTORY")))
    return programs


def run(program, environment, folder, seed):
    env = dict(os.environ)
    for item in environment:
        name, _, value = item.partition("=")
        env[name] = value
    result = subprocess.run([program, "--gtest_shuffle", f"--gtest_random_seed={seed}",
                             "--gtest_brief=1"], env=env, cwd=folder, capture_output=True,
                            text=True)
    return result.returncode, result.stdout + result.stderr


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    programs = gtest_programs(build)
    if not programs:
        print(f"shuffle_tests: no GoogleTest programs in {build}; build first", file=sys.stderr)
        return 1
    failed = []
    for program, (environment, folder) in sorted(programs.items()):
        # GoogleTest takes seeds from 1 to 99999; 0 would mean one taken from the clock.
        seed = random.randint(1, 99999)
        code, output = run(program, environment, folder, seed)
        name = os.path.basename(program)
        if code == 0:
            print(f"shuffle_tests: {name} passed (seed {seed})")
        else:
            print(output, file=sys.stderr)
            print(f"shuffle_tests: {name} FAILED in the order of seed {seed}", file=sys.stderr)
            failed.append(name)
    if failed:
        print(f"shuffle_tests: failed: {' '.join(failed)}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
