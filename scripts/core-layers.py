#!/usr/bin/env python3
"""Draws the include graph among the folders of src/core from the #include lines, and fails when
two folders include each other, directly or through others. Prints each folder's includes and,
when there is no cycle, the folders from the lowest layer up."""
import os
import re
import sys

root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src", "core")
include = re.compile(r'\s*#include\s+"core/(.+)/[^/"]+"')
edges = {}
for folder, _, files in os.walk(root):
    node = os.path.relpath(folder, root)
    for name in files:
        with open(os.path.join(folder, name), errors="ignore") as source:
            for line in source:
                found = include.match(line)
                if found and found.group(1) != node:
                    edges.setdefault(node, set()).add(found.group(1))
                    edges.setdefault(found.group(1), set())

for node in sorted(edges):
    print(f"{node} -> {', '.join(sorted(edges[node])) or '(nothing)'}")

order, state = [], {}


def visit(node, path):
    if state.get(node) == "done":
        return
    if state.get(node) == "open":
        sys.exit("cycle: " + " -> ".join(path[path.index(node):] + [node]))
    state[node] = "open"
    for below in sorted(edges[node]):
        visit(below, path + [node])
    state[node] = "done"
    order.append(node)


for node in sorted(edges):
    visit(node, [])
print("layers, lowest first: " + " -> ".join(order))
