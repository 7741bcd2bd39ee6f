#!/usr/bin/python3
"""Walks the accessibility tree (AT-SPI) of every program on the bus and
reports what a screen reader could not use: a control a user acts on that has
no name, and anything shown whose role is unknown or invalid.

Reads a command a line from standard input and answers each with one line of
JSON, so that one walker serves a whole test:
    walk LABEL    -> {"label": ..., "offenders": [...], "names": {path: name}}
    apps          -> {"apps": [names of the programs on the bus]}
    focused       -> {"focused": name of the object with the keyboard focus, "path": ...}
Paths name each object by its role and its place among its parent's children
("frame[0]/panel[3]/push button[12]"), so the same control has the same path
in every language. Popup menus, which Qt shows outside its programs' trees,
are walked as they are heard of ("glimmet/popup menu#0/menu item[0]").

With --strings ENGLISH TRANSLATED (repeatable), a name that is the English
text of a string that the translation gives otherwise is reported too; the
texts of --keep FILE (the key names, which no translation changes) never are.
"""
import argparse
import json
import sys
import xml.etree.ElementTree as ElementTree

import pyatspi
from gi.repository import Atspi, GLib

# The roles of things a user acts on.
INTERACTIVE = {
    pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_CHECK_BOX,
    pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_MENU_ITEM, pyatspi.ROLE_CHECK_MENU_ITEM,
    pyatspi.ROLE_RADIO_MENU_ITEM, pyatspi.ROLE_MENU, pyatspi.ROLE_SLIDER,
    pyatspi.ROLE_SPIN_BUTTON, pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY,
    pyatspi.ROLE_PASSWORD_TEXT, pyatspi.ROLE_LIST, pyatspi.ROLE_LIST_ITEM,
    pyatspi.ROLE_LIST_BOX, pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_PAGE_TAB,
    pyatspi.ROLE_PAGE_TAB_LIST, pyatspi.ROLE_TREE, pyatspi.ROLE_TREE_ITEM,
    pyatspi.ROLE_TABLE_CELL, pyatspi.ROLE_LINK, pyatspi.ROLE_SCROLL_BAR,
    pyatspi.ROLE_PUSH_BUTTON_MENU,
}
UNKNOWN = {pyatspi.ROLE_UNKNOWN, pyatspi.ROLE_INVALID}
# Deep enough for any window of the suite; a loop in a broken tree ends here.
MAX_DEPTH = 24


def english_only_texts(pairs, kept_files):
    """The English texts that every translation of them changes."""
    def texts(path):
        found = {}
        for section in ElementTree.parse(path).getroot():
            for entry in section:
                if entry.text and entry.text.strip():
                    found[(section.tag, entry.tag)] = entry.text.strip()
        return found

    changed, kept = set(), set()
    for kept_file in kept_files:
        kept.update(texts(kept_file).values())
    for english_file, translated_file in pairs:
        english, translated = texts(english_file), texts(translated_file)
        for key, text in english.items():
            if not any(c.isalpha() for c in text) or '%' in text:
                continue
            if key in translated and translated[key] != text:
                changed.add(text)
            else:
                kept.add(text)
    return changed - kept


def showing(node):
    try:
        states = node.getState()
    except Exception:
        return False
    return states.contains(pyatspi.STATE_SHOWING) and states.contains(pyatspi.STATE_VISIBLE)


def walk(node, path, depth, report):
    if depth > MAX_DEPTH:
        return
    for index in range(node.childCount):
        try:
            child = node.getChildAtIndex(index)
        except Exception:
            continue
        if child is None or not showing(child):
            continue
        role = child.getRole()
        name = (child.name or '').strip()
        here = f'{path}/{child.getRoleName() or "?"}[{index}]'
        report(here, role, name, child)
        walk(child, here, depth + 1, report)


# Popup menus: Qt leaves them out of their program's tree and announces them
# only as they show, so the walker keeps every one it hears of.
POPUPS = []


def heard(event):
    try:
        popup = event.detail1 == 1 and event.source.getRole() in (pyatspi.ROLE_POPUP_MENU,
                                                                   pyatspi.ROLE_MENU)
    except Exception:
        return
    if popup and event.source not in POPUPS:
        POPUPS.append(event.source)


def popups():
    """The popups heard of that are still on screen."""
    shown = [popup for popup in POPUPS if showing(popup)]
    POPUPS[:] = shown
    return shown


def programs():
    """The programs on the bus as they are now: the walker waits on its
    input between walks, so what it holds of a program would be stale."""
    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)
    desktop = pyatspi.Registry.getDesktop(0)
    desktop.clear_cache()
    found = []
    for index in range(desktop.childCount):
        app = desktop.getChildAtIndex(index)
        if app is not None:
            app.set_cache_mask(Atspi.Cache.NONE)
            app.clear_cache()
            found.append(app)
    return found


def walk_all(english_only):
    offenders, names = [], {}

    def report(path, role, name, node):
        names[path] = name
        shown = f'{path} "{name}"'
        if role in UNKNOWN:
            offenders.append(f'{shown}: unknown role')
        elif role in INTERACTIVE and not name:
            offenders.append(f'{path}: no name')
        elif role in INTERACTIVE and name in english_only:
            offenders.append(f'{shown}: English where a translation exists')

    for app in programs():
        walk(app, f'{app.name or "?"}', 1, report)
    for index, popup in enumerate(popups()):
        try:
            owner = popup.get_application().name or '?'
        except Exception:
            owner = '?'
        here = f'{owner}/{popup.getRoleName() or "?"}#{index}'
        report(here, popup.getRole(), (popup.name or '').strip(), popup)
        walk(popup, here, 2, report)
    return offenders, names


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--strings', nargs=2, action='append', default=[],
                        metavar=('ENGLISH', 'TRANSLATED'))
    parser.add_argument('--keep', action='append', default=[], metavar='FILE')
    arguments = parser.parse_args()
    english_only = english_only_texts(arguments.strings, arguments.keep)
    pyatspi.Registry.registerEventListener(heard, 'object:state-changed:showing')
    # Asking for the programs on the bus brings the bus up.
    apps = [app.name for app in programs()]
    print(json.dumps({'ready': True, 'apps': apps}), flush=True)
    for line in sys.stdin:
        command, _, label = line.strip().partition(' ')
        if command == 'walk':
            offenders, names = walk_all(english_only)
            answer = {'label': label, 'offenders': offenders, 'names': names}
        elif command == 'focused':
            answer = {'focused': None, 'path': None}
            def note(path, role, name, node):
                if answer['path'] is None and node.getState().contains(pyatspi.STATE_FOCUSED):
                    answer.update(focused=name, path=path)
            for app in programs():
                walk(app, app.name or '?', 1, note)
        elif command == 'apps':
            answer = {'apps': [app.name for app in programs()]}
        else:
            answer = {'error': f'unknown command {command!r}'}
        print(json.dumps(answer, ensure_ascii=False), flush=True)


if __name__ == '__main__':
    main()
