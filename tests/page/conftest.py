"""What the page's tests share: the WebAssembly build (--build, the wasm preset's folder), the
native checker it is compared with (--native-build), and the module run under node.

  pytest tests/page --build build/wasm --native-build build/native
"""
import base64
import json
import os
import shutil
import subprocess

import pytest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))


@pytest.fixture(scope="session")
def native_checker(request):
    build = request.config.getoption("native_build")
    if not build:
        raise pytest.UsageError("no --native-build given")
    program = os.path.join(os.path.abspath(build), "corvane-check")
    if not os.path.exists(program):
        raise pytest.UsageError(program + " is missing: build the native preset first")

    def check(args, stdin=b"", cwd=ROOT):
        result = subprocess.run([program] + list(args), input=stdin, capture_output=True,
                                cwd=cwd, timeout=60)
        return result.returncode, result.stdout, result.stderr

    return check


@pytest.fixture(scope="module")
def module(build):
    """Runs a batch of checks in one node process: each job is a dict of list (bytes), name,
    and optionally slots, appid and form; each answer has status, report, errors and picture
    (bytes), or version."""
    node = shutil.which("node")
    if not node:
        pytest.skip("node is missing (the emscripten package brings it)")
    loader = os.path.join(build, "checker", "page", "corvane-check-module.js")

    def run(jobs):
        for job in jobs:
            if "list" in job:
                job["list"] = base64.b64encode(job["list"]).decode()
        result = subprocess.run(
            [node, os.path.join(HERE, "run_module.js"), loader,
             os.path.join(ROOT, "checker", "page", "check_call.js")],
            input=json.dumps(jobs).encode(), capture_output=True, timeout=600)
        assert result.returncode == 0, result.stderr.decode()[-2000:]
        answers = json.loads(result.stdout)
        for answer in answers:
            for key in ("report", "errors", "picture"):
                if key in answer:
                    answer[key] = base64.b64decode(answer[key])
        return answers

    return run
