"""Test data kept outside the checkout (../shared): a test that needs it skips (exit 77) in a
checkout of its own, and fails under CI (CI=true), where the data is always there."""
import os

SKIPPED = 77


def required():
    return os.environ.get("CI") == "true"


def absent(what):
    """The exit status for a test whose data is missing, after saying so."""
    if required():
        print(f"FAIL: {what} (required under CI=true)")
        return 1
    print(f"skipped: {what}")
    return SKIPPED
