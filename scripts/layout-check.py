#!/usr/bin/env python3
"""Checks the rules of the source layout that a reviewer would otherwise check by hand, and fails
naming the file that breaks one:
- nothing under src/core includes src/gui, src/app, a generated form or a Widgets, Gui or
  PrintSupport header: the core is Qt Core only;
- only the main window's own files include its generated form, ui_mainwindow.h, and no window
  or command of a topic sees the main window or its wiring (they get the shared state and their
  own controls);
- no source file of src is over 400 lines;
- the folders of src/core include each other without a cycle, and so do those of src/gui (what
  every command shares, the workstation's state, stands below the commands). Prints the folders
  from the lowest layer up."""
import os
import re
import sys

src = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src")
core = os.path.join(src, "core")
broken = []


def sources(top):
    for folder, _, files in os.walk(top):
        for name in sorted(files):
            if name.endswith((".h", ".cpp")):
                yield os.path.join(folder, name)


def lines(path):
    with open(path, errors="ignore") as source:
        return source.read().splitlines()


not_core = re.compile(r'\s*#include\s+[<"](gui/|app/|ui_|Qt(Widgets|Gui|PrintSupport)|'
                      r'Q(Widget|Application|Painter|Printer|Dialog|MessageBox|PushButton|LineEdit)\b)')
for path in sources(core):
    for number, line in enumerate(lines(path), 1):
        if not_core.match(line):
            broken.append(f"{os.path.relpath(path, src)}:{number}: the core includes {line.strip()}")

window_files = {"gui/window/mainwindow.cpp", "gui/window/commandwiring.cpp"}
for path in sources(src):
    relative = os.path.relpath(path, src)
    text = lines(path)
    if len(text) > 400:
        broken.append(f"{relative}: {len(text)} lines, over 400")
    if relative not in window_files and any('#include "ui_mainwindow.h"' in line for line in text):
        broken.append(f"{relative}: includes the main window's generated form")
    if relative.startswith("gui/") and not relative.startswith("gui/window/") and any(
            re.match(r'\s*#include "gui/window/(mainwindow|commandwiring|startup)\.h"', line)
            for line in text):
        broken.append(f"{relative}: sees the main window")

def layers(top, prefix, what):
    """The folders of `top` in the order they include each other, lowest first; a cycle is
    broken as naming `what`."""
    include = re.compile(r'\s*#include\s+"' + prefix + r'/(.+)/[^/"]+"')
    edges = {}
    for path in sources(top):
        node = os.path.relpath(os.path.dirname(path), top)
        edges.setdefault(node, set())
        for line in lines(path):
            found = include.match(line)
            if found and found.group(1) != node:
                edges[node].add(found.group(1))
                edges.setdefault(found.group(1), set())
    order, state = [], {}

    def visit(node, path):
        if state.get(node) == "done":
            return
        if state.get(node) == "open":
            broken.append(f"{what} include each other: " + " -> ".join(path[path.index(node):] + [node]))
            return
        state[node] = "open"
        for below in sorted(edges[node]):
            visit(below, path + [node])
        state[node] = "done"
        order.append(node)

    for node in sorted(edges):
        visit(node, [])
    return order


core_order = layers(core, "core", "the core's folders")
gui_order = layers(os.path.join(src, "gui"), "gui", "the windows' folders")

if broken:
    sys.exit("\n".join(broken))
print("layout: the core's layers, lowest first: " + " -> ".join(core_order))
print("layout: the windows' layers, lowest first: " + " -> ".join(gui_order))
