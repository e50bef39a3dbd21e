"""A user at a desktop: presses real keys (xdotool, through the X server) and reads what the
program shows through the accessibility bus (AT-SPI), the way a screen reader does.

Every wait has a deadline; when one passes, the failure says what was awaited and what the
program showed at that moment."""

import subprocess
import time

import pyatspi

DEADLINE = 20.0

# Roles whose controls a user can reach with the keyboard and a screen reader must name.
NAMED_ROLES = {
    "push button", "text", "password text", "check box", "radio button", "list", "tree",
    "table", "combo box", "spin button", "slider", "page tab", "tree table", "progress bar",
}


class RoadFailure(AssertionError):
    pass


def states_of(accessible):
    return accessible.getState()


def has_state(accessible, state):
    try:
        return states_of(accessible).contains(state)
    except Exception:
        return False


def descendants(accessible):
    """Every accessible under this one, depth first. Lists, trees and tables are not entered:
    their items are read by items_of."""
    for index in range(accessible.childCount):
        child = accessible.getChildAtIndex(index)
        if child is None:
            continue
        yield child
        if child.getRoleName() not in ("list", "tree", "table", "tree table"):
            yield from descendants(child)


def text_of(accessible):
    try:
        return accessible.queryText().getText(0, -1)
    except NotImplementedError:
        return None


def names_of(accessible, role):
    """The names of the accessibles of one role under this one, in order."""
    return [a.name for a in descendants(accessible) if a.getRoleName() == role]


def items_of(accessible, selected_only=False):
    """The names of a list's items in the order shown (only the selected ones, if asked), as the
    list holds them now."""
    accessible.clear_cache()
    items = (accessible.getChildAtIndex(index) for index in range(accessible.childCount))
    return [item.name for item in items if not selected_only or has_state(item, pyatspi.STATE_SELECTED)]


def identity(accessible):
    return None if accessible is None else (accessible.path, accessible.getRoleName(), accessible.name)


def describe(accessible, depth=0):
    """The accessible tree as text, for failure reports."""
    flags = ""
    if has_state(accessible, pyatspi.STATE_ACTIVE):
        flags += " active"
    if has_state(accessible, pyatspi.STATE_FOCUSED):
        flags += " focused"
    text = text_of(accessible)
    line = "  " * depth + f"[{accessible.getRoleName()}] {accessible.name!r}{flags}"
    if text is not None and accessible.getRoleName() in ("text", "password text"):
        line += f" text={text!r}"
    lines = [line]
    if accessible.getRoleName() not in ("list", "tree", "table"):
        for index in range(accessible.childCount):
            child = accessible.getChildAtIndex(index)
            if child is not None:
                lines.append(describe(child, depth + 1))
    else:
        for index in range(min(accessible.childCount, 20)):
            item = accessible.getChildAtIndex(index)
            mark = " selected" if has_state(item, pyatspi.STATE_SELECTED) else ""
            mark += " focused" if has_state(item, pyatspi.STATE_FOCUSED) else ""
            lines.append("  " * (depth + 1) + f"[{item.getRoleName()}] {item.name!r}{mark}")
    return "\n".join(lines)


class Desktop:
    def __init__(self, display, pid):
        self.display = display
        self.pid = pid
        self.unnamed = set()
        self.named = set()
        # What was read from the screen, in order: the account of the road.
        self.transcript = []

    # --- what the program shows -------------------------------------------------------------

    def application(self):
        desktop = pyatspi.Registry.getDesktop(0)
        for index in range(desktop.childCount):
            app = desktop.getChildAtIndex(index)
            if app is not None and app.get_process_id() == self.pid:
                app.clear_cache()
                return app
        return None

    def windows(self):
        app = self.application()
        if app is None:
            return []
        return [app.getChildAtIndex(i) for i in range(app.childCount)
                if has_state(app.getChildAtIndex(i), pyatspi.STATE_SHOWING)]

    def active_window(self):
        for window in self.windows():
            if has_state(window, pyatspi.STATE_ACTIVE):
                return window
        return None

    def screen(self):
        app = self.application()
        return describe(app) if app is not None else "(the program is not on the accessibility bus)"

    def wait(self, what, probe, deadline=DEADLINE):
        """Polls probe() until it returns something other than None or False."""
        end = time.monotonic() + deadline
        while True:
            try:
                result = probe()
            except Exception:  # the tree changes under us while a window opens or closes
                result = None
            if result not in (None, False):
                return result
            if time.monotonic() > end:
                raise RoadFailure(f"{what}: not seen within {deadline:.0f} s. The screen:\n{self.screen()}")
            time.sleep(0.1)

    def window(self, title, role=None):
        """Waits until the active window has this title (and role), checks that every control
        a user can reach in it has a name, and returns it."""
        def probe():
            window = self.active_window()
            if window is not None and window.name == title and (role is None or window.getRoleName() == role):
                return window
            return None
        window = self.wait(f'the window "{title}"', probe)
        self.check_names(window)
        self.transcript.append(f'window "{title}" ({window.getRoleName()})')
        return window

    def control(self, window, role, name):
        for accessible in descendants(window):
            if accessible.getRoleName() == role and accessible.name == name:
                return accessible
        raise RoadFailure(f'no {role} "{name}" in "{window.name}". The screen:\n{self.screen()}')

    def focused(self):
        window = self.active_window()
        if window is None:
            return None
        for accessible in descendants(window):
            if has_state(accessible, pyatspi.STATE_FOCUSED) and accessible.getRoleName() != "panel":
                return accessible
        return None

    def expect_focus(self, role, name):
        def probe():
            focus = self.focused()
            return focus if focus is not None and (focus.getRoleName(), focus.name) == (role, name) else None
        return self.wait(f'the focus on the {role} "{name}"', probe)

    def message(self):
        """The message box on top: its title, its text and its buttons, as a user hears them."""
        def probe():
            window = self.active_window()
            return window if window is not None and window.getRoleName() == "alert" else None
        box = self.wait("a message box", probe)
        self.check_names(box)
        labels = [name for name in names_of(box, "label") if name]
        buttons = names_of(box, "push button")
        self.transcript.append(f'message box "{box.name}": "{" / ".join(labels)}" {buttons}')
        return {"title": box.name, "text": "\n".join(labels), "buttons": buttons}

    def check_names(self, window):
        """Remembers every control of the window that a user can reach but a screen reader could
        not name."""
        for accessible in descendants(window):
            if accessible.getRoleName() in NAMED_ROLES and has_state(accessible, pyatspi.STATE_FOCUSABLE):
                if accessible.name.strip():
                    self.named.add((window.name, accessible.getRoleName(), accessible.name))
                else:
                    self.unnamed.add(f'{accessible.getRoleName()} in "{window.name}"')

    # --- what the user does -------------------------------------------------------------------

    def xdotool(self, *arguments):
        subprocess.run(["xdotool", *arguments], check=True, env={"DISPLAY": self.display})

    def key(self, *keys):
        self.xdotool("key", "--delay", "60", *keys)

    def type(self, text):
        self.xdotool("type", "--delay", "40", text)

    def tab_to(self, role, name, limit=45):
        """Presses Tab until the focus is on this control, as a keyboard user does."""
        for _ in range(limit):
            focus = self.focused()
            if focus is not None and (focus.getRoleName(), focus.name) == (role, name):
                self.transcript.append(f'Tab to the {role} "{name}"')
                return focus
            before = identity(focus)
            self.key("Tab")
            self.wait("the focus moving on after Tab", lambda: identity(self.focused()) != before, 3)
        raise RoadFailure(f'Tab never reached the {role} "{name}". The screen:\n{self.screen()}')
