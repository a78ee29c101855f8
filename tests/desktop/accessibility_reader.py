#!/usr/bin/env python3
"""Reads the program's accessibility tree as a screen reader does, through AT-SPI.

  accessibility_reader.py tree
      prints one JSON object per accessible object of every application, depth first:
      depth, role, name, text, states, attributes (object attributes) and extents on screen.
  accessibility_reader.py listen SECONDS
      listens, reads the whole page once as a screen reader does when it comes to a page, prints
      "ready", then for SECONDS one JSON object per event that a screen reader speaks live
      regions from (a child added, text inserted): the event, the text it brings, and the live
      setting of the object it happened in. (WebKit tells of a child added to an object only
      once the object's children have been read.)
"""
import json
import sys

import pyatspi
from gi.repository import GLib


def text_of(node):
    try:
        return node.queryText().getText(0, -1)
    except Exception:
        return None


def attributes_of(node):
    try:
        pairs = node.getAttributes() or []
    except Exception:
        return {}
    return dict(pair.split(':', 1) for pair in pairs if ':' in pair)


def extents_of(node):
    try:
        box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return [box.x, box.y, box.width, box.height]
    except Exception:
        return None


def describe(node, depth):
    return {
        'depth': depth,
        'role': node.getRoleName(),
        'name': node.name,
        'text': text_of(node),
        'states': sorted(pyatspi.stateToString(s) for s in node.getState().getStates()),
        'attributes': attributes_of(node),
        'extents': extents_of(node),
    }


def walk(node, depth, seen):
    try:
        seen(describe(node, depth))
        count = node.childCount
    except Exception:
        return  # gone while it was read
    for i in range(count):
        child = node.getChildAtIndex(i)
        if child is not None:
            walk(child, depth + 1, seen)


def tree(seen):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None:
            walk(app, 0, seen)


def listen(seconds):
    ready = []

    def heard(event):
        if not ready:
            return  # the objects made while the page is read
        try:
            source = event.source
            brought = event.any_data
            if isinstance(brought, str):
                text = brought
            elif brought is not None:
                text = text_of(brought) or brought.name
            else:
                text = None
            attributes = attributes_of(source)
            print(json.dumps({
                'event': event.type,
                'text': text,
                'role': source.getRoleName(),
                'live': attributes.get('container-live') or attributes.get('live'),
            }), flush=True)
        except Exception:
            pass

    pyatspi.Registry.registerEventListener(heard, 'object:children-changed:add', 'object:text-changed:insert')
    tree(lambda node: None)
    GLib.timeout_add(int(seconds * 1000), lambda: pyatspi.Registry.stop())

    def start():
        ready.append(True)
        print('ready', flush=True)
        return False
    # The events of the reading itself are let pass first.
    GLib.timeout_add(500, start)
    pyatspi.Registry.start()


if __name__ == '__main__':
    if sys.argv[1:2] == ['tree']:
        tree(lambda node: print(json.dumps(node)))
    elif sys.argv[1:2] == ['listen']:
        listen(float(sys.argv[2]))
    else:
        sys.exit(__doc__)
