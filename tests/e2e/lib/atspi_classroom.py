#!/usr/bin/python3
"""Reads and finds things in a running program through AT-SPI, for the
classroom script (the class list, ¿Quién juega?, the round's panel, the
class report).

  centre APP NAME ROLE [WINDOW]   screen centre "X Y" of the shown ROLE named
                                  NAME, inside the window (dialog or frame)
                                  named WINDOW if given; waits up to 10 s
  extents APP NAME ROLE [WINDOW]  "X Y W H" on the screen of that object
  names APP ROLE              the names of every shown ROLE, one a line, in tree order
  items APP LIST              the names of the items of the shown list named LIST
  description APP NAME ROLE [WINDOW]  the description of that object
  board APP                   the Spanish word on the game's board
  cells APP                   the spoken text of every table cell, one a line
  tree APP                    role, name and description of every object
"""

import os
import sys
import time

import pyatspi

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from atspi_tool import app, showing, walk  # noqa: E402


def application(name):
    end = time.time() + 20
    a = app(name)
    while a is None and time.time() < end:
        time.sleep(0.2)
        a = app(name)
    if a is None:
        raise SystemExit(f"{name} is not on the accessibility bus")
    a.clear_cache()
    return a


def windows(appname, window):
    """The application, or its shown windows named `window`."""
    a = application(appname)
    if window is None:
        return [a]
    return [w for w in (a.getChildAtIndex(i) for i in range(a.childCount))
            if w is not None and w.name == window and showing(w)]


def find(appname, name, role, window=None, seconds=10):
    end = time.time() + seconds
    while True:
        for top in windows(appname, window):
            for obj, _ in walk(top):
                if obj.name == name and obj.getRoleName() == role and showing(obj):
                    return obj
        if time.time() > end:
            raise SystemExit(f"no shown {role} named {name!r} in {window or appname} within {seconds}s")
        time.sleep(0.2)


def main():
    cmd, appname, args = sys.argv[1], sys.argv[2], sys.argv[3:]
    if cmd in ("centre", "extents"):
        x, y, w, h = find(appname, *args[:3]).queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        print(*((x + w // 2, y + h // 2) if cmd == "centre" else (x, y, w, h)))
    elif cmd == "names":
        for obj, _ in walk(application(appname)):
            if obj.getRoleName() == args[0] and showing(obj):
                print(obj.name)
    elif cmd == "items":
        for obj, _ in walk(find(appname, args[0], "list")):
            if obj.getRoleName() == "list item":
                print(obj.name)
    elif cmd == "description":
        print(find(appname, *args[:3]).description)
    elif cmd == "board":
        for obj, _ in walk(application(appname)):
            if obj.description == "Palabra en castellano" and showing(obj):
                print(obj.name)
                return
        raise SystemExit("no board label described as \"Palabra en castellano\"")
    elif cmd == "cells":
        for obj, _ in walk(application(appname)):
            if obj.getRoleName() == "table cell":
                print(obj.name)
    elif cmd == "tree":
        for obj, depth in walk(application(appname)):
            print("  " * depth + f"{obj.getRoleName()} | {obj.name} | {obj.description}")
    else:
        raise SystemExit(f"unknown command {cmd}\n{__doc__}")


if __name__ == "__main__":
    main()
