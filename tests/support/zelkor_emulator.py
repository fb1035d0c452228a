"""zelkor-emu as the Python tests and benchmarks run it: on a free port of loopback, its port
taken from --ready-fd, its state file read on demand. Import it with this folder on sys.path.
"""
import os
import select
import signal
import subprocess
import time

# Generous: a loaded machine runs sanitizer builds beside the tests.
PATIENCE = 30.0


def read_state_file(path):
    """The state file's key=value lines as a dict; empty when there is no file."""
    try:
        with open(path) as report:
            return dict(line.rstrip("\n").split("=", 1) for line in report if "=" in line)
    except FileNotFoundError:
        return {}


def ready_port(fd, patience=PATIENCE):
    """The port zelkor-emu writes to the read end `fd` of its --ready-fd pipe, which is closed
    after. Raises RuntimeError when the emulator ends, writes no port or none in time."""
    deadline = time.monotonic() + patience
    text = b""
    try:
        while b"\n" not in text:
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([fd], [], [], left)[0]:
                raise RuntimeError(f"zelkor-emu wrote no port within {patience} s: {text!r}")
            chunk = os.read(fd, 64)
            if not chunk:
                break
            text += chunk
    finally:
        os.close(fd)
    line = text.decode(errors="replace")
    if not line.endswith("\n") or not line[:-1].isdigit() or not 0 < int(line) < 65536:
        raise RuntimeError(f"zelkor-emu did not get ready: its ready signal was {line!r}")
    return int(line)


class Emulator:
    """zelkor-emu with `flags`, on a free port, its state file and output in the folder `work`."""

    def __init__(self, program, work, flags):
        self.state_file = os.path.join(work, "emulator.state")
        self.output = open(os.path.join(work, "emulator.out"), "w")
        read_end, write_end = os.pipe()
        try:
            self.process = subprocess.Popen(
                [program, "--port", "0", "--state-file", self.state_file,
                 "--ready-fd", str(write_end)] + flags,
                stdout=self.output, stderr=subprocess.STDOUT, pass_fds=(write_end,))
        finally:
            os.close(write_end)
        try:
            self.port = ready_port(read_end)
        except RuntimeError:
            self.end()
            raise

    def state(self):
        """The state report asked for (SIGUSR1), once it is written."""
        # The report is written aside and renamed into place: a new inode is a whole new report.
        before = self._inode()
        if self.process.poll() is not None:
            raise RuntimeError(f"zelkor-emu ended by itself with {self.process.returncode}")
        self.process.send_signal(signal.SIGUSR1)
        deadline = time.monotonic() + PATIENCE
        while self._inode() in (before, 0):
            if time.monotonic() > deadline:
                raise RuntimeError("zelkor-emu wrote no state report")
            time.sleep(0.005)
        return read_state_file(self.state_file)

    def stop(self):
        """Ends the emulator (SIGTERM) and returns the state it wrote at its end."""
        if self.process.poll() is None:
            self.process.terminate()
        self.process.wait()
        self.output.close()
        return read_state_file(self.state_file)

    def end(self):
        """Kills the emulator if it still runs, and reaps it."""
        if self.process.poll() is None:
            self.process.kill()
        self.process.wait()
        self.output.close()

    def _inode(self):
        try:
            return os.stat(self.state_file).st_ino
        except FileNotFoundError:
            return 0
