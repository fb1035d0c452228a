"""What the programs that drive the wizard through AT-SPI (python3-pyatspi) share: waiting for a
condition with the bridge's errors retried, finding the program and its controls, pressing buttons
through their accessible actions, typing keys (xdotool), and walking the wizard to page 3.

The program answers outside queries only between its own work (on the audit page, between
polls), so every query is retried until an answer comes; a wait is always for a condition.
Messages name the running program (its file name without .py).
"""

import os
import subprocess
import sys
import time

import pyatspi

NAME = os.path.splitext(os.path.basename(sys.argv[0]))[0]
START = time.monotonic()
WINDOW_TITLE = "Zelkor SDK Demo"


def note(text):
    print(f"{NAME} [{time.monotonic() - START:.1f}s]: {text}", flush=True)


def fail(text):
    print(f"{NAME}: FAIL: {text}", file=sys.stderr, flush=True)
    sys.exit(1)


def patiently(what, query, seconds=30):
    """Runs query until it answers without an error (the program may be inside a poll)."""
    deadline = time.monotonic() + seconds
    while True:
        try:
            return query()
        except Exception as error:  # the bridge's timeouts and dead references alike
            if time.monotonic() > deadline:
                fail(f"no answer within {seconds}s to {what}: {error}")
            time.sleep(0.1)


def until(what, condition, seconds=30):
    """Waits for condition() to answer something other than None or False, its queries retried;
    returns the answer (a row number 0 or an accessible without children count as answers)."""
    deadline = time.monotonic() + seconds
    last_error = None
    while True:
        try:
            value = condition()
            if value is not None and value is not False:
                return value
        except Exception as error:  # the bridge's timeouts and dead references alike
            last_error = error
        if time.monotonic() > deadline:
            why = f" (last error: {last_error})" if last_error is not None else ""
            fail(f"gave up after {seconds}s waiting for {what}{why}")
        time.sleep(0.1)


def has_state(acc, state):
    return acc.getState().contains(state)


def children(acc):
    return [acc.getChildAtIndex(i) for i in range(acc.childCount)]


def walk(acc):
    """acc and everything below it, depth first; tables are not walked into (their cells are
    read through the table interface)."""
    yield acc
    if acc.getRole() == pyatspi.ROLE_TABLE:
        return
    for child in children(acc):
        yield from walk(child)


def find(root, role, name, shown=False):
    """The first control under root with that role and name (and shown, if asked), or None."""
    for acc in walk(root):
        if (acc.getRoleName() == role and acc.name == name and
                (not shown or has_state(acc, pyatspi.STATE_SHOWING))):
            return acc
    return None


def application(pid):
    """The program with that process id on the accessibility bus, once it is there."""
    def found():
        desktop = pyatspi.Registry.getDesktop(0)
        for app in children(desktop):
            if app is not None and app.get_process_id() == pid:
                return app
        return None
    return until("the program on the accessibility bus", found)


def top_level(app, role, name):
    return until(f"the {role} \"{name}\"",
                 lambda: next((w for w in children(app)
                               if w.getRoleName() == role and w.name == name), None))


def press(acc, what):
    """Presses a button (or toggles a check box) through its accessible action."""
    def do():
        action = acc.queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        index = names.index("Press") if "Press" in names else names.index("Toggle")
        return action.doAction(index)
    patiently(f"pressing {what}", do)


def press_to_end(acc):
    """Presses a button that ends the program (Finish): the bridge may not answer the press."""
    try:
        acc.queryAction().doAction(0)
    except Exception:
        pass


def key(*keys):
    subprocess.run(["xdotool", "key", "--clearmodifiers", *keys], check=True, timeout=30)


def type_text(text):
    subprocess.run(["xdotool", "type", "--delay", "40", text], check=True, timeout=60)


def type_into(field, text):
    """Types text over the contents of a field, as key presses."""
    # The keys go to the window the X server gives the keyboard to.
    subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", f"^{WINDOW_TITLE}$",
                    "windowfocus", "--sync", "%1"], check=True, timeout=30)
    patiently("the focus into an address field", lambda: field.queryComponent().grabFocus())
    until("the address field to take the focus",
          lambda: has_state(field, pyatspi.STATE_FOCUSED), 10)
    key("ctrl+a")
    type_text(text)


def text_of(acc):
    return acc.queryText().getText(0, -1)


def shown_page(pages):
    shown = [p for p in children(pages) if has_state(p, pyatspi.STATE_SHOWING)]
    return shown[0] if len(shown) == 1 else None


def await_page(pages, index, seconds=30):
    """Waits until page `index` (1 to 4) is the one shown; the page control is named after it."""
    until(f"page {index}", lambda: pages.name == f"Step{index}" and shown_page(pages) is not None,
          seconds)
    return shown_page(pages)


def to_page3(app, reader, host, check=lambda what, root: None):
    """Takes the wizard from its warning to page 3 the way a screen reader's user does: OK, the
    addresses typed, Continue, the three steps of page 2, Continue once it is enabled.
    check(what, root) is called on the warning ("warning"), the page control ("pages") and pages
    1 and 2 as each is reached. Returns the page control and page 3."""
    warning = top_level(app, "dialog", "Warning")
    check("warning", warning)
    press(find(warning, "push button", "OK"), "OK")

    window = top_level(app, "filler", WINDOW_TITLE)
    pages = until("the page control", lambda: next(
        (acc for acc in walk(window) if acc.getRoleName() == "layered pane"), None))
    check("pages", pages)

    page = await_page(pages, 1)
    check(1, page)
    type_into(find(page, "text", "Reader IP address"), reader)
    type_into(find(page, "text", "Host IP address"), host)
    press(find(page, "push button", "Continue"), "Continue on page 1")

    page = await_page(pages, 2)
    check(2, page)
    for button in ("1. Version", "2. Get serial", "3. Setup RTC"):
        press(find(page, "push button", button), button)
    version = find(page, "text", "Version")
    until("the version text", lambda: text_of(version) != "")
    serial = find(page, "text", "Get serial")
    note(f"version read as {text_of(version)!r}, serial {text_of(serial)!r}")
    go_on = find(page, "push button", "Continue")
    until("page 2's Continue enabled", lambda: has_state(go_on, pyatspi.STATE_ENABLED))
    press(go_on, "Continue on page 2")

    return pages, await_page(pages, 3)
